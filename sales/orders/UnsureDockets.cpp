/*
 * Keeps two kinds of notes. A "docket paper" note exists per order line, keyed "docket
 * <invoice>/<line>", with the line number in the first cell of its lines and, when known, whether
 * the paper went out. A "docket unsent" note exists per order still to be sent. paper answers only
 * for a note made under the current token with a known outcome. keepOnly prunes the paper notes of
 * lines no longer held.
 */
#include "sales/orders/UnsureDockets.h"

#include "core/db/TillPresence.h"
#include "core/db/UnsureActions.h"

#include <QSet>

namespace {

const QString kDocketKind = QStringLiteral("docket paper");
const QString kUnsent = QStringLiteral("docket unsent");

QString docketKey(int invoice, int line)
{
    return QStringLiteral("docket %1/%2").arg(invoice).arg(line);
}

QString unsentKey(int invoice)
{
    return QStringLiteral("docket unsent %1").arg(invoice);
}

} // namespace

void UnsureDockets::note(int invoice, const QList<int>& lines, Paper paper)
{
    const QString till = TillPresence::current().token();
    for (int line : lines) {
        UnsureActions::Entry entry;
        entry.kind = kDocketKind;
        entry.key = docketKey(invoice, line);
        entry.marked = false;
        entry.ownLoop = true; // ClaimRecovery's, which knows the rows
        // With Paper::Unknown, stood stays unset, and paper() later answers Unknown for that line.
        if (paper != Paper::Unknown)
            entry.stood = paper == Paper::Out;
        entry.item = invoice;
        entry.till = till;
        entry.lines = {{QString::number(line)}};
        UnsureActions::keep(entry);
    }
}

UnsureDockets::Paper UnsureDockets::paper(int invoice, int line)
{
    const std::optional<UnsureActions::Entry> entry = UnsureActions::findKey(docketKey(invoice, line));
    // For example, a note with stood true under the current token gives Out, stood false gives
    // NotOut, and a note made under another token gives Unknown.
    if (!entry || !entry->stood || entry->till != TillPresence::current().token())
        return Paper::Unknown;
    return *entry->stood ? Paper::Out : Paper::NotOut;
}

void UnsureDockets::forget(int invoice, const QList<int>& lines)
{
    for (int line : lines)
        UnsureActions::forget(docketKey(invoice, line));
}

void UnsureDockets::keepOnly(const QList<QPair<int, int>>& lines)
{
    // Held lines are (invoice, line) pairs, matched against the note's item and the line number
    // parsed from the first cell of its lines.
    const QSet<QPair<int, int>> held(lines.cbegin(), lines.cend());
    for (const UnsureActions::Entry& entry : UnsureActions::entries()) {
        // Notes without a line row are skipped, so keepOnly never prunes them.
        if (entry.kind != kDocketKind || entry.lines.isEmpty())
            continue;
        if (!held.contains({entry.item, entry.lines.first().value(0).toInt()}))
            UnsureActions::forget(entry.key);
    }
}

void UnsureDockets::noteUnsent(int invoice)
{
    // An unsent note carries no till token, and unsentOrders lists every such note whatever token
    // made it.
    UnsureActions::Entry entry;
    entry.kind = kUnsent;
    entry.key = unsentKey(invoice);
    entry.marked = false;
    entry.ownLoop = true; // ClaimRecovery's, which sends them
    entry.item = invoice;
    UnsureActions::keep(entry);
}

QList<int> UnsureDockets::unsentOrders()
{
    QList<int> orders;
    for (const UnsureActions::Entry& entry : UnsureActions::entries()) {
        if (entry.kind == kUnsent)
            orders << entry.item;
    }
    return orders;
}

void UnsureDockets::forgetUnsent(int invoice)
{
    UnsureActions::forget(unsentKey(invoice));
}
