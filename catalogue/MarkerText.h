#pragma once

#include <QString>
#include <QStringList>

// Fills the markers %1 to %9 of a message one argument at a time: each
// argument takes the first place of the lowest-numbered marker still open,
// so "Update %1 : Tax1 %1" takes two arguments. Done in one pass over the
// template, so a marker inside an argument stays as typed.
class MarkerText
{
public:
    static QString fill(const QString& text, const QStringList& arguments);
};
