#pragma once

#include "documents/DocumentWriter.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>

#include <optional>
#include <utility>

class CashUpScope;

// What the five cash-up documents share: the head, money and text as the
// documents write them, and the client named on an item.
class CashUpDocument
{
public:
    // The head of the document of `type` ("cashup1" .. "cashup5"), for the
    // Mail printer, with the site's address lines and, unless told not to,
    // the two tax names. The cash up shows its day as `date` and `summary`;
    // the replay shows the chosen day as `summary` before today as `date`,
    // and on the items sold the chosen day as both.
    static void writeHead(DocumentWriter& doc, const CashUpScope& scope, const QString& type, bool taxNames);

    // Money with two decimals in the user's way of writing numbers; a sum
    // that rounds to nothing is 0.00, never -0.00.
    static QString money(double value);
    // A value rounded to cents, half away from zero.
    static double cents(double value);
    // Text from the database or the site, escaped for an attribute.
    static QString quoted(const QString& text);
    // Text from a client's record, an item or a waiter's name: escaped so
    // that it prints as written, markup and all, on a page as on a slip.
    static QString asWritten(const QString& text);

    // The names of the clients, read once for a document in one statement
    // (nullopt after a failure, which has been reported); and an account's
    // name among them: `cash` for an account below zero (no account
    // chosen), else the Name of its Clients row, empty when it has none.
    using Names = QHash<int, QString>;
    static std::optional<Names> clientNames();
    static QString nameOf(const Names& names, int account, const QString& cash);
    // The first and last document number of rows ordered by it (in
    // `column`); an empty range (0, -1) for no rows.
    static std::pair<int, int> numberRange(const QList<QSqlRecord>& rows, int column);
};
