#pragma once

#include <QSqlQuery>
#include <QString>

#include <optional>

// Rows of Personel by login code and of the users' cash accounts. Each
// function is false after a failing statement, which it reports through
// the statement reporter or keeps in *failure when one is given; a row
// that is not there leaves the result empty. The rights of a user are read
// by Rights.
class UserLookup
{
public:
    struct Row
    {
        QString name;
        QString initials;
        int cashAccount = 1; // the Clients.AccountNumber of the user's cash account
    };

    // The user whose login code is `code`, as typed or else in capitals (the
    // letter case the preferences store codes in).
    static bool byCode(const QString& code, std::optional<Row>* row, QSqlQuery* failure = nullptr);
    // The user whose code was typed at the waiter prompt: the code in
    // capitals, as the prompt reads it, else exactly as typed, so a code
    // stored in small letters (the installer's administrator) is found too.
    static bool byWaiterCode(const QString& typed, std::optional<Row>* row, QSqlQuery* failure = nullptr);
    // The cash account number (Personel.CashAcc) of the user `name`.
    static bool cashAccount(const QString& name, std::optional<int>* account, QSqlQuery* failure = nullptr);
    // The Clients.Name of the account numbered `account`.
    static bool accountName(int account, std::optional<QString>* name, QSqlQuery* failure = nullptr);
};
