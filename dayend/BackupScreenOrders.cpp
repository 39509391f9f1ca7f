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
constexpr int kCashSaleClaimLine = 1;
// The tills' own bounds on a copy.
constexpr int kMaxCopyLines = 5000;
constexpr qsizetype kMaxFieldsBytes = 65535;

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

QString literal(const QString& text)
{
    return BackupText::literal(text, false);
}

} // namespace

BackupScreenOrders::BackupScreenOrders(QSqlDatabase db)
    : m_db(db), m_when(SqlDialect::dateTimeText(QDateTime::currentDateTime()))
{
}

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

bool BackupScreenOrders::hasTable(const char* table) const
{
    return m_tables.contains(QLatin1String(table), Qt::CaseInsensitive);
}

bool BackupScreenOrders::read(QSqlQuery* failure)
{
    m_tables = m_db.tables();
    return readCopies(failure) && readOpenCashSales(failure) && readNextLineKey(failure);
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
        if (copy.invoice == 0)
            return;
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
        if (invoice != copy.invoice || rows.value(3).toString() != till) {
            finish();
            copy = Copy{invoice, {}, {}};
            till = rows.value(3).toString();
            whole = true;
        }
        if (!whole)
            continue;
        const std::optional<QStringList> texts =
            textsOf(rows.value(2).toString(), line == 0 ? 5 : lineColumns().size());
        whole = texts && line == copy.lines.size() + (copy.header.isEmpty() ? 0 : 1) && line <= kMaxCopyLines;
        if (!whole)
            continue;
        if (line == 0)
            copy.header = *texts;
        else
            copy.lines << *texts;
    }
    finish();
    // A copy whose invoice stands in the table is one left from an order
    // saved long since (its number handed out again).
    QList<Copy> held;
    for (const Copy& kept : std::as_const(m_copies)) {
        std::optional<QSqlRecord> count;
        if (!SqlStatement::firstRow(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=?"),
                                    {kept.invoice}, &count, failure, m_db))
            return false;
        if (count && !count->isEmpty() && SqlNumber::toInt(count->value(0)) == 0)
            held << kept;
    }
    m_copies = held;
    for (const Copy& kept : std::as_const(m_copies)) {
        for (const QStringList& line : kept.lines) {
            const QString code = line.at(lineColumns().indexOf(QLatin1String("Code")));
            if (line.at(lineColumns().indexOf(QLatin1String("Category"))) == QLatin1String("Inventory") &&
                !code.isEmpty())
                m_stockTaken[code] += SqlNumber::toDouble(line.at(0));
        }
    }
    return true;
}

bool BackupScreenOrders::readOpenCashSales(QSqlQuery* failure)
{
    QSet<int> sales;
    if (hasTable(TillClaims::table)) {
        SqlStatement claimed(
            QStringLiteral("SELECT DISTINCT c.Item FROM %1 c, Invoice i WHERE ((c.Kind=? AND c.Line=?) OR "
                           "c.Kind=?) AND i.MyNumber=c.Item AND i.Status='P'")
                .arg(QLatin1String(TillClaims::table)),
            {QString::fromLatin1(TillClaims::bill), kCashSaleClaimLine,
             QString::fromLatin1(TillClaims::keptSale)},
            m_db);
        claimed.keepFailureIn(failure);
        if (!claimed.exec())
            return false;
        while (claimed.next())
            sales.insert(SqlNumber::toInt(claimed.value(0)));
    }
    if (!m_copies.isEmpty()) {
        SqlStatement cash(QStringLiteral("SELECT DISTINCT CashAcc FROM Personel"), {}, m_db);
        cash.keepFailureIn(failure);
        if (!cash.exec())
            return false;
        QSet<QString> accounts;
        while (cash.next())
            accounts.insert(QString::number(SqlNumber::toInt(cash.value(0))));
        for (const Copy& copy : std::as_const(m_copies)) {
            if (accounts.contains(copy.header.at(0)))
                sales.insert(copy.invoice);
        }
    }
    m_openCashSales = sales.values();
    std::sort(m_openCashSales.begin(), m_openCashSales.end());
    return true;
}

bool BackupScreenOrders::readNextLineKey(QSqlQuery* failure)
{
    if (m_copies.isEmpty())
        return true;
    // Above every line's key, archived ones too: a line of the copy is a
    // new row, never one that stands.
    for (const char* table : {"InvoiceItem", "InvoiceItemArchive"}) {
        std::optional<QSqlRecord> highest;
        if (!SqlStatement::firstRow(QStringLiteral("SELECT MAX(MyNumber) FROM %1").arg(QLatin1String(table)),
                                    {}, &highest, failure, m_db))
            return false;
        if (highest && !highest->isEmpty() && !highest->value(0).isNull())
            m_nextLineKey = std::max(m_nextLineKey, SqlNumber::toInt(highest->value(0)) + 1);
    }
    return true;
}

QStringList BackupScreenOrders::linesAfter(const QString& table) const
{
    QStringList lines;
    if (table == QLatin1String("Invoice")) {
        for (const Copy& copy : m_copies)
            lines << invoiceLine(copy);
    } else if (table == QLatin1String("InvoiceItem")) {
        int nextKey = m_nextLineKey;
        for (const Copy& copy : m_copies)
            lines << itemLines(copy, &nextKey);
    } else if (table == QLatin1String("Actions")) {
        lines << cashSaleLines();
    }
    return lines;
}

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

QStringList BackupScreenOrders::cashSaleLines() const
{
    QStringList lines;
    for (int invoice : m_openCashSales)
        lines << BackupText::line(QStringLiteral("Actions"),
                                  {QStringLiteral("MyDate"), QStringLiteral("Action"), QStringLiteral("Who"),
                                   QStringLiteral("Info"), QStringLiteral("Status")},
                                  {literal(m_when), literal(QString::fromLatin1(RestoredSales::action)),
                                   literal(QString::fromLatin1(RestoredSales::who)),
                                   literal(RestoredSales::infoOf(invoice)), literal(QStringLiteral("0"))});
    return lines;
}
