#pragma once

#include "core/db/Rights.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The statements of the personnel page: the users of Personel with their
// initials, login code, commission, cash account and rights, the cash
// accounts a user may take, and the session rows of Login. Every function
// is false after a failing statement, which the statement reporter has
// shown. Names match exactly, letter case and blanks included, on every
// engine; login codes are kept in capitals and compared in capitals.
class UserStore
{
public:
    static constexpr int NameLength = 60;
    static constexpr int InitialsLength = 10;
    static constexpr int CodeLength = 10;

    struct User
    {
        QString name;
        QString initials;
        QString code;
        double commission = 0.0; // per cent
        int cashAccount = 1;     // Clients.AccountNumber
        std::array<bool, Rights::Count> rights{};

        bool has(Right right) const { return rights.at(static_cast<std::size_t>(right)); }
        void set(Right right, bool held) { rights.at(static_cast<std::size_t>(right)) = held; }
    };

    struct CashAccount
    {
        int number = 0;
        QString name;
    };

    // The users' names, oldest first.
    static bool names(QStringList* names);
    static bool load(const QString& name, std::optional<User>* user);
    // Writes every column of the user's row (by name).
    static bool update(const User& user);
    // A new user with the schema's default rights.
    static bool insert(const QString& name, const QString& initials, const QString& code);
    // Deletes the user and the user's sessions, both or neither.
    static bool remove(const QString& name);
    // Deletes the user's sessions on every till.
    static bool unlock(const QString& name);

    // The name of the user holding `code` (in any letter case) other than
    // `except`, in *holder; empty when none does.
    static bool codeHolder(const QString& code, const QString& except, QString* holder);
    static bool nameExists(const QString& name, bool* exists);
    // The clients whose names begin with CASH or TILL, by account number.
    static bool cashAccounts(QList<CashAccount>* accounts);

    // The code as it is stored and looked up: in capitals.
    static QString storedCode(const QString& typed) { return typed.trimmed().toUpper(); }
};
