#pragma once

#include <QString>

// What the running action adds to the boxes of a lost server or a full
// disk that may follow one of its writes (Utility::serverLostText,
// storageRefusedText): what of the action this till finishes by itself once
// the database answers, or what of it did not follow. It lasts while the
// note lives; the notes of nested parts of an action are all said, the
// innermost first, each once.
class LostWriteNote
{
public:
    explicit LostWriteNote(const QString& text);
    ~LostWriteNote();
    LostWriteNote(const LostWriteNote&) = delete;
    LostWriteNote& operator=(const LostWriteNote&) = delete;

    // The notes alive, one a line; empty when none.
    static QString current();
    // `text`, then the current notes on lines of their own.
    static QString withNote(const QString& text);

private:
    QString m_text;
    LostWriteNote* m_outer;
};
