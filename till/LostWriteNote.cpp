#include "till/LostWriteNote.h"

namespace {

QString& note()
{
    static QString current;
    return current;
}

} // namespace

LostWriteNote::LostWriteNote(const QString& text) : m_outer(note())
{
    note() = text;
}

LostWriteNote::~LostWriteNote()
{
    note() = m_outer;
}

QString LostWriteNote::current()
{
    return note();
}

QString LostWriteNote::withNote(const QString& text)
{
    return note().isEmpty() ? text : text + QLatin1Char('\n') + note();
}
