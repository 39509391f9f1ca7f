/*
 * Holds, for the whole process, the writing actions whose outcome is unsure, in one list shared
 * through a function-local static, together with one finisher per kind. keep() adds an entry or
 * replaces the one with the same key in place, so keys stay unique and order is the order first
 * kept. learn() asks CommitMark for an entry's mark and writes back what it found. finishAll()
 * learns each entry in turn and hands it to its kind's finisher.
 */
#include "core/db/UnsureActions.h"

#include "core/db/CommitMark.h"

#include <QHash>

#include <ctime>

namespace {

struct State
{
    QList<UnsureActions::Entry> entries;
    QHash<QString, UnsureActions::Finisher> finishers;
};

State& unsure()
{
    static State kept;
    return kept;
}

// Linear search by key; -1 when no entry has it.
qsizetype indexOf(const QString& key)
{
    const QList<UnsureActions::Entry>& entries = unsure().entries;
    for (qsizetype at = 0; at < entries.size(); ++at) {
        if (entries.at(at).key == key)
            return at;
    }
    return -1;
}

// Whether the mark of `entry`, had it stood, may be gone by now.
bool mayHaveAgedOut(const UnsureActions::Entry& entry)
{
    // Example, with sureSeconds() at 300: an entry unsure since 10000 ms counts as aged out from
    // 310000 ms on.
    return UnsureActions::clockMs() - entry.unsureSince >= qint64(CommitMark::sureSeconds()) * 1000;
}

} // namespace

void UnsureActions::keep(const Entry& entry)
{
    const qsizetype at = indexOf(entry.key);
    if (at < 0)
        unsure().entries << entry;
    else
        unsure().entries[at] = entry;
}

std::optional<UnsureActions::Entry> UnsureActions::find(const QString& kind)
{
    for (const Entry& entry : std::as_const(unsure().entries)) {
        if (entry.kind == kind)
            return entry;
    }
    return std::nullopt;
}

std::optional<UnsureActions::Entry> UnsureActions::find(const QString& kind, int item)
{
    for (const Entry& entry : std::as_const(unsure().entries)) {
        if (entry.kind == kind && entry.item == item)
            return entry;
    }
    return std::nullopt;
}

std::optional<UnsureActions::Entry> UnsureActions::findKey(const QString& key)
{
    const qsizetype at = indexOf(key);
    if (at < 0)
        return std::nullopt;
    return unsure().entries.at(at);
}

QList<UnsureActions::Entry> UnsureActions::entries()
{
    return unsure().entries;
}

void UnsureActions::forget(const QString& key)
{
    const qsizetype at = indexOf(key);
    if (at >= 0)
        unsure().entries.removeAt(at);
}

bool UnsureActions::learn(Entry* entry, QSqlQuery* failure)
{
    if (entry->stood || entry->untold || !entry->marked)
        return true;
    const std::optional<CommitMark::Found> mark = CommitMark::look(entry->key, failure);
    if (!mark)
        return false;
    // Item 0 means no mark was found. Once the entry is that old, stood stays unknown for good. It
    // is written back only while it is still kept, so learning a copy of a forgotten entry does
    // not revive it.
    if (mark->item == 0 && mayHaveAgedOut(*entry)) {
        entry->untold = true;
        CommitMark::untold(entry->key);
        if (indexOf(entry->key) >= 0)
            keep(*entry);
        return true;
    }
    // Within the age limit, a missing mark means the writes did not stand (stood false).
    entry->stood = mark->item > 0;
    if (mark->item > 0) {
        entry->item = mark->item;
        entry->till = mark->till;
    }
    CommitMark::settled(entry->key, mark->item > 0);
    // Kept as learnt: the mark is removed with the next one's writing.
    if (indexOf(entry->key) >= 0)
        keep(*entry);
    return true;
}

void UnsureActions::setFinisher(const QString& kind, Finisher finisher)
{
    if (finisher)
        unsure().finishers.insert(kind, std::move(finisher));
    else
        unsure().finishers.remove(kind);
}

bool UnsureActions::finishAll(QSqlQuery* failure)
{
    // A finisher may keep or forget entries: each is looked up again.
    const QList<Entry> now = unsure().entries;
    for (const Entry& kept : now) {
        // Skips entries that an earlier finisher in this round already forgot.
        if (kept.ownLoop || indexOf(kept.key) < 0)
            continue;
        Entry entry = unsure().entries.at(indexOf(kept.key));
        if (!learn(&entry, failure))
            return false; // the database still fails: at a later round
        const Finisher finisher = unsure().finishers.value(entry.kind);
        // Without a finisher, only an entry learnt not to have stood is forgotten. An unknown or
        // untold one waits.
        if (finisher ? finisher(entry) : entry.stood == std::optional<bool>(false))
            forget(entry.key);
    }
    return true;
}

qint64 UnsureActions::clockMs()
{
    // Neither set by anyone nor stopped by a sleeping computer, unlike the
    // wall clock and the monotonic one.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Example: 12 s and 345678901 ns give 12345 ms.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void UnsureActions::clearForTests()
{
    unsure().entries.clear();
    CommitMark::forgetForTests();
}
