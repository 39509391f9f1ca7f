#include "sales/orders/EditCopy.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"
#include "sales/orders/OrderLine.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QUuid>

namespace {

// The table name is spliced into each statement with %1; only the values are bound.
const QString kTable = QString::fromLatin1(EditCopy::table);

// So many rows to one INSERT: well inside every engine's limit of bound values.
constexpr int kRowsAStatement = 100;
// A row's Fields: a TEXT column, at most 64 KiB on MariaDB.
constexpr qsizetype kMaxFieldsBytes = 65535;

// Compact form keeps a row's Fields as short as the column allows.
QString fieldsText(const QJsonArray& fields)
{
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

std::optional<QJsonArray> fieldsOf(const QString& text)
{
    // Text over the limit, bad JSON or a non-array all give nullopt, which read treats as a broken
    // copy.
    if (text.size() > kMaxFieldsBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

bool insertRows(const QList<QVariantList>& rows)
{
    // 250 rows go out as three statements of 100, 100 and 50; a failing batch stops the loop, and
    // earlier batches are not undone here.
    for (qsizetype first = 0; first < rows.size(); first += kRowsAStatement) {
        const QList<QVariantList> part = rows.mid(first, kRowsAStatement);
        QStringList marks;
        QVariantList values;
        for (const QVariantList& row : part) {
            // Six marks per row, one for each listed column.
            marks << QStringLiteral("(?,?,?,?,?,?)");
            values << row;
        }
        if (!SqlStatement::run(
                QStringLiteral("INSERT INTO %1 (Till,Item,Line,Host,Since,Fields) VALUES ").arg(kTable) +
                    marks.join(QLatin1Char(',')),
                values))
            return false;
    }
    return true;
}

} // namespace

bool EditCopy::keep(int invoice, const Header& header, const QList<QStringList>& lines)
{
    const TillPresence& till = TillPresence::current();
    const QString since = SqlDialect::dateTimeText(QDateTime::currentDateTime());
    // Every row shares the token, host and one Since timestamp.
    const auto row = [&](int line, const QJsonArray& fields) {
        return QVariantList{till.token(), invoice, line, till.host(), since, fieldsText(fields)};
    };
    QList<QVariantList> rows;
    // Header of exactly five fields in this order; read rejects any other count.
    rows << row(0, QJsonArray{header.account, header.waiter, SqlNumber::rate(header.tax1),
                              SqlNumber::rate(header.tax2), header.date});
    for (qsizetype at = 0; at < lines.size(); ++at)
        rows << row(int(at) + 1, QJsonArray::fromStringList(lines.at(at)));
    // A copy this till left of the same number (a number SQLite hands out
    // again) is the copy of an order saved long since.
    return drop(invoice).has_value() && insertRows(rows);
}

std::optional<int> EditCopy::drop(int invoice, const QString& till, QSqlQuery* failure)
{
    // An empty till means this till's own token; the result is the count of rows deleted.
    SqlStatement remove(QStringLiteral("DELETE FROM %1 WHERE Till=? AND Item=?").arg(kTable),
                        {till.isEmpty() ? TillPresence::current().token() : till, invoice});
    if (failure)
        remove.keepFailureIn(failure);
    if (!remove.exec())
        return std::nullopt;
    return remove.rowsAffected();
}

std::optional<int> EditCopy::adopt(int invoice, const QString& fromTill)
{
    const TillPresence& till = TillPresence::current();
    // Moves the copy to this till with a new Host and Since; 0 rows means fromTill held no copy of
    // the invoice.
    SqlStatement move(
        QStringLiteral("UPDATE %1 SET Till=?,Host=?,Since=? WHERE Till=? AND Item=?").arg(kTable),
        {till.token(), till.host(), SqlDialect::dateTimeText(QDateTime::currentDateTime()), fromTill,
         invoice});
    if (!move.exec())
        return std::nullopt;
    return move.rowsAffected();
}

QList<EditCopy::Copy> EditCopy::ofStoppedTills(int invoice)
{
    // Only header rows are read, one per copy.
    QString text = QStringLiteral("SELECT DISTINCT Till,Item,Host FROM %1 WHERE Line=0").arg(kTable);
    QVariantList values;
    // An invoice of 0 or less lists copies of every invoice.
    if (invoice > 0) {
        text += QStringLiteral(" AND Item=?");
        values << invoice;
    }
    SqlStatement holders(text, values);
    // No table yet (no till has edited since the database was made): no copy.
    QSqlQuery ignored;
    holders.keepFailureIn(&ignored);
    QList<Copy> copies;
    if (!holders.exec())
        return copies;
    QList<std::tuple<QString, int, QString>> found;
    while (holders.next())
        found.append(
            {holders.value(0).toString(), SqlNumber::toInt(holders.value(1)), holders.value(2).toString()});
    const QString own = TillPresence::current().token();
    // Each till's state is asked for once, however many copies it holds.
    QHash<QString, bool> stopped;
    for (const auto& [till, item, host] : found) {
        // This till's own copies are never counted as left by a stopped till.
        if (till == own)
            continue;
        if (!stopped.contains(till))
            stopped.insert(till, TillPresence::isStopped(till));
        if (!stopped.value(till))
            continue;
        // A copy that does not read back is skipped with a warning and stays in the table.
        if (const std::optional<Copy> copy = read(till, item, host))
            copies << *copy;
        else
            qWarning("The copy of invoice %d that a stopped till was editing does not read back whole; "
                     "it is left in %s",
                     item, EditCopy::table);
    }
    return copies;
}

std::optional<EditCopy::Copy> EditCopy::ofThisTill(int invoice)
{
    const TillPresence& self = TillPresence::current();
    return read(self.token(), invoice, self.host());
}

std::optional<EditCopy::Copy> EditCopy::ofTill(const QString& till, int invoice, bool* failed,
                                               QSqlQuery* failure)
{
    // A copy's Host names the till that made it: this one, under any token.
    const TillPresence& self = TillPresence::current();
    // Host is always this till's host, whichever token is read.
    return read(till.isEmpty() ? self.token() : till, invoice, self.host(), failed, failure);
}

QString EditCopy::fateKey(const QString& till, int invoice)
{
    static const QUuid kFates(QStringLiteral("7d3f0a52-5be4-4c8e-9a41-0b6f2f1c9e07"));
    // A name-based UUID: the same till and invoice always give the same key.
    return QUuid::createUuidV5(kFates, QStringLiteral("%1/%2").arg(till).arg(invoice))
        .toString(QUuid::WithoutBraces);
}

std::optional<EditCopy::Copy> EditCopy::read(const QString& till, int invoice, const QString& host,
                                             bool* failed, QSqlQuery* failure)
{
    SqlStatement rows(
        QStringLiteral("SELECT Line,Fields FROM %1 WHERE Till=? AND Item=? ORDER BY Line").arg(kTable),
        {till, invoice});
    QSqlQuery quiet;
    // Only a caller that passes `failed` has the failure kept, in its `failure` or a local query,
    // and learns of it through *failed.
    if (failed)
        rows.keepFailureIn(failure ? failure : &quiet);
    if (!rows.exec()) {
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    Copy copy{till, host, invoice, {}, {}};
    int expected = 0;
    while (rows.next()) {
        const int line = SqlNumber::toInt(rows.value(0));
        const std::optional<QJsonArray> fields = fieldsOf(rows.value(1).toString());
        if (line != expected || !fields || line > MaxLines)
            return std::nullopt;
        ++expected;
        if (line == 0) {
            if (fields->size() != 5)
                return std::nullopt;
            copy.header = {fields->at(0).toInt(), fields->at(1).toString(),
                           SqlNumber::toDouble(fields->at(2).toString()),
                           SqlNumber::toDouble(fields->at(3).toString()), fields->at(4).toString()};
            continue;
        }
        if (fields->size() != OrderLine::ColumnCount)
            return std::nullopt;
        QStringList texts;
        // Every field of an order line must be a string.
        for (const QJsonValue& value : *fields) {
            if (!value.isString())
                return std::nullopt;
            texts << value.toString();
        }
        copy.lines << texts;
    }
    // No rows give nullopt, as a broken copy does; only a statement failure sets *failed.
    if (expected == 0)
        return std::nullopt;
    return copy;
}
