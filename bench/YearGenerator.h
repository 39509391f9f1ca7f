#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

// A busy restaurant's year written into a database the installer made:
// 30 departments with 800 items, 40 tables, 2,000 client accounts, a dozen
// waiters in lunch and dinner shifts, and about 150,000 bills with 600,000
// lines and 120,000 receipts, spread over the days (busy weekends, a summer
// and a December peak), the hours (lunch and dinner) and the tenders (card,
// cash with change, EFT, cheque, coupon, tips). Tables and take-aways pay at
// once; client accounts pay their month early in the next. The first three
// quarters of the days are cashed up as the cash up leaves them: the lines
// of billed invoices in InvoiceItemArchive, the ledger rows marked posted
// and those of settled accounts in JournalArchive; the last day is still
// trading, with tables open. A few voids, returnable lines still out and
// arrears interest charges are written too. The same seed and last day give
// the same data.
class YearGenerator
{
public:
    struct Options
    {
        quint64 seed = 25;
        int days = 365; // 0: the catalogue, tables, clients and staff alone
        QDate lastDay = QDate::currentDate();
        int invoicesPerYear = 150000;
        int clients = 2000;
        int tables = 40;
        int items = 800;
        int departments = 30;
        double cashedUpShare = 0.75; // of the days, the first ones are cashed up
        // Told a line of progress now and then.
        std::function<void(const QString&)> progress;
    };

    struct Counts
    {
        qint64 invoices = 0;
        qint64 lines = 0;
        qint64 archivedLines = 0;
        qint64 receipts = 0;
        qint64 journal = 0;
        qint64 journalArchive = 0;
        qint64 actions = 0;
    };

    YearGenerator(QSqlDatabase db, const Options& options);
    ~YearGenerator();

    // False with error() after a failed statement.
    bool run();
    const Counts& counts() const;
    QString error() const;

    // What the benchmarks use of the data.
    static int tableAccount(int table) { return table + 1; } // TABLE 1 is account 2
    // The client account with the most bills over the year.
    int busiestClient() const;
    static int waiterCount();
    static QString waiterName(int waiter);
    static QString waiterCode(int waiter);
    // The code of the n-th item of the catalogue.
    static QString itemCode(int item);

private:
    struct Run;
    std::unique_ptr<Run> m_run;
};
