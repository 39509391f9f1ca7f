#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

// The Login table: one row per user logged in on a till, naming that
// till's host. Each function reports a failing statement through the
// statement reporter, or keeps it in *failure when one is given (a caller
// holding the Login lock reports only after releasing it). Names match
// exactly, letter case and blanks included, on every engine.
class SessionLookup
{
public:
    struct Row
    {
        QString name;
        QString host;
    };

    // The session row of `name` in *row (empty when there is none); false
    // after a failure.
    static bool find(const QString& name, std::optional<Row>* row, QSqlQuery* failure = nullptr,
                     QSqlDatabase db = QSqlDatabase::database());
    static bool insert(const QString& name, const QString& host, QSqlQuery* failure = nullptr,
                       QSqlDatabase db = QSqlDatabase::database());
    // Deletes the rows of `name` (on every till).
    static bool remove(const QString& name, QSqlQuery* failure = nullptr);
    // Deletes the row of `name` on `host` only.
    static bool remove(const QString& name, const QString& host, QSqlQuery* failure = nullptr);
};
