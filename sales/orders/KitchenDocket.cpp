#include "sales/orders/KitchenDocket.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/ConflictRetry.h"
#include "core/db/LockedTransaction.h"
#include "core/db/SqlDate.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "core/db/TransactionGuard.h"
#include "documents/DocumentText.h"
#include "documents/DocumentWriter.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/DocumentDates.h"
#include "sales/orders/ScratchLines.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>

#include <cmath>

namespace {

QString quoted(const QString& text)
{
    return utility->xmlQuote(text, false);
}

// The quantity rounded to the nearest whole number, a half to the even
// neighbour; empty for 0.
QString wholeQuantity(double quantity)
{
    const long long whole = std::llround(std::nearbyint(quantity));
    return whole == 0 ? QString() : QString::number(whole);
}

// A docket's columns of a line, as toSend() reads them.
constexpr const char* lineColumns =
    "Quantity,UPPER(Description),UnitOfMeasure,Category,Department,MyNumber,Printed,Price";

// The lines among `rows` (an order's lines in order, lineColumns) that go
// on `role`'s docket: not on one yet (unless `onlyClaimedHere`), or marked
// for one by a claim this till holds (`claimedHere`); a line without a
// department goes with the last earlier line that had one.
QList<QSqlRecord> toSend(const QList<QSqlRecord>& rows, const QHash<QString, int>& masks, int role,
                         const QList<int>& claimedHere, bool onlyClaimedHere = false)
{
    QList<QSqlRecord> wanted;
    QString department;
    for (const QSqlRecord& row : rows) {
        const QString category = row.value(3).toString();
        const bool ours = claimedHere.contains(SqlNumber::toInt(row.value(5)));
        const bool unsent = SqlNumber::toInt(row.value(6)) == 0 && !onlyClaimedHere;
        if (category == QLatin1String("Notes") || !(unsent || ours))
            continue;
        if (!row.value(4).toString().isEmpty())
            department = row.value(4).toString();
        if (department.isEmpty() || !(masks.value(department.toUpper()) & role))
            continue;
        wanted << row;
    }
    return wanted;
}

// Every department's printer bits, by its name in capitals; nullopt after
// a failure, kept in *failure.
std::optional<QHash<QString, int>> printerMasks(QSqlQuery* failure)
{
    SqlStatement departments(QStringLiteral("SELECT UPPER(Department),Printer FROM Departments"));
    departments.keepFailureIn(failure);
    if (!departments.exec())
        return std::nullopt;
    QHash<QString, int> masks;
    while (departments.next()) {
        const QVariant bits = departments.value(1);
        masks.insert(departments.value(0).toString(), bits.isNull() ? 0 : SqlNumber::toInt(bits));
    }
    return masks;
}

// The lines of `role`'s docket of `invoice`, read straight from the order;
// nullopt after a reported failure.
std::optional<QList<QSqlRecord>> linesToSend(int invoice, int role, const QList<int>& claimedHere,
                                             bool onlyClaimedHere = false)
{
    QSqlQuery failure;
    const auto masks = printerMasks(&failure);
    if (!masks) {
        SqlStatement::report(failure);
        return std::nullopt;
    }
    SqlStatement lines(QStringLiteral("SELECT %1 FROM InvoiceItem WHERE InvoiceNumber=? ORDER BY MyNumber")
                           .arg(QLatin1String(lineColumns)),
                       {invoice});
    if (!lines.exec())
        return std::nullopt;
    QList<QSqlRecord> rows;
    while (lines.next())
        rows << lines.record();
    return toSend(rows, *masks, role, claimedHere, onlyClaimedHere);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

} // namespace

QString KitchenDocket::roleName(int role)
{
    return role == 1 ? QStringLiteral("Label") : QStringLiteral("Kitchen");
}

bool KitchenDocket::roleOff(int role)
{
    return settings->text(QLatin1Char('/') + roleName(role) + QStringLiteral("Printer/Mode")) ==
           QLatin1String("off");
}

KitchenDocket::Docket KitchenDocket::build(int invoice, int role, bool atOnce, const QList<int>& claimedHere)
{
    Docket docket;
    docket.atOnce = atOnce;
    // The claims below name this till; lines that a stopped till's docket
    // never sent are offered again first, to this docket (and the order's
    // next role's), not on one of their own.
    docket.failed = true; // until the lines are claimed
    if (!TillPresence::current().ensure())
        return docket;
    ClaimRecovery::recoverDocketLines(invoice, false);
    // Most orders have every line on a docket by the time they are billed:
    // none for this role takes no scratch table (a table made and dropped,
    // and on MySQL a handful of commits). Read without it, the lines may
    // change before the docket takes them, as they may after.
    const auto anyToSend = linesToSend(invoice, role, claimedHere);
    if (!anyToSend)
        return docket;
    docket.failed = false;
    if (anyToSend->isEmpty())
        return docket;
    docket.invoice = invoice;
    docket.role = role;
    docket.failed = true;
    if (!readHead(&docket))
        return docket;

    // The lines for this role, in order; a line without a department goes
    // with the last earlier line of this pass that had one. They are claimed
    // while the table is still held: one commit for the docket.
    QList<QSqlRecord> mine;
    const auto claimWanted = [&](const QList<QSqlRecord>& rows, QSqlQuery* failure) {
        const auto masks = printerMasks(failure);
        if (!masks)
            return ScratchLines::Step::Failed;
        QList<int> lines; // claimed by this docket
        for (const QSqlRecord& row : toSend(rows, *masks, role, claimedHere)) {
            const int line = SqlNumber::toInt(row.value(5));
            if (claimedHere.contains(line)) {
                mine << row;
                continue;
            }
            // Another till's docket may have taken the line since it was read.
            const std::optional<bool> taken = claim(invoice, line, failure);
            if (!taken)
                return ScratchLines::Step::Failed;
            if (*taken) {
                mine << row;
                lines << line;
            }
        }
        if (lines.isEmpty())
            return ScratchLines::Step::NothingWritten;
        if (!TillClaims::add(QString::fromLatin1(TillClaims::docket), invoice, lines, failure))
            return ScratchLines::Step::Failed;
        return ScratchLines::Step::Written;
    };
    const auto rows = ScratchLines::read(invoice, false, QLatin1String(lineColumns), claimWanted);
    if (!rows)
        return docket;
    docket.failed = false;

    docket.rows = mine;
    for (const QSqlRecord& row : std::as_const(mine))
        docket.lines << SqlNumber::toInt(row.value(5));
    if (docket.lines.isEmpty())
        return docket;
    docket.text = compose(docket);
    return docket;
}

bool KitchenDocket::readHead(Docket* docket)
{
    const auto head = SqlStatement::row(
        QStringLiteral("SELECT MyDate,SequenceNo,AccountNumber,Waiter FROM Invoice WHERE MyNumber=?"),
        {docket->invoice});
    if (!head)
        return false;
    if (head->isEmpty()) {
        qDebug("I Can't locate Invoice # %d", docket->invoice);
        return false;
    }
    const auto client = SqlStatement::scalar(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?"),
                                             {head->value(2)});
    if (!client)
        return false;
    docket->client = client->toString();
    docket->when = SqlDate::toDateTime(head->value(0));
    docket->sequence = SqlNumber::toInt(head->value(1));
    docket->waiter = head->value(3).toString();
    return true;
}

std::optional<KitchenDocket::Docket>
KitchenDocket::buildRepeat(int invoice, int role, const QList<int>& lines, const FirstSent& first)
{
    Docket docket;
    docket.atOnce = true;
    docket.repeat = first;
    // Claimed here already, and marked: nothing to take, so no scratch
    // table either. A line gone from the order (taken apart meanwhile) is
    // on no docket.
    const auto rows = linesToSend(invoice, role, lines, true);
    if (!rows)
        return std::nullopt;
    if (rows->isEmpty())
        return docket;
    docket.invoice = invoice;
    docket.role = role;
    if (!readHead(&docket))
        return std::nullopt;
    docket.rows = *rows;
    for (const QSqlRecord& row : docket.rows)
        docket.lines << SqlNumber::toInt(row.value(5));
    docket.text = compose(docket);
    return docket;
}

QString KitchenDocket::repeatMark(const FirstSent& first)
{
    const QDateTime since =
        QDateTime::fromString(first.since.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QString when = first.since;
    if (since.isValid())
        when = since.date() == QDate::currentDate() ? since.toString(QStringLiteral("hh:mm"))
                                                    : since.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    const QString sent = first.host.isEmpty() ? tr("first sent %1 by a till that stopped").arg(when)
                                              : tr("first sent %1 by %2").arg(when, first.host);
    return tr("POSSIBLE REPEAT") + QLatin1Char('\n') + sent;
}

KitchenDocket::Docket KitchenDocket::narrowed(const Docket& docket, const QList<int>& lines)
{
    Docket narrower = docket;
    narrower.text.clear();
    narrower.lines.clear();
    narrower.rows.clear();
    for (const QSqlRecord& row : docket.rows) {
        const int line = SqlNumber::toInt(row.value(5));
        if (!lines.contains(line))
            continue;
        narrower.rows << row;
        narrower.lines << line;
    }
    if (!narrower.lines.isEmpty())
        narrower.text = compose(narrower);
    return narrower;
}

QString KitchenDocket::compose(const Docket& docket)
{
    DocumentWriter writer;
    writer.open(QStringLiteral("head"));
    writer.add(QStringLiteral("type"), QStringLiteral("Kitchen"));
    // A docket of a press names the waiter who pressed; one the till sends
    // by itself (at the upkeep, under the waiter prompt, or for another
    // order than the screen's) names the order's own.
    writer.add(QStringLiteral("waiter"), quoted(docket.atOnce ? docket.waiter : utility->waiterName));
    writer.add(QStringLiteral("printer"), roleName(docket.role));
    writer.add(QStringLiteral("number"), QString::number(docket.invoice));
    writer.add(QStringLiteral("client"), DocumentText::keptAsText(quoted(docket.client)));
    DocumentDates::addInvoiceDates(writer, docket.when);
    DocumentDates::addPrintDates(writer);
    writer.add(QStringLiteral("sequence"), QString::number(docket.sequence));
    const QString previewKey = QLatin1Char('/') + roleName(docket.role) + QStringLiteral("Printer/Preview");
    if (docket.atOnce || settings->text(previewKey) != QLatin1String("ON"))
        writer.add(QStringLiteral("auto"), QStringLiteral("print"));
    // Where a cook reads first; the templates put it above the order's
    // number, on lines of its own (a first docket has none of it).
    if (docket.repeat)
        writer.add(QStringLiteral("repeat"), quoted(repeatMark(*docket.repeat) + QLatin1Char('\n')));
    writer.close();

    bool lastWasMain = true;
    for (const QSqlRecord& row : docket.rows) {
        const QString category = row.value(3).toString();
        const double quantity = SqlNumber::toDouble(row.value(0));
        const double price = SqlNumber::toDouble(row.value(7));
        const bool freeExtra = quantity == 1.0 && price == 0.0;
        const bool remark = category == QLatin1String("Remarks");
        const QString whole = remark || freeExtra ? QString() : wholeQuantity(quantity);
        const bool mainLine = !wholeQuantity(quantity).isEmpty() && !freeExtra && !remark;
        if (mainLine && !lastWasMain)
            writer.inlineElement(QStringLiteral("item"), {{QStringLiteral("quantity"), QString()},
                                                          {QStringLiteral("iquantity"), QString()},
                                                          {QStringLiteral("desription"), QString()}});
        lastWasMain = mainLine;

        writer.open(QStringLiteral("item"));
        writer.add(QStringLiteral("quantity"),
                   remark || freeExtra ? QString() : utility->formatNumber(quantity, 2));
        writer.add(QStringLiteral("iquantity"), whole);
        writer.add(QStringLiteral("uom"), remark ? QString() : quoted(row.value(2).toString()));
        writer.add(QStringLiteral("description"), quoted(row.value(1).toString()));
        writer.close();
    }

    writer.open(QStringLiteral("tail"));
    writer.add(QStringLiteral("cashier"), quoted(utility->currentUser));
    writer.close();
    const QString text = writer.finish();
    if (settings->text(SettingsKeys::Debug) == QLatin1String("ON"))
        qDebug("%s", qPrintable(text));
    return text;
}

std::optional<bool> KitchenDocket::claim(int invoice, int line, QSqlQuery* failure)
{
    SqlStatement take(
        QStringLiteral("UPDATE InvoiceItem SET Printed=1 WHERE MyNumber=? AND InvoiceNumber=? AND Printed=0"),
        {line, invoice});
    take.keepFailureIn(failure);
    if (!take.exec())
        return std::nullopt;
    if (take.rowsAffected() != 1)
        return false;
    // The archive keeps the same mark for a line of the same numbers.
    SqlStatement archive(
        QStringLiteral("UPDATE InvoiceItemArchive SET Printed=1 WHERE MyNumber=? AND InvoiceNumber=?"),
        {line, invoice});
    archive.keepFailureIn(failure);
    if (!archive.exec())
        return std::nullopt;
    return true;
}

namespace {

// A line's claim, handed toward the printer or not yet (an older release's
// name for the first among them).
QStringList docketKinds()
{
    return {QString::fromLatin1(TillClaims::docket), QString::fromLatin1(TillClaims::sendingDocket),
            QString::fromLatin1(TillClaims::printedDocket)};
}

} // namespace

bool KitchenDocket::recordIfClaimed(const Docket& docket, std::optional<QList<int>>* held)
{
    return ConflictRetry::run([&] {
        held->reset();
        QSqlQuery failure;
        TransactionGuard transaction;
        // A write first, as for a bill: the lines' rows are locked at once,
        // and a till handing them on waits for this transaction, then finds
        // them handed toward the printer.
        std::optional<int> recorded;
        std::optional<QList<int>> stillHeld;
        if (docket.repeat) {
            // Handed toward the printer already, and they stay so: their
            // Since tells when they were first.
            stillHeld = TillClaims::lockHeld(QString::fromLatin1(TillClaims::sendingDocket), docket.invoice,
                                             docket.lines, &failure);
            if (stillHeld)
                recorded = int(stillHeld->size());
        } else {
            recorded = TillClaims::turn(QString::fromLatin1(TillClaims::docket),
                                        QString::fromLatin1(TillClaims::sendingDocket), docket.invoice,
                                        docket.lines, &failure);
        }
        if (recorded && *recorded == docket.lines.size()) {
            if (!transaction.isActive() || transaction.commit())
                return true;
            transaction.rollback();
            SqlStatement::report(failure);
            return false;
        }
        transaction.rollback();
        if (!recorded) {
            SqlStatement::report(failure);
            return false;
        }
        // Some lines were handed on: the caller prints those still held here.
        *held = stillHeld
                    ? stillHeld
                    : TillClaims::held(QString::fromLatin1(TillClaims::docket), docket.invoice, docket.lines);
        return false;
    });
}

bool KitchenDocket::stillHanded(const Docket& docket, std::optional<QList<int>>* held)
{
    *held = TillClaims::held(QString::fromLatin1(TillClaims::sendingDocket), docket.invoice, docket.lines);
    return *held && (*held)->size() == docket.lines.size();
}

bool KitchenDocket::sent(int invoice, const QList<int>& lines)
{
    if (lines.isEmpty())
        return true;
    return TillClaims::remove(docketKinds(), invoice, lines).has_value();
}

bool KitchenDocket::giveBack(int invoice, const QList<int>& lines)
{
    // All in one transaction; a failure is shown once it is undone. Each
    // line's claim is ended on its own: a line is unmarked only when this
    // till's row on it was still there to remove. The tables are taken as
    // a till's save or posting takes them: holding the claims' table while
    // waiting for the lines' would close a circle with such a lock.
    return ConflictRetry::run([&] { return giveBackOnce(invoice, lines); });
}

bool KitchenDocket::giveBackOnce(int invoice, const QList<int>& lines)
{
    QSqlQuery failure;
    {
        LockedTransaction lock({QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"),
                                QStringLiteral("InvoiceItemArchive"),
                                QString::fromLatin1(TillClaims::table)});
        if (!lock.isActive()) {
            SqlStatement::report(lock.error());
            return false;
        }
        bool ok = true;
        for (int line : lines) {
            // A print that failed after its go-ahead takes its record back.
            const auto removed = TillClaims::remove(docketKinds(), invoice, {line}, &failure);
            ok = removed.has_value();
            if (!ok)
                break;
            if (*removed == 0)
                continue;
            for (const char* table : {"InvoiceItem", "InvoiceItemArchive"}) {
                SqlStatement unmark(QStringLiteral("UPDATE ") + QLatin1String(table) +
                                        QStringLiteral(" SET Printed=0 WHERE MyNumber=? AND InvoiceNumber=?"),
                                    {line, invoice});
                unmark.keepFailureIn(&failure);
                ok = ok && unmark.exec();
            }
            if (!ok)
                break;
        }
        if (ok && lock.commit())
            return true;
        if (ok) {
            SqlStatement::report(lock.error());
            return false;
        }
    }
    SqlStatement::report(failure);
    return false;
}
