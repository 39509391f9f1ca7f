#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

// The statements of the client and table search: which condition each
// search field gives, and the rows of Clients it finds. Every typed text is
// a bound value; as the till has always done, names and fields match
// without regard to case, and a % or _ typed acts as a wildcard.
class ClientSearch
{
public:
    // The search fields in their order of precedence, and the searches of
    // the table list and the touch till.
    enum class Field
    {
        Account,
        Name,
        Email,
        IdNo,
        Phone,
        Fax,
        Cell,
        VatNo,
        Notes,
        Postal,
        Shipping,
        DiscountA,
        DiscountC,
        BadDebt,
        KeepCredit,
        TouchTable, // the exact name, from the touch till's picker
        ExactName,  // the exact name typed in the table list
        NameWord,   // a word of the name that begins with the text
    };

    struct Condition
    {
        QString where; // after "WHERE "; may end in an ORDER BY
        QVariantList values;
        QString logAction; // untranslated; the caller translates it
        bool valid = true; // false: the text cannot match (an account that is not a number)
    };

    // One row of a search, in the order the statement returns them.
    struct Match
    {
        QString name; // upper-cased
        QString phone;
        int account = -1;
        QString badDebt;
        QString merchDiscount;
        QString otherDiscount;
        int priceTier = 0;
    };

    // The client record shown on the Client tab.
    struct Details
    {
        QString name, shipping, postal, email, idNo, phone, fax, cell, notes, vatNo, badDebt;
        double merchDiscount = 0.0;
        double otherDiscount = 0.0;
        int priceTier = 0;
        QString keepCredit;
    };

    // `number` is the text read as a number (the discount fields), for
    // DiscountA and DiscountC only.
    static Condition condition(Field field, const QString& text, double number = 0.0);
    // The matches; nullopt after a reported failure.
    static std::optional<QList<Match>> find(const Condition& condition);
    // The account's client record; an empty optional inside when the
    // account has gone, nullopt after a reported failure.
    static std::optional<std::optional<Details>> details(int account);
};
