#include "sales/orders/UnsureDockets.h"

#include "core/db/TillPresence.h"

#include <QSet>

QHash<QPair<int, int>, UnsureDockets::Note>& UnsureDockets::notes()
{
    static QHash<QPair<int, int>, Note> kept;
    return kept;
}

void UnsureDockets::note(int invoice, const QList<int>& lines, Paper paper)
{
    const QString till = TillPresence::current().token();
    for (int line : lines)
        notes().insert({invoice, line}, Note{till, paper});
}

UnsureDockets::Paper UnsureDockets::paper(int invoice, int line)
{
    const auto found = notes().constFind({invoice, line});
    if (found == notes().cend() || found->till != TillPresence::current().token())
        return Paper::Unknown;
    return found->paper;
}

void UnsureDockets::forget(int invoice, const QList<int>& lines)
{
    for (int line : lines)
        notes().remove({invoice, line});
}

void UnsureDockets::keepOnly(const QList<QPair<int, int>>& lines)
{
    const QSet<QPair<int, int>> held(lines.cbegin(), lines.cend());
    for (auto note = notes().begin(); note != notes().end();) {
        if (held.contains(note.key()))
            ++note;
        else
            note = notes().erase(note);
    }
}
