#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

// One bound statement: prepare, bind, exec, and report a failure in one
// place. A failure goes to the error reporter (the till installs
// Utility::sqlError, which shows the error box) and exec() returns false.
// A failure met inside a transaction is told once the transaction has
// ended: a box never waits while the transaction's locks are held (on
// SQLite the whole file's, which keeps every other till from writing).
//
//     SqlStatement q("SELECT Name FROM Personel WHERE Code=?", {code});
//     if (!q.exec()) return false;
//     while (q.next()) ... q.value(0) ...
class SqlStatement
{
public:
    using Reporter = std::function<void(const QSqlQuery&)>;

    explicit SqlStatement(const QString& text, const QVariantList& values = {},
                          QSqlDatabase db = QSqlDatabase::database());

    bool exec();
    // Keeps a failure in *failure instead of reporting it, for a caller
    // that reports it later (after releasing a lock) or skips a step.
    void keepFailureIn(QSqlQuery* failure) { m_failure = failure; }
    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    QVariant value(const QString& column) const { return m_query.value(column); }
    QSqlRecord record() const { return m_query.record(); }
    int rowsAffected() const { return m_query.numRowsAffected(); }
    QSqlQuery& query() { return m_query; }
    // For a long read that lets the event loop run between rows (a progress
    // dialog): PostgreSQL streams a forward-only result and drops the rest
    // of it when another statement runs on the connection, as the window's
    // upkeep does meanwhile, so there the whole result is fetched at exec().
    // The other engines read on (a cached result would hold a long table in
    // memory twice). Call before exec().
    void readAcrossOtherStatements();

    // Runs a statement; false after a reported failure.
    static bool run(const QString& text, const QVariantList& values = {},
                    QSqlDatabase db = QSqlDatabase::database());
    // The first column of the first row; nullopt after a reported failure,
    // an invalid QVariant when there is no row.
    static std::optional<QVariant> scalar(const QString& text, const QVariantList& values = {},
                                          QSqlDatabase db = QSqlDatabase::database());
    // The first row; nullopt after a reported failure, an empty record when
    // there is no row.
    static std::optional<QSqlRecord> row(const QString& text, const QVariantList& values = {},
                                         QSqlDatabase db = QSqlDatabase::database());
    // Every row, read before any other statement runs (a PostgreSQL
    // connection streams one result at a time); nullopt after a reported
    // failure.
    static std::optional<QList<QSqlRecord>> rows(const QString& text, const QVariantList& values = {},
                                                 QSqlDatabase db = QSqlDatabase::database());

    // The first row in *row (empty when there is none); false after a
    // failure, which is kept in *failure when one is given, else reported.
    static bool firstRow(const QString& text, const QVariantList& values, std::optional<QSqlRecord>* row,
                         QSqlQuery* failure = nullptr, QSqlDatabase db = QSqlDatabase::database());

    // Who is told of failures. Without one they go to the warning log. A
    // failure that broke off the first attempt of a transaction run again
    // (ConflictRetry) is told to nobody.
    static void setReporter(Reporter reporter);
    static void report(const QSqlQuery& failed);
    // How many failures have been reported so far: a sequence of writes
    // whose steps do not each return their failure (the action log's rows)
    // tells by it whether one of them failed.
    static quint64 reportedFailures();
    // The same for a failure that has no query (a commit through the
    // driver): its error and the statement it ran.
    using ErrorReporter = std::function<void(const QSqlError& error, const QString& statement)>;
    static void setErrorReporter(ErrorReporter reporter);
    static void report(const QSqlError& error, const QString& statement);
    // The failures held while the transaction on `db` ran, told now that it
    // has ended: the transaction classes call it after their COMMIT or
    // ROLLBACK.
    static void tellHeld(const QSqlDatabase& db);
    // Whether the failure being told now was met inside a transaction
    // (which was undone since).
    static bool tellingHeld();

private:
    bool attempt();
    // Runs the statement again while another till's lock held it up and the
    // cashier chooses to wait (HeldUp); whether it went through at last.
    bool waitedFor();

    QString m_text;
    QVariantList m_values;
    QSqlDatabase m_db;
    QSqlQuery m_query;
    QSqlQuery* m_failure = nullptr;
};
