/*
 * Reads the bill reversals not yet posted and turns each into a REPLACE INTO Actions line, with
 * the reversal's columns carried in Info as Name=value pairs joined by ';'. layout() fixes both
 * the column order and each column's formatting. columns() and the SELECT list both come from
 * layout(), so a row's field index matches its layout index.
 */
#include "dayend/BackupReversals.h"

#include "core/db/BillReversals.h"
#include "core/db/Ledger.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "dayend/BackupText.h"

#include <QSqlRecord>

namespace {

// How a value is written into Info: whole numbers as integers, money and rates through SqlNumber's
// formatting, and text as it reads, trimmed.
enum class Kind
{
    Whole,
    Money,
    Rate,
    Text
};

struct Column
{
    const char* name;
    Kind kind;
};

const QList<Column>& layout()
{
    static const QList<Column> all = {
        {"InvoiceNumber", Kind::Whole}, {"AccountNumber", Kind::Whole}, {"MyDate", Kind::Text},
        {"Amount", Kind::Money},        {"Rounding", Kind::Money},      {"Cost", Kind::Money},
        {"Tax1Price", Kind::Money},     {"Tax2Price", Kind::Money},     {"BothPrice", Kind::Money},
        {"Tax1", Kind::Rate},           {"Tax2", Kind::Rate},           {"Status", Kind::Text},
        {"ChangeId", Kind::Text},
    };
    return all;
}

QString valueOf(const QSqlRecord& row, int index, Kind kind)
{
    const QVariant value = row.value(index);
    switch (kind) {
    case Kind::Whole:
        return QString::number(SqlNumber::toInt(value));
    case Kind::Money:
        return SqlNumber::money(SqlNumber::toDouble(value));
    case Kind::Rate:
        return SqlNumber::rate(SqlNumber::toDouble(value));
    case Kind::Text:
        break;
    }
    // Text, and any kind not handled above, is trimmed; a null value becomes an empty string.
    return value.isNull() ? QString() : BackupText::valueText(value).trimmed();
}

} // namespace

const QStringList& BackupReversals::columns()
{
    // Built once from layout(), in its order.
    static const QStringList names = [] {
        QStringList list;
        for (const Column& column : layout())
            list << QString::fromLatin1(column.name);
        return list;
    }();
    return names;
}

std::optional<QStringList> BackupReversals::lines(QSqlDatabase db, QSqlQuery* failure)
{
    // A database without the table yields no lines rather than a failure. The name is matched
    // without regard to case because engines report it differently.
    if (!db.tables().contains(QLatin1String(BillReversals::table), Qt::CaseInsensitive))
        return QStringList();
    QStringList selected = columns();
    if (!BillReversals::namesChanges(db))
        selected.last() = QStringLiteral("''"); // a table of an earlier release
    // Rows already posted are left out, and the lines come out in invoice-number order.
    SqlStatement select(QStringLiteral("SELECT %1 FROM %2 WHERE Status<>? ORDER BY InvoiceNumber")
                            .arg(selected.join(QLatin1Char(',')), QLatin1String(BillReversals::table)),
                        {QString::fromLatin1(Ledger::postedStatus)}, db);
    if (failure)
        select.keepFailureIn(failure);
    if (!select.exec())
        return std::nullopt;
    const QString prefix = BackupText::linePrefix(
        QStringLiteral("Actions"), {QStringLiteral("MyDate"), QStringLiteral("Action"), QStringLiteral("Who"),
                                    QStringLiteral("Info"), QStringLiteral("Status")});
    QStringList lines;
    while (select.next()) {
        const QSqlRecord row = select.query().record();
        QStringList pairs;
        // Reads field i for column i, which holds only because the SELECT list was built from
        // columns().
        for (int i = 0; i < layout().size(); ++i)
            pairs << columns().at(i) + QLatin1Char('=') + valueOf(row, i, layout().at(i).kind);
        // Field 2 is MyDate in layout(); it becomes the date of the Actions row. The third
        // argument of appendLiteral is true only when that date is empty.
        const QString takenBack = valueOf(row, 2, Kind::Text);
        QString line = prefix;
        BackupText::appendLiteral(line, takenBack, takenBack.isEmpty());
        // The remaining values in the prefix's column order: Action, Who, Info and a Status of
        // "0".
        for (const QString& value : {QString::fromLatin1(action), QString::fromLatin1(who),
                                     pairs.join(QLatin1Char(';')), QStringLiteral("0")}) {
            line += QLatin1Char(',');
            BackupText::appendLiteral(line, value, false);
        }
        lines << line + QStringLiteral(")\n");
    }
    return lines;
}
