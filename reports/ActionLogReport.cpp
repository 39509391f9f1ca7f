/*
 * Builds the action log report from the Actions table, newest first, and empties the log, leaving
 * one entry that records the clearing. build counts the rows first so progress has a total, writes
 * the document head and columns, then one item per row with its date, user, action, details and a
 * status code. It checks for cancellation every 200 rows.
 */
#include "reports/ActionLogReport.h"

#include "core/base/Globals.h"
#include "core/db/SqlDate.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"
#include "documents/DocumentWriter.h"
#include "reports/ReportFormat.h"
#include "till/Utility.h"

#include <QDateTime>
#include <QSqlDatabase>

namespace {

// Shadows the usual tr, so this file's texts are translated through ReportFormat::salesText.
QString tr(const char* text)
{
    return ReportFormat::salesText(text);
}

constexpr int StepEvery = 200;

} // namespace

BuiltReport ActionLogReport::build(const ReportProgress& progress)
{
    // A failed count fails the report before anything is written.
    const auto count = SqlStatement::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions"));
    if (!count)
        return BuiltReport::failed();
    const int total = SqlNumber::toInt(*count);
    if (!carryOn(progress, 0, total))
        return BuiltReport::cancelled();

    DocumentWriter document;
    ReportFormat::openHead(document, tr(" Actions Report"), 4, QStringLiteral("false"));
    ReportFormat::addColumns(document, {tr("Date"), tr("Who"), tr("Action"), tr("Details")});
    document.add(QStringLiteral("sorting"), QStringLiteral("false"));
    document.close();

    SqlStatement rows(
        QStringLiteral("SELECT MyDate, Who, Action, Info, Status FROM Actions ORDER BY id DESC"));
    // The progress dialog is up while the log is read.
    rows.readAcrossOtherStatements();
    if (!rows.exec())
        return BuiltReport::failed();
    int read = 0;
    while (rows.next()) {
        // The check runs before rows 0, 200, 400 and so on, so a cancel takes effect within 200
        // rows.
        if (read % StepEvery == 0 && !carryOn(progress, read, total))
            return BuiltReport::cancelled();
        ++read;
        // The day and the time are written apart: "d MMM yy  hh:mm:ss".
        const SqlDate::DayAndTime when = SqlDate::toDayAndTime(rows.value(0));
        // An invalid day leaves the date column empty rather than showing a time alone.
        const QString written = when.day.isValid()
                                    ? utility->locale.toString(when.day, QStringLiteral("d MMM yy")) +
                                          QStringLiteral("  ") +
                                          utility->locale.toString(when.time, QStringLiteral("hh:mm:ss"))
                                    : QString();
        document.open(QStringLiteral("item"));
        document.add(QStringLiteral("col0"), ReportFormat::fixed(written));
        document.add(QStringLiteral("col1"), ReportFormat::stored(rows.value(1)));
        document.add(QStringLiteral("col2"), ReportFormat::stored(rows.value(2)));
        document.add(QStringLiteral("col3"), ReportFormat::stored(rows.value(3)));
        // The status is written as a number string; toInt gives 0 for a code that is not a number.
        document.add(QStringLiteral("visual"), QString::number(ReportFormat::code(rows.value(4)).toInt()));
        document.close();
    }
    // An empty Actions table gives nothingFound rather than a document with only a head.
    if (read == 0)
        return BuiltReport::nothingFound();
    return BuiltReport::of(document.finish());
}

bool ActionLogReport::clear(const QString& who)
{
    TransactionGuard transaction;
    SqlStatement emptied(QStringLiteral("DELETE FROM Actions"));
    if (!emptied.exec())
        return false;
    // The count of deleted rows goes into the new entry: 1500 deleted rows give "1500 ENTRIES
    // REMOVED" in upper case.
    const int removed = emptied.rowsAffected();
    // Texts are upper-cased and cut to 255 characters, and the user to 64, before the insert.
    if (!SqlStatement::run(
            QStringLiteral("INSERT INTO Actions (MyDate, Action, Who, Info, Status) VALUES (?,?,?,?,?)"),
            {SqlDialect::dateTimeText(QDateTime::currentDateTime()),
             tr("Action Log Cleared").toUpper().left(255), who.toUpper().left(64),
             tr("%1 entries removed").arg(removed).toUpper().left(255), QStringLiteral("0")}))
        return false;
    // Delete and insert are committed together; a failed statement returns before the commit.
    return transaction.commit();
}
