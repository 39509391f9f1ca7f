/*
 * Builds, in one call of read(), a picture of the tills' screens. It reads the saved copies and
 * the sale claims, checks them against the Invoice and Personel tables, and keeps four results:
 * the copies whose invoice is missing from the tables, the sorted invoices to name in the action
 * log, the stock per item code the kept copies' lines hold, and the first free InvoiceItem key.
 * Each step returns false on a failed statement or a failed endRead, so the results are meant for
 * use only after read() returned true. linesAfter() turns that state into REPLACE INTO lines
 * through BackupText and changes no member, so repeated calls give the same lines.
 */
#include "dayend/BackupScreenOrders.h"

#include "core/db/RestoredSales.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillClaims.h"
#include "dayend/BackupText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace {

// As the sales side keeps them: the copies' table, and the line of a bill
// claim that makes its invoice a cash sale.
const char* const kCopies = "tilledits";
// Matched against the Line column of bill claims only; keptSale claims match on Kind alone.
constexpr int kCashSaleClaimLine = 1;
// The tills' own bounds on a copy.
constexpr int kMaxCopyLines = 5000;
// Compared with the length of the Fields text in QChars, before it is encoded to UTF-8 for
// parsing.
constexpr qsizetype kMaxFieldsBytes = 65535;
// Invoices whose status one statement reads: within the placeholders every
// engine takes.
constexpr qsizetype kInvoicesPerRead = 500;

std::optional<QStringList> textsOf(const QString& fields, qsizetype count)
{
    if (fields.size() > kMaxFieldsBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(fields.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != count)
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue& value : document.array()) {
        if (value.isDouble())
            texts << QString::number(qint64(value.toDouble()));
        else if (value.isString())
            texts << value.toString();
        else
            return std::nullopt;
    }
    return texts;
}

// Copy texts are never written as NULL: isNull is always false here.
QString literal(const QString& text)
{
    return BackupText::literal(text, false);
}

} // namespace

// The time is taken once, here, so every cash-sale line this object writes carries the same time.
BackupScreenOrders::BackupScreenOrders(QSqlDatabase db, std::function<bool()> endRead)
    : m_db(db), m_endRead(std::move(endRead)), m_when(SqlDialect::dateTimeText(QDateTime::currentDateTime()))
{
}

// Built on first call. Its order is the order of a copy line's JSON entries, and of the
// InvoiceItem columns itemLines writes after the two keys. takeStock finds Code and Category by
// their place in it.
const QStringList& BackupScreenOrders::lineColumns()
{
    static const QStringList columns = {
        QStringLiteral("Quantity"),      QStringLiteral("Description"), QStringLiteral("Discount"),
        QStringLiteral("Price"),         QStringLiteral("Category"),    QStringLiteral("Code"),
        QStringLiteral("UnitOfMeasure"), QStringLiteral("MyDate"),      QStringLiteral("Tax1"),
        QStringLiteral("Tax2"),          QStringLiteral("SerialNo"),    QStringLiteral("SP"),
        QStringLiteral("Department"),    QStringLiteral("Cost"),        QStringLiteral("Returnable"),
        QStringLiteral("DTR"),           QStringLiteral("Printed"),     QStringLiteral("CashUp")};
    return columns;
}

// Looks in the list read() takes at its start, so it answers only once read() has begun; names
// match without regard to case.
bool BackupScreenOrders::hasTable(const char* table) const
{
    return m_tables.contains(QLatin1String(table), Qt::CaseInsensitive);
}

// m_tables is refreshed on each call, but the copies, sales, stock and line key are only ever
// added to, so read() is meant to run once per object.
bool BackupScreenOrders::read(QSqlQuery* failure)
{
    m_tables = m_db.tables();
    QList<int> claimed;
    if (!readCopies(failure) || !readClaimedSales(&claimed, failure))
        return false;
    // The invoices of both read together: one table, one read. A copy whose
    // invoice stands in the table is one left from an order saved long
    // since (its number handed out again); a claimed sale is open while its
    // invoice is.
    QList<int> invoices = claimed;
    for (const Copy& copy : std::as_const(m_copies))
        invoices << copy.invoice;
    QHash<int, QString> statuses;
    if (!readStatuses(invoices, &statuses, failure))
        return false;
    // A copy whose invoice has a row at all, whatever its status, is dropped; only copies of
    // invoices missing from Invoice stay.
    m_copies.removeIf([&statuses](const Copy& copy) { return statuses.contains(copy.invoice); });
    QSet<int> sales;
    // A claimed sale counts only while its invoice's trimmed status is exactly "P". A claimed
    // invoice missing from the table gives an empty status and is skipped.
    for (int invoice : std::as_const(claimed)) {
        if (statuses.value(invoice) == QLatin1String("P"))
            sales.insert(invoice);
    }
    // A kept copy is also a cash sale when its account, header text 0, equals a Personel cash
    // account written as a decimal number, e.g. "1002" against a CashAcc of 1002. The read is
    // skipped when no copy is kept.
    if (!m_copies.isEmpty()) {
        QSet<QString> accounts;
        if (!readCashAccounts(&accounts, failure))
            return false;
        for (const Copy& copy : std::as_const(m_copies)) {
            if (accounts.contains(copy.header.at(0)))
                sales.insert(copy.invoice);
        }
    }
    // The set has already merged an invoice that is both claimed and copied. Sorting puts the
    // Actions lines in ascending invoice order.
    m_openCashSales = sales.values();
    std::sort(m_openCashSales.begin(), m_openCashSales.end());
    // Runs after the drop above, so only kept copies take stock.
    takeStock();
    return readNextLineKey(failure);
}

