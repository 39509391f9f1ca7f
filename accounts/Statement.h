#pragma once

#include "accounts/AccountDocument.h"
#include "accounts/ArrearsInterest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The statement of account of the current account: the balance brought
// forward from before the previous month, the ledger rows of the previous
// and the current month, and in the tail the total with its current part
// and the part older than a month aged into 30, 60, 90 and 120 days. It is
// previewed, printed or mailed through the document printer. Before it is
// printed or mailed the account is held against the hand-over limit: when
// charges older than the limit are not covered by receipts the account is
// marked a bad debt and the user may skip its statement.
class Statement
{
    Q_DECLARE_TR_FUNCTIONS(Utility)

public:
    enum Mode
    {
        Preview = 0,
        Print = 1,
        Email = 2
    };

    // Sums over the account's ledger (the money of a row: Amount minus
    // Rounding; voided rows and quotes never count).
    struct Figures
    {
        double receipts = 0.0;         // all receipts, negative
        double charges = 0.0;          // all other rows
        ArrearsInterest::Buckets aged; // unpaid charges older than one month, by age
        double broughtForward = 0.0;   // the balance before the first listed row

        double total() const { return charges + receipts; }
        double current() const { return total() - aged.sum(); }
    };

    // A ledger row listed on the statement.
    struct Row
    {
        QString day;
        QString code;
        int number = 0;
        double money = 0.0;
    };

    struct Result
    {
        enum Outcome
        {
            Done,    // shown and closed in preview mode, or printed or mailed
            Closed,  // the preview was closed without printing or mailing
            Skipped, // past the hand-over limit, and the user skipped it
            Failed,  // not built or not sent: `failure` says why (or an error box has)
            NoAccount
        } outcome = Done;
        QString failure;
        bool mailTimedOut = false; // Failed: the mail server did not answer in time
    };

    // The first day of the rows listed: the first of the previous month.
    static QDate firstListedDay(const QDate& today);
    static std::optional<Figures> figures(int account, const QDate& today,
                                          QSqlDatabase db = QSqlDatabase::database());
    static std::optional<QList<Row>> rows(int account, const QDate& today,
                                          QSqlDatabase db = QSqlDatabase::database());
    // Whether charges dated more than `maxDays` before today are not covered
    // by the account's receipts.
    static std::optional<bool> pastHandOver(int account, int maxDays, const QDate& today,
                                            QSqlDatabase db = QSqlDatabase::database());

    // The print document.
    static QString document(int account, const AccountDocument::Client& client, const Figures& figures,
                            const QList<Row>& rows, int mode, bool handedOver, const QDateTime& now);

    // The statement of the current account in `mode`, from the interest of
    // the month (when the site charges any) to the document printer.
    static Result statement(int mode, const QDateTime& now = QDateTime::currentDateTime());
};
