#pragma once

#include "InstallDialect.h"
#include "InstallRequest.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <optional>

class InstallObserver;

// Creates the database, its user and its tables, fills it with the first
// rows or a backup, and writes the connection settings. Runs on one named
// connection, which it leaves open as the program's own user on success.
class DatabaseInstaller
{
public:
    enum class Outcome
    {
        Done,             // every step and statement succeeded
        StatementsFailed, // the run finished, but some statements failed
        Fatal,            // a connection or the backup file failed; the run stopped
        // Nothing was done: a restore over a database that holds sales, a
        // database to create that exists already, or a password of the
        // tills' user that the server refused (and that was not to change).
        Refused,
    };

    explicit DatabaseInstaller(const QString& connectionName, InstallObserver* observer = nullptr);

    Outcome run(const InstallRequest& request);

    int failedStatements() const { return m_failures; }
    // Caption and text of the failure or refusal that stopped the run.
    QString fatalCaption() const { return m_fatalCaption; }
    QString fatalText() const { return m_fatalText; }

    // Names and passwords that cannot be written into this driver's CREATE
    // and GRANT statements safely; empty when the request is fine.
    static QString validate(const InstallRequest& request);

private:
    // A backup goes only into a database without sales (HeldSales), looked
    // at before anything is written: Done when it may, else why not.
    Outcome checkRestoreTarget(const InstallRequest& request);
    // The credentials the run opens the database itself with.
    static bool opensAsAdministrator(const InstallRequest& request, const InstallDialect& dialect);
    Outcome createDatabase(const InstallRequest& request);
    // A database that holds tables is never made again: Refused then, and
    // Fatal when it cannot be looked at. `exists` tells whether an empty
    // one is there already.
    Outcome checkCreateTarget(const InstallRequest& request, bool* exists);
    Outcome refuseExistingDatabase(const InstallRequest& request);
    static bool userIsAdministrator(const InstallRequest& request);
    // The tills' user exists on the server (`exists`): its password is
    // changed only when the server refuses the one typed and the user
    // agrees (`change`); Refused when not, with nothing changed.
    Outcome checkExistingUser(const InstallRequest& request, bool exists, bool* change);
    // The hosts among localhost and % that the tills' MySQL user has an
    // account for; nullopt (with the failure kept) when they cannot be read.
    std::optional<QStringList> mySqlAccountHosts(const QString& user);
    Outcome createOnMySql(const InstallRequest& request);
    Outcome createOnPostgres(const InstallRequest& request);
    Outcome createSqliteFile(const InstallRequest& request);
    Outcome createByHand(const InstallRequest& request);
    bool connectAsUser(const InstallRequest& request);
    // The first connection as the tills' user: a password the server
    // refuses for a database that was there already is Refused, any other
    // failure Fatal.
    Outcome openForTills(const InstallRequest& request);
    // Refused, with the wizard's words for a login of the tills' user that
    // the server refused.
    Outcome refuseUserLogin(const QString& caption, const InstallRequest& request);
    // Widens what an older installer made narrower and adds the columns an
    // older till's table lacks; a failed statement counts as failed and
    // leaves the database as it was.
    bool upgradeSchema(const InstallRequest& request);
    // Adds the indexes the database lacks (all of them to a new one); each
    // failed statement counts as failed. No table or column changes.
    bool addIndexes(const InstallRequest& request);
    // On a server the tables belong to the administrator, who alone may
    // change them: the connection is opened again as the administrator;
    // false with `refusal` as the fatal text when that fails.
    bool connectAsAdministrator(const InstallRequest& request, const QString& refusal);
    bool restoreBackup(const InstallRequest& request);
    // SQLite: the invoices' and receipts' tables of an older database are
    // built anew with the counter a restore moves (SchemaUpgrade); a failed
    // statement counts as failed and leaves them as they were.
    void countKeys();
    void addInitialRows();
    bool writeSettings(const InstallRequest& request);

    // Opens the connection; on a failure keeps its reason for failToOpen().
    bool openAs(const QString& databaseName, const QString& user, const QString& password);
    // Runs a statement list with progress; stops at the first failure when
    // asked to (PostgreSQL's list is one transaction).
    bool runList(const QStringList& statements, bool stopAtFirstFailure);
    // What a failed statement is reported under from now on: the box's
    // caption and the wizard's words before the server's answer.
    void setStep(const QString& caption, const QString& words);
    // `shownAs` replaces the statement in reports when it holds a password.
    bool execute(const QString& statement, const QString& shownAs = {});
    void executeUnchecked(const QString& statement);
    bool fail(const QString& caption, const QString& text);
    Outcome refuse(const QString& caption, const QString& text);
    // fail(), with the reason the last open failed after `text`.
    bool failToOpen(const QString& caption, const QString& text);

    QString m_connectionName;
    InstallObserver* m_observer;
    QSqlDatabase m_db;
    InstallDialect m_dialect;
    QString m_server;
    int m_port = 0;
    int m_failures = 0;
    QString m_fatalCaption;
    QString m_fatalText;
    QString m_openFailure;
    InstallDialect::OpenFailure m_openFailureKind = InstallDialect::OpenFailure::Other;
    QString m_stepCaption;
    QString m_stepWords;
};
