/*
 * Runs the SQL of each till action straight through the driver. Each action opens a transaction
 * with begin(), sends its statements through run(), which prepares, binds values by position and
 * executes forward-only, and ends with commit(). A failed statement stores the SQL with the
 * driver's error in m_error and rolls back at once, so each caller only has to return false.
 * readAll() steps through every row and column, so a read costs the full fetch. On the QPSQL
 * driver, inserts add RETURNING MyNumber to get the new key; other drivers use lastInsertId().
 */
#include "BareStatements.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// Local time as text, in the form every statement here binds into its MyDate column.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

// Every statement goes through this one connection handle; by default that is Qt's default
// connection.
BareStatements::BareStatements(QSqlDatabase db) : m_db(db) {}

// A failed begin keeps the driver's error; there is nothing to roll back yet.
bool BareStatements::begin()
{
    if (m_db.transaction())
        return true;
    m_error = m_db.lastError().text();
    return false;
}

// A commit that fails is rolled back, so the connection does not stay inside a transaction after
// the action reports false.
bool BareStatements::commit()
{
    if (m_db.commit())
        return true;
    m_error = m_db.lastError().text();
    m_db.rollback();
    return false;
}

// The query comes back positioned before its first row. Forward-only lets the driver skip caching
// rows that are read once.
std::optional<QSqlQuery> BareStatements::run(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    // A failed prepare still binds its values, but `ok` is already false, so exec is skipped and
    // the prepare error is what gets reported.
    ok = ok && query.exec();
    if (!ok) {
        m_error = sql + QStringLiteral(": ") + query.lastError().text();
        // The rollback here ends the whole transaction on the first bad statement. That is why the
        // actions can give up with a plain return false and never call rollback themselves.
        m_db.rollback();
        return std::nullopt;
    }
    return query;
}

bool BareStatements::readAll(const QString& sql, const QVariantList& values)
{
    std::optional<QSqlQuery> query = run(sql, values);
    if (!query)
        return false;
    // Reading each column's value makes the driver fetch and convert it. Stopping at next() alone
    // would leave that cost out of the timing.
    while (query->next()) {
        const QSqlRecord row = query->record();
        for (int column = 0; column < row.count(); ++column)
            (void)row.value(column);
    }
    return true;
}

// max() always yields one row, so a NULL (no pending 'P' invoice) becomes 0 through toInt().
// std::nullopt means only that the query failed.
std::optional<int> BareStatements::openInvoice(int account)
{
    std::optional<QSqlQuery> open = run(
        QStringLiteral("SELECT max(MyNumber) FROM Invoice WHERE AccountNumber=? AND Status='P'"), {account});
    if (!open)
        return std::nullopt;
    return open->next() ? open->value(0).toInt() : 0;
}

bool BareStatements::order(int account, const QList<Line>& lines, const QString& waiter)
{
    // PostgreSQL gets the new key from RETURNING; the other drivers report it through
    // lastInsertId().
    const bool postgres = m_db.driverName() == QLatin1String("QPSQL");
    // The negation tests only whether the optional holds a value, so an account with no open
    // invoice (0) still goes ahead. The lookup is there for its cost.
    if (!begin() || !openInvoice(account))
        return false;
    std::optional<QSqlQuery> invoiceRow =
        run(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,Waiter) "
                           "VALUES (?,?,'P','0.1400','0.0000',?)") +
                (postgres ? QStringLiteral(" RETURNING MyNumber") : QString()),
            {now(), account, waiter});
    if (!invoiceRow)
        return false;
    // On QPSQL the key is the first column of the RETURNING row, or 0 if no row came back.
    const int invoice = postgres ? (invoiceRow->next() ? invoiceRow->value(0).toInt() : 0)
                                 : invoiceRow->lastInsertId().toInt();
    QList<int> numbers;
    for (const Line& line : lines) {
        std::optional<QSqlQuery> inserted = run(
            QStringLiteral(
                "INSERT INTO InvoiceItem (MyDate,InvoiceNumber,SP,Quantity,Category,Department,Code,"
                "UnitOfMeasure,Price,Cost,Discount,Description,Tax1,Tax2,SerialNo,Returnable,DTR,Printed) "
                "VALUES (?,?,?,'1.000','Inventory',?,?,'EA',?,?,'0.0000',?,'Y','N','','N',0,0)") +
                (postgres ? QStringLiteral(" RETURNING MyNumber") : QString()),
            {now(), invoice, waiter.left(2), line.department, line.code, line.price, line.cost,
             line.description});
        if (!inserted)
            return false;
        // The line keys are kept so that every line can be marked printed after the docket reads.
        numbers << (postgres ? (inserted->next() ? inserted->value(0).toInt() : 0)
                             : inserted->lastInsertId().toInt());
        // Stock is taken down only for items whose ToQuantity is not 0; one unit per line,
        // matching the quantity of 1.000 written above.
        if (!run(QStringLiteral("UPDATE Inventory SET Quantity=Quantity-? WHERE Code=? AND ToQuantity != 0"),
                 {QStringLiteral("1.000"), line.code}))
            return false;
    }
    // The four docket reads: the invoice head, the client's name, the lines in key order, and the
    // department printers.
    if (!readAll(QStringLiteral("SELECT MyDate,SequenceNo,AccountNumber FROM Invoice WHERE MyNumber=?"),
                 {invoice}) ||
        !readAll(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=?"), {account}) ||
        !readAll(
            QStringLiteral("SELECT Quantity,UPPER(Description),UnitOfMeasure,Category,Department,MyNumber,"
                           "Printed,Price FROM InvoiceItem WHERE InvoiceNumber=? ORDER BY MyNumber"),
            {invoice}) ||
        !readAll(QStringLiteral("SELECT Department,Printer FROM Departments")))
        return false;
    // Each line is marked in both the live and the archive item tables. Ten lines therefore cost
    // twenty updates.
    for (int number : numbers) {
        for (const char* table : {"InvoiceItem", "InvoiceItemArchive"}) {
            if (!run(QStringLiteral("UPDATE %1 SET Printed=1 WHERE MyNumber=? AND InvoiceNumber=?")
                         .arg(QLatin1String(table)),
                     {number, invoice}))
                return false;
        }
    }
    // Everything from the invoice insert to the printed flags becomes visible together, or not at
    // all.
    return commit();
}

