#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the receive-stock dialog reads: the suppliers, the items matching a
// typed code or description, an item's stored details and the user's
// initials. Each is nullopt after a failing statement, which has been
// reported.
class ReceivingLookup
{
public:
    struct Match
    {
        QString description; // upper-cased
        QString code;
    };
    struct Matches
    {
        QList<Match> items;
        // Whether the items are those whose whole code or description is
        // the text (else those whose description holds it).
        bool whole = false;
        // Whether the text is the first item's code as stored or its
        // description.
        bool exact = false;
    };
    struct Details
    {
        QString supplier; // upper-cased
        QString unit;
        double onOrder = 0.0;
        double price = 0.0;
        double markup = 0.0;
        double cost = 0.0;
    };

    // Every supplier's company, upper-cased, in the order stored.
    static std::optional<QStringList> suppliers();
    // The items whose code or whole description is `text` (any case); when
    // there are none, those whose description holds it, by description.
    static std::optional<Matches> find(const QString& text);
    // The stored details of the item `code`; an empty optional inside when
    // there is no such item.
    static std::optional<std::optional<Details>> details(const QString& code);
    // What the receipt records as its user: the user's initials, else the
    // name, upper-cased and cut to the column.
    static std::optional<QString> initials(const QString& user);

    // A text matched by LIKE as it stands: '!' escapes the wildcards.
    static QString likePattern(const QString& text);
};
