#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// What the tills of a multi-till run share: the tables they ring up on, the
// items, and each till's user.
class LoadShop
{
public:
    static QStringList tables()
    {
        return {QStringLiteral("TABLE 1"), QStringLiteral("TABLE 2"), QStringLiteral("TABLE 3")};
    }
    // Drinks and grill go to the label printer, the rest to the kitchen.
    static QStringList sides()
    {
        return {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("S1"), QStringLiteral("W1")};
    }
    static QStringList mains() { return {QStringLiteral("B1"), QStringLiteral("C1")}; }
    static QHash<QString, QString> descriptions()
    {
        return {
            {QStringLiteral("K1"), QStringLiteral("COLA 330ML")},
            {QStringLiteral("K2"), QStringLiteral("DIET COLA")},
            {QStringLiteral("S1"), QStringLiteral("STEAK")},
            {QStringLiteral("W1"), QStringLiteral("WINE")},
            {QStringLiteral("B1"), QStringLiteral("BURGER")},
            {QStringLiteral("C1"), QStringLiteral("CHIPS")},
        };
    }
    // Of the two colas: more than the longest run sells.
    static constexpr double startingStock = 100000.0;

    static QString tillName(int index) { return QStringLiteral("TILL%1").arg(index + 1); }
    static QString tillCode(int index) { return QStringLiteral("77%1").arg(index + 1); }
};
