#pragma once

#include "BareStatements.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class BenchTill;

// The cash up of one busy day: the last day of the data, trading with
// tables still open, every day before it cashed up.
//
// The generator leaves the last quarter open; prepare() cashes up every day
// before the last as the cash up leaves them (their billed lines archived
// and counted, ledger rows posted, settled accounts' rows archived) in bulk
// SQL, and keeps a copy of the open lines and ledger rows. restore() puts
// them back after a run (the archived lines by their key, the archived
// ledger rows by their date and document), so every run cashes up the same
// day on every engine without a copy of the database.
class CashUpBench
{
public:
    static constexpr const char* key = "cash-up";
    static constexpr const char* name = "cash up of the last day";

    CashUpBench(BenchTill* till, QSqlDatabase db = QSqlDatabase::database());
    ~CashUpBench();
    CashUpBench(const CashUpBench&) = delete;
    CashUpBench& operator=(const CashUpBench&) = delete;

    bool prepare(const QDate& lastDay);
    bool restore();
    // The cash up through the window: Admin > Cash Up, "continue" to the
    // pending orders, Print/Process, each document printed to the Mail
    // printer's file.
    void run();
    // The same reads and writes in one transaction, a statement a step.
    bool runBare(BareStatements* bare);

    QString error() const { return m_error; }

private:
    bool exec(const QString& sql, const QVariantList& values = {});
    bool unarchiveLedger();
    QString tableName(const QString& table) const;
    QStringList columnsOf(const QString& table) const;

    BenchTill* m_till;
    QSqlDatabase m_db;
    QStringList m_lineColumns;
    QStringList m_ledgerColumns;
    qint64 m_archivedBefore = 0;
    bool m_prepared = false;
    QString m_error;
};
