#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class QTreeWidget;

// The documents of an account over a period, as the Documents tab lists
// them: invoices, receipts, quotes and refunds from the ledger, current and
// archived, and always the account's unpaid invoices whatever their date.
// Voided invoices and receipts are listed in the mid colour and cannot be
// chosen, so reprint and void never act on them; interest rows are not
// listed.
class AccountHistory
{
public:
    // The periods in the order of the "History Over" box.
    enum Period
    {
        Today,
        ThisWeek,
        ThisMonth,
        ThisYear,
        Forever
    };

    // The four lists of the Documents tab.
    struct Lists
    {
        QTreeWidget* invoices = nullptr;
        QTreeWidget* receipts = nullptr;
        QTreeWidget* quotes = nullptr;
        QTreeWidget* refunds = nullptr;
    };

    // Dates from `from` up to, not including, `until`; a null date leaves
    // that end open.
    struct Range
    {
        QDate from;
        QDate until;
    };

    // One ledger row as it is listed.
    struct Row
    {
        QString code; // the ledger code, trimmed
        int number = 0;
        QString date;        // yyyy-MM-dd
        double amount = 0.0; // as shown: receipts positive
        int crossRef = 0;
    };

    // The period of an index of the box; any index past "This Year" is Forever.
    static Period periodOf(int index);
    // The Sunday before `today`; on a Sunday the Sunday a week earlier.
    static QDate weekStart(const QDate& today);
    static Range range(Period period, const QDate& today);

    // The account's rows of the period, by date (newest last); nullopt after
    // a failed statement, which has been reported.
    static std::optional<QList<Row>> read(int account, Period period, const QDate& today,
                                          QSqlDatabase db = QSqlDatabase::database());

    explicit AccountHistory(const Lists& lists);

    // Adds the rows of the period to the lists (newest at the top); false
    // after a failed statement, which has been reported.
    bool show(int account, Period period, const QDate& today);
    void add(const Row& row);

private:
    Lists m_lists;
};
