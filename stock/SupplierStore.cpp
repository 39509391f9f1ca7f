/*
 * Runs the supplier manager's statements on the Supply table through SqlStatement. list reads the
 * nine columns in Record order, sorted by company. add and update first pass the record through
 * storedForm, which upper-cases each field and escapes line breaks on SQLite, then bind empty
 * texts as ''. update and remove find rows by the company text through the dialect's
 * exact-equality clause, binding the given text unchanged. tooLong measures a stored record
 * against Widths, which keeps the column widths in the same field order as Record.
 */
#include "stock/SupplierStore.h"

#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"

#include <QVariantList>

namespace {

// Column widths in Record order.
constexpr int Widths[] = {255, 64, 64, 64, 64, 64, 255, 255, 255};

// A NULL column yields a null QString; any other value yields its string form.
QString text(const QVariant& stored)
{
    return stored.isNull() ? QString() : stored.toString();
}

// An empty text is bound as '' (the columns want no NULL).
QVariant bound(const QString& value)
{
    // isEmpty is also true for a null QString, so a field left at its default binds as '' too.
    return value.isEmpty() ? QStringLiteral("") : value;
}

} // namespace

// Gives nullopt only when the query fails; an empty table gives an empty list. Value indexes 0 to
// 8 follow the SELECT, whose column order matches Record's fields.
std::optional<QList<SupplierStore::Record>> SupplierStore::list()
{
    SqlStatement q(QStringLiteral("SELECT Company, Contact, Email, Tel, Fax, Cell, Notes, PostalAddr, "
                                  "PhysicalAddr FROM Supply ORDER BY Company"));
    if (!q.exec())
        return std::nullopt;
    QList<Record> records;
    while (q.next())
        records << Record{text(q.value(0)), text(q.value(1)), text(q.value(2)),
                          text(q.value(3)), text(q.value(4)), text(q.value(5)),
                          text(q.value(6)), text(q.value(7)), text(q.value(8))};
    return records;
}

SupplierStore::Record SupplierStore::storedForm(const Record& record)
{
    // The engine is checked on every call, so the stored form follows whichever database is open
    // at the time.
    const bool escapedBreaks = SqlDialect::fromDatabase().isSqlite();
    const auto stored = [escapedBreaks](QString value) {
        value = value.toUpper();
        if (escapedBreaks)
            value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        return value;
    };
    return Record{stored(record.company), stored(record.contact), stored(record.email),
                  stored(record.phone),   stored(record.fax),     stored(record.cell),
                  stored(record.notes),   stored(record.postal),  stored(record.physical)};
}

int SupplierStore::width(int field)
{
    // An index outside 0 to 8 gives 0 rather than reading past the table.
    return field >= 0 && field < int(std::size(Widths)) ? Widths[field] : 0;
}

int SupplierStore::tooLong(const Record& stored)
{
    const QString* fields[] = {&stored.company, &stored.contact, &stored.email,  &stored.phone,   &stored.fax,
                               &stored.cell,    &stored.notes,   &stored.postal, &stored.physical};
    for (int field = 0; field < int(std::size(fields)); ++field) {
        // This must be given the stored form, because escaping can push a field over its width. On
        // SQLite a 254-character note holding two breaks is stored as 256 characters, and 6, the
        // notes index, is returned. Only the first field that does not fit is reported.
        if (fields[field]->size() > Widths[field])
            return field;
    }
    return -1;
}

bool SupplierStore::add(const Record& record)
{
    const Record r = storedForm(record);
    // The INSERT lists postal, physical and notes last, unlike Record, so the bindings follow the
    // statement's order and not the struct's.
    return SqlStatement::run(QStringLiteral("INSERT INTO Supply (Company, Contact, Email, Tel, Fax, Cell, "
                                            "PostalAddr, PhysicalAddr, Notes) VALUES (?,?,?,?,?,?,?,?,?)"),
                             {bound(r.company), bound(r.contact), bound(r.email), bound(r.phone),
                              bound(r.fax), bound(r.cell), bound(r.postal), bound(r.physical),
                              bound(r.notes)});
}

// The new values may change the company itself. The match uses `company` as passed, without
// storedForm, so the caller should pass the text as list returned it.
bool SupplierStore::update(const QString& company, const Record& record)
{
    const Record r = storedForm(record);
    const SqlDialect dialect = SqlDialect::fromDatabase();
    return SqlStatement::run(QStringLiteral("UPDATE Supply SET Company=?, Contact=?, Email=?, Tel=?, Fax=?, "
                                            "Cell=?, PostalAddr=?, PhysicalAddr=?, Notes=? WHERE ") +
                                 dialect.equalsExactly(QStringLiteral("Company")),
                             {bound(r.company), bound(r.contact), bound(r.email), bound(r.phone),
                              bound(r.fax), bound(r.cell), bound(r.postal), bound(r.physical), bound(r.notes),
                              bound(company)});
}

bool SupplierStore::remove(const QString& company)
{
    const SqlDialect dialect = SqlDialect::fromDatabase();
    return SqlStatement::run(
        dialect.deleteOne(QStringLiteral("Supply"), dialect.equalsExactly(QStringLiteral("Company"))),
        {bound(company)});
}
