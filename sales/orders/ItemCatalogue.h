#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>

#include <optional>

// The catalogue look-ups of item entry: an item at a price tier, the
// searches by code, description and barcode, and the compositions. Every
// text typed at the till goes in as a bound value. nullopt means a failure
// that has been reported.
class ItemCatalogue
{
public:
    struct Item
    {
        bool found = false;
        QString price; // as the database returns it
        QString code;
        QString unit;
        bool tax1 = false;
        bool tax2 = false;
        double stock = 0.0;
        QString department;
        double cost = 0.0;
        double toQuantity = 0.0;
        double reOrder = 0.0;
        bool returnable = false;
        QString dtr;
        QString description;
    };
    // The price column of a tier: 1 Tier1Price, 2 Tier2Price, else Price.
    static QString priceColumn(int tier);
    static std::optional<Item> item(const QString& code, int tier);

    struct Match
    {
        QString description; // upper-cased
        QString code;
    };
    using Matches = QList<Match>;
    // Items whose code or description equals the (upper-cased) text.
    static std::optional<Matches> exactMatches(const QString& upper);
    // Items whose description starts with the text, else contains it.
    static std::optional<Matches> descriptionMatches(const QString& upper);

    // A 13-character text with a digit: item code, five-digit value, check digit.
    static bool isBarcode(const QString& text);
    struct Barcode
    {
        bool found = false;
        Match match;
        double basePrice = 0.0;
    };
    // The item named by the barcode's first seven characters.
    static std::optional<Barcode> barcodeItem(const QString& upper);

    struct Composition
    {
        bool found = false;
        int code = 0;
        QString remark;
    };
    static std::optional<Composition> composition(const QString& upperDescription);
    static std::optional<Composition> compositionNumbered(const QString& number);
    struct Content
    {
        QString quantityText;
        double quantity = 0.0;
        QString code;
        bool discountable = false;
        double discount = 0.0;
    };
    static std::optional<QList<Content>> contents(int composition);
    // Descriptions of the compositions that start with, end with or contain
    // the text, the first search that finds any.
    static std::optional<QStringList> compositionChoices(const QString& upper);
    // The description of an inventory item; empty when there is none.
    static std::optional<QString> description(const QString& code);
};
