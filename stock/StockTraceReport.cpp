/*
 * Builds the stock-received report. run asks for a month and reads that month's StockTrace rows
 * through receipts. For each receipt it reads the StockTraceItem rows through lines, turns both
 * into a document and hands it to the shared document printer. A failed query ends run at once,
 * and a month without receipts ends it with a message.
 */
#include "stock/StockTraceReport.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/SqlDate.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/widgets/DateDialog.h"
#include "documents/DocPrint.h"
#include "documents/DocumentWriter.h"
#include "stock/StockDocumentText.h"
#include "till/Utility.h"

#include <QApplication>

namespace {

using Text = StockDocumentText;

// Band colours that alternate each time the supplier changes, so each supplier's group stands
// apart from the next.
const QString kFirstBand = QStringLiteral("#e0e8f8");
const QString kSecondBand = QStringLiteral("#98bff0");

QDate pickMonth()
{
    DateDialog picker;
    picker.setWindowTitle(Text::tr("Report For ..."));
    // Whatever the dialog's outcome, its date is used; only its year and month matter to receipts.
    picker.exec();
    return picker.date();
}

} // namespace

void StockTraceReport::run()
{
    // Logged before the month is asked for, so even a report that finds nothing is logged.
    utility->logAction(Text::tr("Stock Trace"), Text::tr("Report"), QString(), '0');
    const QDate month = pickMonth();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QList<Receipt>> found = receipts(month);
    if (!found)
        return; // the error report has restored the cursor
    if (found->isEmpty()) {
        MessageBox::information(mainWidget(), Text::tr("Brovanel - Stock Trace Report"),
                                Text::tr("No Stock Received for the specified period."));
        QApplication::restoreOverrideCursor();
        return;
    }
    // The override cursor is restored once, after the first document is loaded; override cursors
    // stack, so each set needs exactly one restore.
    bool cursorShown = true;
    for (const Receipt& receipt : *found) {
        const std::optional<QList<Line>> receiptLines = lines(receipt.number);
        // A failed lines query stops the report, and later receipts are not shown.
        if (!receiptLines)
            return;
        utility->docPrint->loadDocument(document(receipt, *receiptLines, QDateTime::currentDateTime()));
        if (cursorShown) {
            QApplication::restoreOverrideCursor();
            cursorShown = false;
        }
        utility->docPrint->run(false);
    }
}

std::optional<QList<StockTraceReport::Receipt>> StockTraceReport::receipts(const QDate& day)
{
    // The range runs from the 1st of the month to its last day: a day in February of a leap year
    // gives the 1st to the 29th.
    const QDate first(day.year(), day.month(), 1);
    SqlStatement q(QStringLiteral("SELECT MyDate, MyNumber, SP, Notes FROM StockTrace WHERE ") +
                       SqlDialect::dateRange(QStringLiteral("MyDate")) +
                       QStringLiteral(" ORDER BY MyDate, MyNumber"),
                   {SqlDialect::rangeStart(first), SqlDialect::rangeEnd(first.addMonths(1).addDays(-1))});
    if (!q.exec())
        return std::nullopt;
    QList<Receipt> found;
    while (q.next())
        found << Receipt{SqlDate::toDateTime(q.value(0)).date(), SqlNumber::toInt(q.value(1)),
                         q.value(2).toString(), q.value(3).toString()};
    return found;
}

std::optional<QList<StockTraceReport::Line>> StockTraceReport::lines(int receipt)
{
    // Lines come back in id order, and document starts a new supplier heading at each change of
    // supplier, so one supplier's lines split by another's get a second heading.
    SqlStatement q(QStringLiteral("SELECT Quantity, UnitOfMeasure, Description, Supplier, Adjustment FROM "
                                  "StockTraceItem WHERE TraceNumber=? ORDER BY id"),
                   {receipt});
    if (!q.exec())
        return std::nullopt;
    QList<Line> found;
    while (q.next()) {
        Line line;
        line.quantity = SqlNumber::toDouble(q.value(0));
        line.unit = q.value(1).toString();
        line.description = q.value(2).toString();
        line.supplier = q.value(3).toString();
        // Only Y marks an adjustment, matching what StockReceipt stores.
        line.adjustment = q.value(4).toString() == QLatin1String("Y");
        found << line;
    }
    return found;
}

QString StockTraceReport::document(const Receipt& receipt, const QList<Line>& lines, const QDateTime& builtAt)
{
    DocumentWriter writer;
    writer.open(QStringLiteral("head"));
    writer.add(QStringLiteral("type"), QStringLiteral("stock"));
    writer.add(QStringLiteral("printer"), QStringLiteral("Mail"));
    writer.add(QStringLiteral("date"), Text::quoted(receipt.date.toString(QStringLiteral("yyyy-MM-dd"))));
    writer.add(QStringLiteral("sp"), Text::kept(receipt.initials));
    writer.add(QStringLiteral("notes"), Text::kept(receipt.notes));
    writer.add(QStringLiteral("auto"), QStringLiteral("no"));
    // The time and date formats pass through tr, so a translation can change them.
    writer.add(QStringLiteral("printtime"), Text::quoted(builtAt.time().toString(Text::tr("hh:mm:ss"))));
    writer.add(QStringLiteral("printdate"), Text::quoted(builtAt.date().toString(Text::tr("yyyy-MM-dd"))));
    writer.close();

    const auto item = [&writer](const QString& quantity, const QString& unit, const QString& description,
                                const QString& band) {
        writer.open(QStringLiteral("item"));
        writer.add(QStringLiteral("quantity"), quantity);
        writer.add(QStringLiteral("uom"), unit);
        writer.add(QStringLiteral("description"), description);
        writer.add(QStringLiteral("bgcolor"), band);
        writer.close();
    };
    // Each heading flips the band first, so starting from kFirstBand, suppliers A, A, B, A give
    // the bands second, second, first, second, with three headings.
    QString supplier;
    QString band = kFirstBand;
    for (const Line& line : lines) {
        if (line.supplier != supplier) {
            band = band == kFirstBand ? kSecondBand : kFirstBand;
            // A heading is an item with no quantity or unit and the supplier as its description.
            item(QString(), QString(), Text::kept(line.supplier), band);
            supplier = line.supplier;
        }
        // An adjustment's description is the quoted marker, a space, then the stored description.
        const QString description = line.adjustment ? Text::quoted(Text::tr("** Level Adjustment ** ")) +
                                                          QLatin1Char(' ') + Text::kept(line.description)
                                                    : Text::kept(line.description);
        item(utility->formatNumber(line.quantity, 2), Text::kept(line.unit), description, band);
    }
    return writer.finish();
}
