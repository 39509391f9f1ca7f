/*
 * Writes order-desk rows straight into the test database with bound values, reads single values
 * back, and answers text input dialogs by polling for them. Dates are today's in yyyy-MM-dd unless
 * addJournal is given one. Quantities and money pass through SqlNumber before binding.
 */
#include "OrdersFixture.h"

#include "core/db/SqlNumber.h"

#include <QApplication>
#include <QDate>
#include <QInputDialog>
#include <QTimer>

bool OrdersFixture::addClient(int account, const QString& name)
{
    return TestDatabase::exec(QStringLiteral("INSERT INTO Clients (AccountNumber, Name) VALUES (?, ?)"),
                              {account, name});
}

bool OrdersFixture::addInvoice(int number, int account, const QString& status, const QString& waiter)
{
    return TestDatabase::exec(
        QStringLiteral(
            "INSERT INTO Invoice (MyNumber, AccountNumber, Status, Waiter, MyDate) VALUES (?,?,?,?,?)"),
        {number, account, status, waiter, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
}

bool OrdersFixture::addLine(int lineNumber, int invoice, const QString& code, double quantity,
                            const QString& description, bool returnable, bool archived, int dtr)
{
    // An archived line goes to InvoiceItemArchive, whose key column is id rather than MyNumber,
    // and lineNumber fills whichever key applies. Price and Cost are 0 and Category is 'Inventory'
    // on every line added here.
    const QString table = archived ? QStringLiteral("InvoiceItemArchive") : QStringLiteral("InvoiceItem");
    const QString key = archived ? QStringLiteral("id") : QStringLiteral("MyNumber");
    return TestDatabase::exec(
        QStringLiteral(
            "INSERT INTO %1 (%2, InvoiceNumber, Code, Quantity, Description, Category, Returnable, "
            "DTR, Price, Cost, MyDate) VALUES (?,?,?,?,?,'Inventory',?,?,0,0,?)")
            .arg(table, key),
        {lineNumber, invoice, code, SqlNumber::quantity(quantity), description,
         returnable ? QStringLiteral("Y") : QStringLiteral("N"), dtr,
         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
}

bool OrdersFixture::addJournal(int account, const QString& code, double amount, int number, int crossRef,
                               bool archived, const QString& date, double rounding)
{
    const QString table = archived ? QStringLiteral("JournalArchive") : QStringLiteral("Journal");
    // An empty date means today. The amount and the rounding are both written through
    // SqlNumber::money.
    return TestDatabase::exec(
        QStringLiteral("INSERT INTO %1 (AccountNumber, Description, MyDate, Amount, MyNumber, "
                       "CrossRef, Rounding) VALUES (?,?,?,?,?,?,?)")
            .arg(table),
        {account, code, date.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : date,
         SqlNumber::money(amount), number, crossRef, SqlNumber::money(rounding)});
}

bool OrdersFixture::addItem(const QString& code, const QString& department, double stock, int rank)
{
    // The description comes from the code, so K1 becomes "ITEM K1". The stock goes through the
    // money conversion.
    return TestDatabase::exec(
        QStringLiteral(
            "INSERT INTO Inventory (Code, Description, Department, Quantity, Rank) VALUES (?,?,?,?,?)"),
        {code, QStringLiteral("ITEM ") + code, department, SqlNumber::money(stock), rank});
}

bool OrdersFixture::addReturn(int invoice, int line, const QString& status)
{
    return TestDatabase::exec(
        QStringLiteral(
            "INSERT INTO Returns (InvoiceNumber, InvoiceItemNumber, DateDone, Status) VALUES (?,?,?,?)"),
        {invoice, line, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), status});
}

QString OrdersFixture::text(const QString& sql, const QVariantList& values)
{
    // PostgreSQL pads CHAR columns (the codes) with blanks.
    QString value = TestDatabase::scalar(sql, values).toString();
    // Only trailing blanks are removed, so "K1   " reads as "K1" while leading blanks stay.
    while (value.endsWith(QLatin1Char(' ')))
        value.chop(1);
    return value;
}

double OrdersFixture::number(const QString& sql, const QVariantList& values)
{
    return SqlNumber::toDouble(TestDatabase::scalar(sql, values));
}

int OrdersFixture::count(const QString& table, const QString& where, const QVariantList& values)
{
    // The table and the condition are spliced into the text, and only the values are bound. The
    // default condition 1=1 counts every row.
    return TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), values)
        .toInt();
}

InputAnswerer::InputAnswerer(const QStringList& answers) : texts(answers)
{
    // The timer is a child of the answerer, so polling stops when the answerer is destroyed. It
    // looks for a dialog every 10 ms.
    auto* timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, &InputAnswerer::poll);
    timer->start();
}

void InputAnswerer::poll()
{
    // Only a modal QInputDialog is answered. Any other modal widget is left alone.
    auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!input)
        return;
    // shown counts each dialog met, cancelled ones included.
    ++shown;
    // Answers are used in list order. Once the list is empty, each further dialog gets a null text
    // and is rejected.
    const QString text = texts.isEmpty() ? QString() : texts.takeFirst();
    if (text.isNull()) {
        input->reject();
        return;
    }
    input->setTextValue(text);
    input->accept();
}
