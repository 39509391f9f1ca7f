#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The cash sales that were open on a till when a backup was taken. In the
// database such a sale is an open invoice that only the till's claim (or
// its copy on the screen) made anyone's; the claims are not part of a
// backup, so after a restore no till would show or bill it. The backup
// names each in a line of the action log, which every installer restores,
// with a key above every row of the log the file holds:
//   REPLACE INTO Actions (id,MyDate,Action,Who,Info,Status) VALUES
//   ('<key>','<backup time>','Open Cash Sale','backup','InvoiceNumber=123','0')
// and the first till that starts on the restored database says which,
// and how to bill it (Status '0' still to be said, '3' said).
class RestoredSales
{
public:
    static constexpr const char* action = "Open Cash Sale";
    static constexpr const char* who = "backup";

    // The log row's Info for `invoice`, and back; nullopt for a text that
    // names no invoice.
    static QString infoOf(int invoice);
    static std::optional<int> invoiceOf(const QString& info);

    struct Pending
    {
        qint64 id = 0;
        int invoice = 0;
    };
    // The restored sales not yet said; nullopt after a failure (kept
    // quiet: the next start looks again).
    static std::optional<QList<Pending>> pending(QSqlDatabase db = QSqlDatabase::database());
    // Takes one to say: true for the one till whose update marked it said.
    static bool take(const Pending& sale, QSqlDatabase db = QSqlDatabase::database());
};