bool BackupScreenOrders::readCopies(QSqlQuery* failure)
{
    if (!hasTable(kCopies))
        return true;
    SqlStatement rows(QStringLiteral("SELECT Item,Line,Fields,Till FROM %1 ORDER BY Item,Till,Line")
                          .arg(QLatin1String(kCopies)),
                      {}, m_db);
    rows.keepFailureIn(failure);
    if (!rows.exec())
        return false;
    QSet<int> seen;
    Copy copy;
    QString till;
    bool whole = false;
    const auto finish = [&] {
        // Invoice 0 is never kept; this also covers the empty copy the loop starts with.
        if (copy.invoice == 0)
            return;
        // Only the first group of an invoice can be kept. A later group from another till is
        // warned about and dropped, even when the first one was dropped too.
        if (!whole || copy.header.isEmpty() || seen.contains(copy.invoice))
            qWarning("The copy of invoice %d on a till's screen does not read back whole; the backup leaves "
                     "it out",
                     copy.invoice);
        else
            m_copies << copy;
        seen.insert(copy.invoice);
    };
    while (rows.next()) {
        const int invoice = SqlNumber::toInt(rows.value(0));
        const int line = SqlNumber::toInt(rows.value(1));
        // A new invoice or a new till starts a new group, which is whole until a row proves
        // otherwise.
        if (invoice != copy.invoice || rows.value(3).toString() != till) {
            finish();
            copy = Copy{invoice, {}, {}};
            till = rows.value(3).toString();
            whole = true;
        }
        // Once a group is not whole, its remaining rows are skipped.
        if (!whole)
            continue;
        const std::optional<QStringList> texts =
            textsOf(rows.value(2).toString(), line == 0 ? 5 : lineColumns().size());
        // Each row's Line must be the next one due: 0 while there is no header, then 1, 2 and so
        // on. After a header and two lines, only 3 passes. A row of 1 before any header fails, as
        // does anything above 5000.
        whole = texts && line == copy.lines.size() + (copy.header.isEmpty() ? 0 : 1) && line <= kMaxCopyLines;
        if (!whole)
            continue;
        if (line == 0)
            copy.header = *texts;
        else
            copy.lines << *texts;
    }
    finish();
    // endRead runs only after the whole table has been read.
    return readEnded();
}

bool BackupScreenOrders::readClaimedSales(QList<int>* claimed, QSqlQuery* failure)
{
    // Without the claims table there are no claims, and the read succeeds.
    if (!hasTable(TillClaims::table))
        return true;
    SqlStatement rows(QStringLiteral("SELECT DISTINCT Item FROM %1 WHERE (Kind=? AND Line=?) OR Kind=?")
                          .arg(QLatin1String(TillClaims::table)),
                      {QString::fromLatin1(TillClaims::bill), kCashSaleClaimLine,
                       QString::fromLatin1(TillClaims::keptSale)},
                      m_db);
    rows.keepFailureIn(failure);
    if (!rows.exec())
        return false;
    while (rows.next())
        *claimed << SqlNumber::toInt(rows.value(0));
    return readEnded();
}

