#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The touch-button rows of the Images table (Code, Label, Image), keyed by
// an item's code or a composition's code followed by ".CMP". The picture is
// stored as the text of Utility::imageToText. Writers run inside the
// caller's transaction; failures are reported through SqlStatement.
class TouchImages
{
public:
    struct Row
    {
        bool found = false;
        QString label;
        QByteArray picture;
    };

    // nullopt after a reported failure.
    static std::optional<Row> read(const QString& code);

    // Writes the label (upper-cased). The picture is written only when one
    // is given, that is when a new one was chosen or the old one removed; a
    // row that does not exist yet gets the given picture or none.
    static bool store(const QString& code, const QString& label, const std::optional<QByteArray>& picture);
    static bool remove(const QString& code);
    // Moves the row of `oldCode` to `newCode`, dropping any row left under
    // `newCode`, so an item keeps its button when its code changes.
    static bool move(const QString& oldCode, const QString& newCode);

    // The key of composition `code`'s touch button.
    static QString compositionKey(int code);
};
