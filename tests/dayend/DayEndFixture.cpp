/*
 * Helpers that let the day-end tests seed and inspect the till's database, and read back what the
 * document printer showed. DayEndRows inserts rows with explicit keys through TestDatabase::exec,
 * converting numbers with SqlNumber first, and reads counts and text back. allRows dumps each
 * backed-up table as sorted, pipe-joined row texts. PrintedDocument turns a print root's head,
 * item and tail elements into attribute maps. PreviewKeeper polls for a modal DocPrint preview,
 * keeps its document, reports the count and then clicks one of the preview's buttons.
 */
#include "DayEndFixture.h"

#include "core/db/SqlNumber.h"
#include "dayend/BackupText.h"
#include "dayend/BackupWriter.h"
#include "documents/DocPrint.h"
#include "till/Utility.h"

#include <QApplication>
#include <QDate>
#include <QDomDocument>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Text kept as entities (so that it prints as written) as the characters
// that print.
QString asCharacters(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // The &amp; entity is replaced last so that an escaped entity stays literal: "&amp;lt;"
    // becomes "&lt;" and not "<".
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QString today()
{
    // Used by line() when it is given an empty date.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString money(double value)
{
    // Two decimal places in the till's own number format, so expected values match the printed
    // documents.
    return utility->formatNumber(value, 2);
}

QStringList moneyList(std::initializer_list<double> values)
{
    QStringList list;
    for (const double value : values)
        list << money(value);
    return list;
}

bool DayEndRows::client(int account, const QString& name)
{
    return TestDatabase::exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (?, ?)"),
                              {account, name});
}

bool DayEndRows::invoice(int number, int account, const QString& status, const QString& date,
                         const QString& waiter, double rate1, double rate2)
{
    return TestDatabase::exec(
        QStringLiteral("INSERT INTO Invoice (MyNumber, AccountNumber, Status, Waiter, MyDate, "
                       "Tax1, Tax2) VALUES (?,?,?,?,?,?,?)"),
        {number, account, status, waiter, date, SqlNumber::rate(rate1), SqlNumber::rate(rate2)});
}

bool DayEndRows::line(int number, int invoice, const QString& description, double quantity, double price,
                      double cost, const QString& taxes, const QString& date, int cashUp, bool archived)
{
    // Archived lines are keyed on id rather than MyNumber.
    const QString table = archived ? QStringLiteral("InvoiceItemArchive") : QStringLiteral("InvoiceItem");
    const QString key = archived ? QStringLiteral("id") : QStringLiteral("MyNumber");
    // Code and Category are fixed, and the first two characters of `taxes` become Tax1 and Tax2,
    // so the default "NN" stores 'N' and 'N'.
    return TestDatabase::exec(
        QStringLiteral(
            "INSERT INTO %1 (%2, InvoiceNumber, Code, Quantity, Description, Category, Price, Cost, "
            "Tax1, Tax2, MyDate, CashUp) VALUES (?,?,'K1',?,?,'Inventory',?,?,?,?,?,?)")
            .arg(table, key),
        {number, invoice, SqlNumber::quantity(quantity), description, SqlNumber::money(price),
         SqlNumber::money(cost), taxes.left(1), taxes.mid(1, 1), date.isEmpty() ? today() : date, cashUp});
}

bool DayEndRows::ledger(int account, const QString& code, double amount, int number, const QString& date,
                        double rounding, const QString& status, int crossRef, bool archived)
{
    const QString table = archived ? QStringLiteral("JournalArchive") : QStringLiteral("Journal");
    return TestDatabase::exec(QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, "
                                             "MyNumber, Rounding, Status, CrossRef) VALUES (?,?,?,?,?,?,?,?)")
                                  .arg(table),
                              {account, code, date, SqlNumber::money(amount), number,
                               SqlNumber::money(rounding), status.isNull() ? QStringLiteral("") : status,
                               crossRef});
}

