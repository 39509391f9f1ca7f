#pragma once

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>

// The writes of a processed cash up. Each step runs in one transaction and
// either completes or leaves the tables as they were:
//   claim()    marks what this cash up covers: the ledger rows no cash up
//              has posted, the reversals of bills taken back
//              (BillReversals) and the invoice lines none has counted;
//   post()     posts the claimed ledger rows and reversals;
//   archiveLines()
//              moves the counted lines of billed invoices to
//              InvoiceItemArchive, in passes of at most 1000 lines, each
//              pass copying and then deleting exactly the same lines;
//   archiveAccounts()
//              moves the posted ledger rows of every client account that
//              they settle (their balance is exactly 0) to JournalArchive,
//              all accounts in one transaction;
//   markCounted()
//              marks the claimed lines counted, wherever they now are.
// Rows another till writes after the claim are left for the next cash up.
// Every column the two tables of a move share is copied, the line's
// counted mark too, so an archived line is never counted again.
class CashUpArchive
{
public:
    static constexpr int passSize = 1000;
    // Settled accounts named in one statement of their move.
    static constexpr int accountsPerStatement = 500;

    explicit CashUpArchive(QSqlDatabase db = QSqlDatabase::database());

    // Each returns false after a failure, which has been reported.
    bool claim();
    bool post();
    // How many lines archiveLines() would move now; 0 when that cannot be
    // read (the passes then report it).
    int linesToMove();
    // `progress` is told the lines moved so far after each pass.
    bool archiveLines(const std::function<void(int)>& progress = {});
    // The accounts to look at, client accounts by name; false when they
    // cannot be listed. Then `archiveAccounts` moves each settled one;
    // `progress` is told how many accounts were looked at.
    bool listAccounts(QList<int>* accounts);
    bool archiveAccounts(const QList<int>& accounts, const std::function<void(int)>& progress = {});
    bool markCounted();

    int linePasses() const { return m_linePasses; }
    int linesMoved() const { return m_linesMoved; }
    int accountsMoved() const { return m_accountsMoved; }

private:
    QSqlRecord layout(const QString& table) const;
    // The columns `from` and `to` share, as `from` names them.
    QStringList sharedColumns(const QString& from, const QString& to) const;
    bool moveLinePass(const QString& columns, bool* done);

    QSqlDatabase m_db;
    int m_linePasses = 0;
    int m_linesMoved = 0;
    int m_accountsMoved = 0;
};
