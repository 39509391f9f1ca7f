/*
 * Reads and writes the touch-button row of one code in the Images table, using single bound
 * statements. store first counts the rows for the code, then either inserts a new row or updates
 * the label, and updates the picture only when one is given. move deletes whatever row sits under
 * the new code before renaming, and leaves a code moved onto itself alone.
 */
#include "catalogue/TouchImages.h"

#include "catalogue/StoredText.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

std::optional<TouchImages::Row> TouchImages::read(const QString& code)
{
    SqlStatement q(QStringLiteral("SELECT Label, Image FROM Images WHERE Code=?"), {code});
    if (!q.exec())
        return std::nullopt;
    Row row;
    // A row whose Label is NULL reads as not found, just like no row at all.
    if (q.next() && !q.value(0).isNull()) {
        row.found = true;
        row.label = q.value(0).toString();
        row.picture = q.value(1).toByteArray();
    }
    return row;
}

bool TouchImages::store(const QString& code, const QString& label, const std::optional<QByteArray>& picture)
{
    const std::optional<QVariant> count =
        SqlStatement::scalar(QStringLiteral("SELECT COUNT(*) FROM Images WHERE Code=?"), {code});
    if (!count)
        return false;
    const QVariant upperLabel = StoredText::upper(label, 64);
    // A missing row is inserted with an empty picture when none is given.
    if (SqlNumber::toInt(*count) == 0)
        return SqlStatement::run(QStringLiteral("INSERT INTO Images (Code, Label, Image) VALUES (?,?,?)"),
                                 {code, upperLabel, StoredText::picture(picture.value_or(QByteArray()))});
    if (picture)
        return SqlStatement::run(QStringLiteral("UPDATE Images SET Label=?, Image=? WHERE Code=?"),
                                 {upperLabel, StoredText::picture(*picture), code});
    return SqlStatement::run(QStringLiteral("UPDATE Images SET Label=? WHERE Code=?"), {upperLabel, code});
}

bool TouchImages::remove(const QString& code)
{
    return SqlStatement::run(QStringLiteral("DELETE FROM Images WHERE Code=?"), {code});
}

bool TouchImages::move(const QString& oldCode, const QString& newCode)
{
    if (oldCode == newCode)
        return true;
    // The target row is removed first, so the rename cannot leave two rows under newCode.
    return remove(newCode) &&
           SqlStatement::run(QStringLiteral("UPDATE Images SET Code=? WHERE Code=?"), {newCode, oldCode});
}

QString TouchImages::compositionKey(int code)
{
    return QString::number(code) + QStringLiteral(".CMP");
}