bool DayEndRows::receipt(int number, int account, const QString& date, const QList<double>& tenders,
                         double tip, const QString& waiter)
{
    QVariantList values{number, account, date};
    // QList::value gives 0 for absent positions, so {10.0, 5.0} stores cash 10 and card 5, with
    // the other four tenders 0; tenders beyond six are ignored.
    for (int i = 0; i < 6; ++i)
        values << SqlNumber::money(tenders.value(i));
    values << SqlNumber::money(tip) << waiter;
    return TestDatabase::exec(
        QStringLiteral(
            "INSERT INTO Receipt (MyNumber, AccountNumber, MyDate, CashAmount, CardAmount, ChequeAmount, "
            "CouponAmount, EFTAmount, BadDebtAmount, TipAmount, Waiter) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
        values);
}

int DayEndRows::count(const QString& table, const QString& where, const QVariantList& values)
{
    // `where` is spliced into the SQL text while `values` are bound; the default "1=1" counts
    // every row.
    return SqlNumber::toInt(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), values));
}

QString DayEndRows::text(const QString& sql, const QVariantList& values)
{
    return TestDatabase::scalar(sql, values).toString().trimmed(); // PostgreSQL pads CHAR columns
}

QMap<QString, QStringList> DayEndRows::allRows()
{
    QSqlDatabase db = QSqlDatabase::database();
    QMap<QString, QStringList> rows;
    for (const QString& table : db.tables()) {
        // Tables the backup skips are left out, and so is Actions in any letter case.
        if (!BackupWriter::isBackedUp(table) ||
            table.compare(QLatin1String("Actions"), Qt::CaseInsensitive) == 0)
            continue;
        QSqlQuery query(db);
        // High precision keeps decimals as the server wrote them, so "12.50" does not become 12.5.
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        query.exec(QStringLiteral("SELECT * FROM ") + table);
        // The key is lowercased so that table names from engines that differ in case still compare
        // equal.
        QStringList& list = rows[table.toLower()];
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << (query.isNull(i) ? QStringLiteral("<NULL>")
                                           : BackupText::valueText(query.value(i)));
            list << fields.join(QLatin1Char('|'));
        }
        // Sorting makes the result independent of the order in which the engine returns rows.
        list.sort();
    }
    return rows;
}

PrintedDocument PrintedDocument::fromRoot(const QDomElement& root)
{
    const auto attributes = [](const QDomElement& element) {
        QMap<QString, QString> map;
        const QDomNamedNodeMap all = element.attributes();
        for (int i = 0; i < all.count(); ++i)
            map.insert(all.item(i).nodeName(), asCharacters(all.item(i).nodeValue()));
        return map;
    };
    PrintedDocument document;
    // Elements with other tags are ignored; a repeated head or tail replaces the earlier one.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("head"))
            document.head = attributes(e);
        else if (e.tagName() == QLatin1String("item"))
            document.items << attributes(e);
        else if (e.tagName() == QLatin1String("tail"))
            document.tail = attributes(e);
    }
    return document;
}

PrintedDocument PrintedDocument::parse(const QString& text)
{
    QDomDocument dom;
    // A parse failure is not reported: the null document element has no children, so the result is
    // an empty document.
    dom.setContent(text);
    return fromRoot(dom.documentElement());
}

QStringList PrintedDocument::column(const QString& attribute) const
{
    QStringList values;
    // An item without the attribute contributes an empty string, so positions stay aligned with
    // `items`.
    for (const auto& item : items)
        values << item.value(attribute);
    return values;
}

PreviewKeeper::PreviewKeeper(bool close) : m_close(close)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Timeouts while no DocPrint preview is the active modal widget do nothing.
        auto* preview = qobject_cast<DocPrint*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        documents << PrintedDocument::fromRoot(preview->root);
        // `shown` runs before the button is clicked, with the count including this document, so
        // the first preview calls shown(1).
        if (shown)
            shown(int(documents.size()));
        (m_close ? preview->pushButton4 : preview->pushButton2)->click();
    });
    m_timer.start();
}