bool BackupScreenOrders::readStatuses(const QList<int>& invoices, QHash<int, QString>* statuses,
                                      QSqlQuery* failure)
{
    // Reads in chunks of 500 placeholders, e.g. 1201 invoices take statements of 500, 500 and 201,
    // each ended by endRead before the next. An empty list runs no statement and succeeds.
    for (qsizetype first = 0; first < invoices.size(); first += kInvoicesPerRead) {
        QVariantList some;
        for (qsizetype i = first; i < std::min(first + kInvoicesPerRead, invoices.size()); ++i)
            some << invoices.at(i);
        SqlStatement rows(QStringLiteral("SELECT MyNumber,Status FROM Invoice WHERE MyNumber IN (%1)")
                              .arg(QStringList(some.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                          some, m_db);
        rows.keepFailureIn(failure);
        if (!rows.exec())
            return false;
        while (rows.next())
            statuses->insert(SqlNumber::toInt(rows.value(0)), rows.value(1).toString().trimmed());
        if (!readEnded())
            return false;
    }
    return true;
}

bool BackupScreenOrders::readCashAccounts(QSet<QString>* accounts, QSqlQuery* failure)
{
    SqlStatement cash(QStringLiteral("SELECT DISTINCT CashAcc FROM Personel"), {}, m_db);
    cash.keepFailureIn(failure);
    if (!cash.exec())
        return false;
    while (cash.next())
        accounts->insert(QString::number(SqlNumber::toInt(cash.value(0))));
    return readEnded();
}

void BackupScreenOrders::takeStock()
{
    // Sums Quantity, column 0, per item code over every line of every kept copy; only lines whose
    // Category is exactly "Inventory" and whose Code is not empty count.
    for (const Copy& kept : std::as_const(m_copies)) {
        for (const QStringList& line : kept.lines) {
            const QString code = line.at(lineColumns().indexOf(QLatin1String("Code")));
            if (line.at(lineColumns().indexOf(QLatin1String("Category"))) == QLatin1String("Inventory") &&
                !code.isEmpty())
                m_stockTaken[code] += SqlNumber::toDouble(line.at(0));
        }
    }
}

bool BackupScreenOrders::readNextLineKey(QSqlQuery* failure)
{
    // Without kept copies, no InvoiceItem lines are written and no key is needed.
    if (m_copies.isEmpty())
        return true;
    // Above every line's key, archived ones too: a line of the copy is a
    // new row, never one that stands.
    for (const char* table : {"InvoiceItem", "InvoiceItemArchive"}) {
        std::optional<QSqlRecord> highest;
        if (!SqlStatement::firstRow(QStringLiteral("SELECT MAX(MyNumber) FROM %1").arg(QLatin1String(table)),
                                    {}, &highest, failure, m_db) ||
            !readEnded())
            return false;
        // A table with no rows gives a NULL maximum and leaves the key alone. With maxima 900 and
        // 1200, the key becomes 1201; with both tables empty, it stays 1.
        if (highest && !highest->isEmpty() && !highest->value(0).isNull())
            m_nextLineKey = std::max(m_nextLineKey, SqlNumber::toInt(highest->value(0)) + 1);
    }
    return true;
}

// Table names match exactly, with case; any other table gets no lines.
QStringList BackupScreenOrders::linesAfter(const QString& table, qint64 highestActionKey) const
{
    QStringList lines;
    if (table == QLatin1String("Invoice")) {
        for (const Copy& copy : m_copies)
            lines << invoiceLine(copy);
    } else if (table == QLatin1String("InvoiceItem")) {
        // A local copy of the key, so each call numbers from the same start.
        int nextKey = m_nextLineKey;
        for (const Copy& copy : m_copies)
            lines << itemLines(copy, &nextKey);
    } else if (table == QLatin1String("Actions")) {
        lines << cashSaleLines(highestActionKey);
    }
    return lines;
}

// Header texts map to columns as 4 to MyDate, 0 to AccountNumber, 2 and 3 to Tax1 and Tax2, and 1
// to Waiter.
QString BackupScreenOrders::invoiceLine(const Copy& copy) const
{
    // An order on a screen is open ('P'), whatever it was before.
    return BackupText::line(QStringLiteral("Invoice"),
                            {QStringLiteral("MyDate"), QStringLiteral("AccountNumber"),
                             QStringLiteral("Status"), QStringLiteral("MyNumber"), QStringLiteral("Tax1"),
                             QStringLiteral("Tax2"), QStringLiteral("Waiter")},
                            {literal(copy.header.at(4)), literal(copy.header.at(0)),
                             literal(QStringLiteral("P")), literal(QString::number(copy.invoice)),
                             literal(copy.header.at(2)), literal(copy.header.at(3)),
                             literal(copy.header.at(1))});
}

// The key goes on across copies: from 1201, a copy of two lines and one of three take 1201 to
// 1205.
QStringList BackupScreenOrders::itemLines(const Copy& copy, int* nextKey) const
{
    const QStringList columns =
        QStringList{QStringLiteral("MyNumber"), QStringLiteral("InvoiceNumber")} + lineColumns();
    QStringList lines;
    for (const QStringList& texts : copy.lines) {
        QStringList literals = {literal(QString::number((*nextKey)++)),
                                literal(QString::number(copy.invoice))};
        for (const QString& text : texts)
            literals << literal(text);
        lines << BackupText::line(QStringLiteral("InvoiceItem"), columns, literals);
    }
    return lines;
}

// Keys follow the file's highest: with 40 and three open sales, the lines take 41, 42 and 43.
QStringList BackupScreenOrders::cashSaleLines(qint64 highestActionKey) const
{
    QStringList lines;
    qint64 key = highestActionKey;
    for (int invoice : m_openCashSales)
        lines << BackupText::line(QStringLiteral("Actions"),
                                  {QStringLiteral("id"), QStringLiteral("MyDate"), QStringLiteral("Action"),
                                   QStringLiteral("Who"), QStringLiteral("Info"), QStringLiteral("Status")},
                                  {literal(QString::number(++key)), literal(m_when),
                                   literal(QString::fromLatin1(RestoredSales::action)),
                                   literal(QString::fromLatin1(RestoredSales::who)),
                                   literal(RestoredSales::infoOf(invoice)), literal(QStringLiteral("0"))});
    return lines;
}
