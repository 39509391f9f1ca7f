#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

// The SQL each till action needs, run through the driver in one
// transaction, without the program around it: what an action would cost
// with nothing but its own statements and one commit. The benchmarks
// divide the program's time by this.
class BareStatements
{
public:
    struct Line
    {
        QString code;
        QString description;
        QString department;
        QString price;
        QString cost;
    };

    explicit BareStatements(QSqlDatabase db = QSqlDatabase::database());

    // F7: the open invoice looked up, the invoice and its lines written with
    // their stock, the docket read and its lines marked printed.
    bool order(int account, const QList<Line>& lines, const QString& waiter);
    // F8 of an open invoice whose lines are on their dockets: the sequence
    // number, the bill's head, client, lines and balance, the invoice closed
    // and posted.
    bool bill(int account, int invoice);
    // A payment in cash settling one bill: the balance, the receipt, the
    // bill settled, the receipt's client, its ledger row and its log row.
    bool payment(int account, int invoice, const QString& amount, const QString& waiter);
    // Log-out and log-in again: the session and log rows, the user, the
    // cash account's open bill.
    bool login(const QString& name, const QString& code, const QString& host);
    // The account's documents of all time, and its open bill.
    bool history(int account);
    // Opening the database and reading the site row.
    bool startUp(const QString& connectionName);

    // Statements run in one transaction, every row of each read, then one
    // commit: the bare form of a report, the month end or the cash up.
    struct Statement
    {
        QString sql;
        QVariantList values;
    };
    bool inOneTransaction(const QList<Statement>& statements);
    // The same pieces for statements that depend on what was read before:
    // within begin() and commit(), statements run with every row read, or
    // the first column of every row kept. A failure rolls back.
    bool begin();
    bool commit();
    bool read(const QList<Statement>& statements);
    std::optional<QVariantList> column(const QString& sql, const QVariantList& values = {});

    QString error() const { return m_error; }

private:
    std::optional<QSqlQuery> run(const QString& sql, const QVariantList& values = {});
    bool readAll(const QString& sql, const QVariantList& values = {});
    std::optional<int> openInvoice(int account);

    QSqlDatabase m_db;
    QString m_error;
};