// The open-invoice lookup runs for its cost only. Its value is ignored, and the invoice to bill is
// the one passed in.
bool BareStatements::bill(int account, int invoice)
{
    // The counter is raised before it is read, so `number` is the value just taken. If no SysInfo
    // row comes back, the code falls back to 1.
    if (!begin() || !openInvoice(account) ||
        !run(QStringLiteral("UPDATE SysInfo SET SequenceNo=SequenceNo+1")))
        return false;
    std::optional<QSqlQuery> sequence = run(QStringLiteral("SELECT SequenceNo FROM SysInfo"));
    if (!sequence)
        return false;
    const int number = sequence->next() ? sequence->value(0).toInt() : 1;
    if (!readAll(QStringLiteral("SELECT MyDate,AccountNumber,Waiter,Tax1,Tax2 FROM Invoice WHERE MyNumber=?"),
                 {invoice}) ||
        !readAll(QStringLiteral(
                     "SELECT Name,PostalAddr,ShippingAddr,VatNo,Email FROM Clients WHERE AccountNumber=?"),
                 {account}) ||
        !readAll(QStringLiteral("SELECT Quantity,Description,Price,Tax1,Tax2,Discount,Code,DTR,MyNumber FROM "
                                "InvoiceItem WHERE InvoiceNumber=? ORDER BY MyNumber"),
                 {invoice}) ||
        !readAll(QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE AccountNumber=? AND "
                                "Description<>'VR' AND Description<>'VI' AND Description<>'Q'"),
                 {account}))
        return false;
    std::optional<QSqlQuery> sum =
        run(QStringLiteral("SELECT SUM(Price) FROM InvoiceItem WHERE InvoiceNumber=?"), {invoice});
    if (!sum)
        return false;
    // The bill's total, with two decimals. A sum of 12.5 becomes "12.50"; a NULL sum (no lines)
    // becomes "0.00".
    const QString amount = QString::number(sum->next() ? sum->value(0).toDouble() : 0.0, 'f', 2);
    // The invoice is closed ('C') under the new sequence number and posted to the ledger as an 'I'
    // row that carries the invoice's key.
    if (!run(QStringLiteral("UPDATE Invoice SET Status='C',Email='',SequenceNo=? WHERE MyNumber=?"),
             {number, invoice}) ||
        !run(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,Rounding,MyNumber) "
                            "VALUES (?,'I',?,?,'0.00',?)"),
             {account, now(), amount, invoice}))
        return false;
    return commit();
}

// The amount is text and is bound twice, as the cash amount and as the amount tendered, so change
// due is always 0.00.
bool BareStatements::payment(int account, int invoice, const QString& amount, const QString& waiter)
{
    const bool postgres = m_db.driverName() == QLatin1String("QPSQL");
    if (!begin() ||
        !readAll(QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE AccountNumber=? AND "
                                "Description<>'VR' AND Description<>'VI' AND Description<>'Q'"),
                 {account}))
        return false;
    std::optional<QSqlQuery> receiptRow =
        run(QStringLiteral(
                "INSERT INTO Receipt (MyDate,AccountNumber,CashAmount,CardAmount,ChequeAmount,"
                "CouponAmount,EFTAmount,BadDebtAmount,PayRef,Tendered,ChangeDue,Balance,TipAmount,"
                "Waiter) VALUES (?,?,?,'0.00','0.00','0.00','0.00','0.00','',?,'0.00','0.00','0.00',?)") +
                (postgres ? QStringLiteral(" RETURNING MyNumber") : QString()),
            {now(), account, amount, amount, waiter});
    if (!receiptRow)
        return false;
    const int receipt = postgres ? (receiptRow->next() ? receiptRow->value(0).toInt() : 0)
                                 : receiptRow->lastInsertId().toInt();
    // Only ledger rows not yet linked (CrossRef=0) are pointed at the new receipt. Running the
    // same payment a second time links nothing more.
    if (!run(QStringLiteral("UPDATE Journal SET CrossRef=? WHERE (Description='I' OR Description='IA') AND "
                            "MyNumber=? AND CrossRef=0"),
             {receipt, invoice}) ||
        !readAll(
            QStringLiteral("SELECT Name,PostalAddr,ShippingAddr,VatNo FROM Clients WHERE AccountNumber=?"),
            {account}) ||
        !run(
            QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,TipAmount,MyNumber) "
                           "VALUES (?,'R',?,?,'0.00',?)"),
            {account, now(), QStringLiteral("-") + amount, receipt}) ||
        !run(QStringLiteral("INSERT INTO Actions (MyDate,Action,Info,Who,Status) VALUES (?,?,?,?,'0')"),
             {now(), QStringLiteral("PROCESS RECEIPT"), QStringLiteral("REC #%1").arg(receipt), waiter}))
        return false;
    return commit();
}

