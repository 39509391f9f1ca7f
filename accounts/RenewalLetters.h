#pragma once

#include "accounts/AccountDocument.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>

#include <optional>

class QWidget;

// Renewal letters: every reminder not yet sent that falls due within the
// next twenty days (an item sold with a renewal period) becomes a letter
// to its client, shown in the document printer's preview. In Print mode a
// letter printed, processed or mailed marks its reminder sent; in Preview
// mode nothing is marked.
class RenewalLetters
{
    Q_DECLARE_TR_FUNCTIONS(Utility)

public:
    // Reminders are sent this many days ahead at the most.
    static constexpr int DaysAhead = 20;

    struct Reminder
    {
        int id = 0;
        int account = 0;
        QString code;
        QDate due;
    };

    static std::optional<QList<Reminder>> due(const QDate& today, QSqlDatabase db = QSqlDatabase::database());
    static QString document(const Reminder& reminder, int account, const AccountDocument::Client& client,
                            const QString& description, const QDateTime& now);
    // The whole run from the menu.
    static void mailRenewals(QWidget* parent, const QDateTime& now = QDateTime::currentDateTime());
};
