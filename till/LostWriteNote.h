#pragma once

#include <QString>

// What the running action adds to the boxes of a lost server or a full
// disk that may follow one of its writes (Utility::serverLostText,
// storageRefusedText): what of the action this till finishes by itself once
// the database answers. It lasts while the note lives; an inner note hides
// an outer one until it ends.
class LostWriteNote
{
public:
    explicit LostWriteNote(const QString& text);
    ~LostWriteNote();
    LostWriteNote(const LostWriteNote&) = delete;
    LostWriteNote& operator=(const LostWriteNote&) = delete;

    // The innermost note alive; empty when none.
    static QString current();
    // `text`, then the current note on a line of its own.
    static QString withNote(const QString& text);

private:
    QString m_outer;
};