// Same order as at the till: the log-out row, the old session removed, the user and session reads,
// the new session row, the log-in row, and then the cash account's open bill.
bool BareStatements::login(const QString& name, const QString& code, const QString& host)
{
    if (!begin() ||
        !run(QStringLiteral(
                 "INSERT INTO Actions (MyDate,Action,Info,Who,Status) VALUES (?,'LOGOUT','',?,'1')"),
             {now(), name}) ||
        !run(QStringLiteral("DELETE FROM Login WHERE Name=? AND Host=?"), {name, host}) ||
        !readAll(QStringLiteral("SELECT Name,SP,CashAcc FROM Personel WHERE Code=?"), {code}) ||
        !readAll(QStringLiteral("SELECT Name,Host FROM Login WHERE Name=?"), {name}) ||
        !readAll(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=1")) ||
        !run(QStringLiteral("INSERT INTO Login (Name,Host) VALUES (?,?)"), {name, host}) ||
        !run(
            QStringLiteral("INSERT INTO Actions (MyDate,Action,Info,Who,Status) VALUES (?,'LOGIN','',?,'0')"),
            {now(), name}))
        return false;
    // Account 1 is the cash account. Its open invoice number (0 when there is none) selects the
    // lines read.
    const std::optional<int> open = openInvoice(1);
    if (!open ||
        !readAll(QStringLiteral("SELECT Price,Tax1,Tax2 FROM InvoiceItem WHERE InvoiceNumber=?"), {*open}))
        return false;
    return commit();
}

bool BareStatements::history(int account)
{
    const QString columns = QStringLiteral("MyNumber,MyDate,Amount,Description,CrossRef");
    // The three placeholders all take the same account. The %1 fills both SELECT lists of the
    // UNION.
    if (!begin() ||
        !readAll(
            QStringLiteral("SELECT %1 FROM Journal WHERE (AccountNumber=?) OR (AccountNumber=? AND "
                           "Description='I' AND CrossRef=0) UNION ALL SELECT %1 FROM JournalArchive WHERE "
                           "(AccountNumber=?) ORDER BY MyDate, MyNumber")
                .arg(columns),
            {account, account, account}))
        return false;
    const std::optional<int> open = openInvoice(account);
    if (!open ||
        !readAll(QStringLiteral("SELECT Price,Tax1,Tax2 FROM InvoiceItem WHERE InvoiceNumber=?"), {*open}))
        return false;
    return commit();
}

// The work runs on a clone under its own name through a second BareStatements, so its error is
// copied back into this object's m_error.
bool BareStatements::startUp(const QString& connectionName)
{
    QSqlDatabase opened = QSqlDatabase::cloneDatabase(m_db, connectionName);
    bool ok = opened.open();
    if (ok) {
        BareStatements onIt(opened);
        ok = onIt.begin() && onIt.readAll(QStringLiteral("SELECT * FROM SysInfo")) &&
             onIt.run(QStringLiteral("INSERT INTO Actions (MyDate,Action,Info,Who,Status) VALUES "
                                     "(?,'START UP','','BENCH','3')"),
                      {now()}) &&
             onIt.commit();
        if (!ok)
            m_error = onIt.error();
    } else {
        m_error = opened.lastError().text();
    }
    opened.close();
    // The handle is released before removeDatabase(), which otherwise finds the connection still
    // in use.
    opened = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

// Any statement that fails has already rolled back inside run(), so commit() is only reached when
// all of them succeed.
bool BareStatements::inOneTransaction(const QList<Statement>& statements)
{
    return begin() && read(statements) && commit();
}

bool BareStatements::read(const QList<Statement>& statements)
{
    for (const Statement& statement : statements) {
        if (!readAll(statement.sql, statement.values))
            return false;
    }
    return true;
}

// Only the first column of each row is kept. An empty list means the query ran and returned no
// rows.
std::optional<QVariantList> BareStatements::column(const QString& sql, const QVariantList& values)
{
    std::optional<QSqlQuery> query = run(sql, values);
    if (!query)
        return std::nullopt;
    QVariantList column;
    while (query->next())
        column << query->value(0);
    return column;
}
