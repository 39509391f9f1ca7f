/*
 * Keeps a stack of live notes threaded through the notes themselves. Each constructor makes itself
 * the innermost note and links to the one before, and each destructor puts that one back, so notes
 * must end in the reverse order of their creation.
 */
#include "till/LostWriteNote.h"

#include <QStringList>

namespace {

LostWriteNote*& innermost()
{
    static LostWriteNote* note = nullptr;
    return note;
}

} // namespace

LostWriteNote::LostWriteNote(const QString& text) : m_text(text), m_outer(innermost())
{
    innermost() = this;
}

LostWriteNote::~LostWriteNote()
{
    innermost() = m_outer;
}

QString LostWriteNote::current()
{
    QStringList notes;
    for (const LostWriteNote* note = innermost(); note; note = note->m_outer) {
        // Empty texts are skipped, and a text that an outer note repeats is said only once, at its
        // innermost place.
        if (!note->m_text.isEmpty() && !notes.contains(note->m_text))
            notes << note->m_text;
    }
    return notes.join(QLatin1Char('\n'));
}

QString LostWriteNote::withNote(const QString& text)
{
    const QString notes = current();
    return notes.isEmpty() ? text : text + QLatin1Char('\n') + notes;
}
