/*
 * Puts a database in the state of a cash up due on its last day, and back again after each run.
 * prepare() archives, posts and clears every earlier day in one transaction, notes the highest
 * archived line id, and copies the open lines and ledger rows into two tables. run() drives the
 * window's cash up and runBare() issues its statements directly. restore() then removes what a run
 * archived and refills the open tables from the copies. prepare() must succeed first, since
 * restore() and runBare() use the column lists it fills.
 */
#include "CashUpBench.h"

#include "BenchTill.h"
#include "core/base/MessageBox.h"
#include "core/db/SqlDialect.h"
#include "sales/Sales.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Names of the tables that hold the copies of the open lines and ledger rows; dropped at each
// prepare() and by the destructor.
const QString kLines = QStringLiteral("BenchCashUpLines");
const QString kLedger = QStringLiteral("BenchCashUpLedger");

// The billed lines a cash up moves to the archive.
const QString kBilled = QStringLiteral("InvoiceNumber IN (SELECT MyNumber FROM Invoice WHERE Status<>'P')");
// A settled account's posted rows come to nothing, voids and quotes aside.
const QString kSettled = QStringLiteral(
    "SELECT AccountNumber FROM Journal WHERE Status='P' GROUP BY AccountNumber HAVING ABS(SUM(CASE WHEN "
    "Description IN ('VR','VI','Q') THEN 0 ELSE Amount-Rounding END)) < 0.005");

// A comma-separated list of `count` question marks for an IN list: 3 gives "?,?,?".
QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QLatin1Char(','));
}

} // namespace

CashUpBench::CashUpBench(BenchTill* till, QSqlDatabase db) : m_till(till), m_db(db)
{
    // These boxes are questions the cash up asks, so they are not reported among the till's
    // messages.
    m_till->expectBoxes(
        {QStringLiteral("There are pending orders"), QStringLiteral("Please select the mode for cash up")});
}

CashUpBench::~CashUpBench()
{
    // m_prepared is set only when both copies were made.
    if (m_prepared) {
        exec(QStringLiteral("DROP TABLE ") + kLines);
        exec(QStringLiteral("DROP TABLE ") + kLedger);
    }
}

bool CashUpBench::exec(const QString& sql, const QVariantList& values)
{
    // Statements without values run as they are: PostgreSQL prepares no
    // CREATE TABLE.
    QSqlQuery query(m_db);
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = ok && query.exec();
    }
    // m_error keeps the statement together with the driver's message, so the failing step can be
    // seen.
    if (!ok)
        m_error = sql + QStringLiteral(": ") + query.lastError().text();
    return ok;
}

// PostgreSQL keeps names in small letters and finds a layout by no other
// spelling.
QString CashUpBench::tableName(const QString& table) const
{
    // Gives the stored spelling of the first case-insensitive match, or the name unchanged when
    // none matches.
    for (const QString& stored : m_db.tables()) {
        if (stored.compare(table, Qt::CaseInsensitive) == 0)
            return stored;
    }
    return table;
}

QStringList CashUpBench::columnsOf(const QString& table) const
{
    // An unknown table gives an empty record and so an empty list, which prepare() treats as
    // failure.
    const QSqlRecord layout = m_db.record(tableName(table));
    QStringList columns;
    for (int i = 0; i < layout.count(); ++i)
        columns << layout.fieldName(i);
    return columns;
}

bool CashUpBench::prepare(const QDate& lastDay)
{
    m_lineColumns = columnsOf(QStringLiteral("InvoiceItem")); // the archive has them all, and its key
    m_ledgerColumns = columnsOf(QStringLiteral("Journal"));
    if (m_lineColumns.isEmpty() || m_ledgerColumns.isEmpty()) {
        m_error = QStringLiteral("the line and ledger tables have no columns");
        return false;
    }
    // Each archived line takes the literal 1 in place of CashUp, so it enters the archive already
    // marked counted; columns "id,Price,CashUp" select "id,Price,1".
    QStringList counted = m_lineColumns;
    for (QString& column : counted) {
        if (column.compare(QLatin1String("CashUp"), Qt::CaseInsensitive) == 0)
            column = QStringLiteral("1");
    }
    const QString lines = m_lineColumns.join(QLatin1Char(','));
    const QString ledger = m_ledgerColumns.join(QLatin1Char(','));
    // Rows dated before the start of the last day belong to the days being cashed up.
    const QString before = SqlDialect::rangeStart(lastDay);
    // Copies left by an earlier prepare() are dropped outside the transaction, and the result is
    // not checked.
    exec(QStringLiteral("DROP TABLE IF EXISTS ") + kLines);
    exec(QStringLiteral("DROP TABLE IF EXISTS ") + kLedger);

    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        return false;
    }
    // The order matters: billed lines are copied to the archive before they are deleted. Then the
    // remaining older lines are marked counted and the ledger is posted. Settled accounts are
    // looked for only after that, because kSettled sums posted rows.
    bool ok =
        exec(QStringLiteral("INSERT INTO InvoiceItemArchive (%1) SELECT %2 FROM InvoiceItem WHERE MyDate < ? "
                            "AND ")
                     .arg(lines, counted.join(QLatin1Char(','))) +
                 kBilled,
             {before}) &&
        exec(QStringLiteral("DELETE FROM InvoiceItem WHERE MyDate < ? AND ") + kBilled, {before}) &&
        exec(QStringLiteral("UPDATE InvoiceItem SET CashUp=1 WHERE MyDate < ? AND CashUp=0"), {before}) &&
        exec(QStringLiteral("UPDATE Journal SET Status='P' WHERE MyDate < ? AND Status<>'P'"), {before});
    QVariantList settled;
    if (ok) {
        QSqlQuery accounts(m_db);
        ok = accounts.exec(kSettled);
        while (ok && accounts.next())
            settled << accounts.value(0);
        if (!ok)
            m_error = accounts.lastError().text();
    }
    // With no settled account there would be no IN list, so the archive step is skipped.
    if (ok && !settled.isEmpty()) {
        const QString which =
            QStringLiteral(" WHERE Status='P' AND AccountNumber IN (%1)").arg(placeholders(settled.size()));
        ok =
            exec(QStringLiteral("INSERT INTO JournalArchive (%1) SELECT %1 FROM Journal").arg(ledger) + which,
                 settled) &&
            exec(QStringLiteral("DELETE FROM Journal") + which, settled);
    }
    // The first failure's message is kept; a commit that fails with no earlier error takes the
    // connection's message.
    if (!ok || !m_db.commit()) {
        if (m_error.isEmpty())
            m_error = m_db.lastError().text();
        m_db.rollback();
        return false;
    }

    // The open day as the cash up finds it, kept to be put back.
    QSqlQuery archived(m_db);
    // The highest archive id marks what existed before any run, and restore() deletes every
    // archived line above it; an empty archive gives NULL, read as 0.
    if (!archived.exec(QStringLiteral("SELECT MAX(id) FROM InvoiceItemArchive")) || !archived.next()) {
        m_error = archived.lastError().text();
        return false;
    }
    m_archivedBefore = archived.value(0).toLongLong();
    // CREATE TABLE ... AS copies the open day after the commit; m_prepared becomes true only when
    // both copies exist.
    m_prepared = exec(QStringLiteral("CREATE TABLE %1 AS SELECT %2 FROM InvoiceItem").arg(kLines, lines)) &&
                 exec(QStringLiteral("CREATE TABLE %1 AS SELECT %2 FROM Journal").arg(kLedger, ledger));
    return m_prepared;
}

bool CashUpBench::restore()
{
    const QString lines = m_lineColumns.join(QLatin1Char(','));
    const QString ledger = m_ledgerColumns.join(QLatin1Char(','));
    // All restore steps share one transaction and roll back together.
    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        return false;
    }
    // Lines the run archived are removed by id and the open lines replaced from the copy. Then the
    // ledger rows the run archived leave the archive, and Journal is replaced from its copy.
    const bool ok =
        exec(QStringLiteral("DELETE FROM InvoiceItemArchive WHERE id > ?"), {m_archivedBefore}) &&
        exec(QStringLiteral("DELETE FROM InvoiceItem")) &&
        exec(QStringLiteral("INSERT INTO InvoiceItem (%1) SELECT %1 FROM %2").arg(lines, kLines)) &&
        unarchiveLedger() && exec(QStringLiteral("DELETE FROM Journal")) &&
        exec(QStringLiteral("INSERT INTO Journal (%1) SELECT %1 FROM %2").arg(ledger, kLedger));
    if (!ok || !m_db.commit()) {
        if (m_error.isEmpty())
            m_error = m_db.lastError().text();
        m_db.rollback();
        return false;
    }
    return true;
}

// The kept ledger rows a run moved to the archive leave it again, found one
// by one by their date (indexed) and document: the till may not index the
// kept copy on MariaDB, and a join without one reads the archive for each.
bool CashUpBench::unarchiveLedger()
{
    QSqlQuery kept(m_db);
    // All kept rows are read into a list before the first delete runs.
    if (!kept.exec(QStringLiteral("SELECT MyDate, AccountNumber, MyNumber, Description FROM ") + kLedger)) {
        m_error = kept.lastError().text();
        return false;
    }
    QList<QVariantList> rows;
    while (kept.next())
        rows << QVariantList{kept.value(0), kept.value(1), kept.value(2), kept.value(3)};
    QSqlQuery remove(m_db);
    // One prepared delete, bound and run for each kept row; a row with no archived match deletes
    // nothing and is not an error.
    if (!remove.prepare(QStringLiteral("DELETE FROM JournalArchive WHERE MyDate=? AND AccountNumber=? AND "
                                       "MyNumber=? AND Description=?"))) {
        m_error = remove.lastError().text();
        return false;
    }
    // An empty copy runs no delete and succeeds.
    for (const QVariantList& row : std::as_const(rows)) {
        for (int i = 0; i < row.size(); ++i)
            remove.bindValue(i, row.at(i));
        if (!remove.exec()) {
            m_error = remove.lastError().text();
            return false;
        }
    }
    return true;
}

void CashUpBench::run()
{
    {
        // (Finished before the cash up: an SQLite table cannot be dropped
        // while a statement reads.)
        QSqlQuery open(m_db);
        // With any pending invoice the cash up first asks whether to continue, so the answer 0 is
        // set ahead of it.
        if (open.exec(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE Status='P'")) && open.next() &&
            open.value(0).toInt() > 0)
            MessageBox::setNextAnswer(0); // continue with tables open
    }
    // The cash up runs through the window; its boxes, pickers and print dialogs are answered by
    // the till's answerer.
    m_till->sales()->cashUp();
}

// Issues the cash up's statements in three groups inside one transaction: claim the open work,
// read the documents, then post and archive.
bool CashUpBench::runBare(BareStatements* bare)
{
    using Statement = BareStatements::Statement;
    const QString lines = m_lineColumns.join(QLatin1Char(','));
    const QString ledger = m_ledgerColumns.join(QLatin1Char(','));
    // Q, VR and VI rows are left out of the account sums, as they are in kSettled.
    const QString counted = QStringLiteral("Description NOT IN ('Q','VR','VI')");
    const QString claimedInvoices =
        QStringLiteral("SELECT MyNumber FROM Journal WHERE Status='U' AND Description IN ('I','RF')");
    QList<Statement> documents = {
        // Accounts: what each was invoiced and paid, and its balance.
        {QStringLiteral(
             "SELECT Journal.AccountNumber, Clients.Name, SUM(CASE WHEN Journal.Description IN "
             "('I','RF') THEN Journal.Amount-Journal.Rounding ELSE 0 END), SUM(CASE WHEN "
             "Journal.Description='R' THEN Journal.Amount-Journal.Rounding ELSE 0 END) FROM Journal "
             "LEFT JOIN Clients ON Clients.AccountNumber=Journal.AccountNumber WHERE "
             "Journal.Status='U' AND Journal.") +
             counted +
             QStringLiteral(" GROUP BY Journal.AccountNumber, Clients.Name ORDER BY Journal.AccountNumber"),
         {}},
        {QStringLiteral("SELECT AccountNumber, SUM(Amount-Rounding) FROM Journal WHERE ") + counted +
             QStringLiteral(
                 " AND AccountNumber IN (SELECT AccountNumber FROM Journal WHERE Status='U') GROUP "
                 "BY AccountNumber"),
         {}},
        // Invoices, with their client, rates, cost and taxed sums.
        {QStringLiteral(
             "SELECT Journal.AccountNumber, Journal.MyDate, Journal.Amount, Journal.MyNumber, "
             "Journal.Rounding, "
             "Clients.Name, Invoice.Tax1, Invoice.Tax2 FROM Journal LEFT JOIN Clients ON "
             "Clients.AccountNumber=Journal.AccountNumber LEFT JOIN Invoice ON "
             "Invoice.MyNumber=Journal.MyNumber "
             "WHERE Journal.Status='U' AND Journal.Description IN ('I','RF') AND Journal.Amount<>0 ORDER BY "
             "Journal.MyNumber"),
         {}}};
    // The same per-invoice sums over the open and the archived lines: cost, then the price taxed
    // by Tax1 only, by Tax2 only and by both.
    for (const char* table : {"InvoiceItem", "InvoiceItemArchive"})
        documents << Statement{
            QStringLiteral(
                "SELECT InvoiceNumber, SUM(Cost), SUM(CASE WHEN Tax1='Y' AND Tax2='N' THEN Price "
                "ELSE 0 END), SUM(CASE WHEN Tax2='Y' AND Tax1='N' THEN Price ELSE 0 END), SUM(CASE "
                "WHEN Tax1='Y' AND Tax2='Y' THEN Price ELSE 0 END) FROM %1 WHERE InvoiceNumber IN (%2) "
                "GROUP BY InvoiceNumber")
                .arg(QLatin1String(table), claimedInvoices),
            {}};
    // Receipts with their tenders.
    documents << Statement{
        QStringLiteral(
            "SELECT Journal.AccountNumber, Journal.MyDate, Journal.Amount, Journal.MyNumber, Clients.Name, "
            "Receipt.CashAmount, Receipt.CardAmount, Receipt.ChequeAmount, Receipt.CouponAmount, "
            "Receipt.EFTAmount, Receipt.BadDebtAmount FROM Journal LEFT JOIN Clients ON "
            "Clients.AccountNumber=Journal.AccountNumber LEFT JOIN Receipt ON "
            "Receipt.MyNumber=Journal.MyNumber "
            "WHERE Journal.Status='U' AND Journal.Description='R' AND Journal.Amount<>0 ORDER BY "
            "Journal.MyNumber"),
        {}};

    // First the action is logged, every unposted ledger row is claimed as 'U' and every uncounted
    // line as 2, so the reads see just the claimed rows. Last, the claimed rows become posted, and
    // billed lines with CashUp other than 0 move to the archive.
    const bool ok =
        bare->begin() &&
        bare->read(
            {{QStringLiteral("INSERT INTO Actions (MyDate, Action, Info, Who, Status) VALUES (?, 'CASH UP', "
                             "'PRINT', 'BENCH', '0')"),
              {SqlDialect::dateTimeText(QDateTime::currentDateTime())}},
             {QStringLiteral("UPDATE Journal SET Status='U' WHERE Status<>'P'"), {}},
             {QStringLiteral("UPDATE InvoiceItem SET CashUp=2 WHERE CashUp=0"), {}},
             {QStringLiteral("UPDATE InvoiceItemArchive SET CashUp=2 WHERE CashUp=0"), {}}}) &&
        bare->read(documents) &&
        bare->read(
            {{QStringLiteral("UPDATE Journal SET Status='P' WHERE Status='U'"), {}},
             {QStringLiteral("INSERT INTO InvoiceItemArchive (%1) SELECT %1 FROM InvoiceItem WHERE CashUp<>0 "
                             "AND ")
                      .arg(lines) +
                  kBilled,
              {}},
             {QStringLiteral("DELETE FROM InvoiceItem WHERE CashUp<>0 AND ") + kBilled, {}}});
    if (!ok)
        return false;
    // Settled accounts are read only after posting, because kSettled sums posted rows.
    const std::optional<QVariantList> settled = bare->column(kSettled);
    if (!settled)
        return false;
    QList<Statement> archive;
    // Skipped with no settled account, as in prepare().
    if (!settled->isEmpty()) {
        const QString which =
            QStringLiteral(" WHERE Status='P' AND AccountNumber IN (%1)").arg(placeholders(settled->size()));
        archive << Statement{QStringLiteral("INSERT INTO JournalArchive (%1) SELECT %1 FROM Journal")
                                     .arg(ledger) +
                                 which,
                             *settled}
                << Statement{QStringLiteral("DELETE FROM Journal") + which, *settled};
    }
    // Sold quantities per description come from the lines this run claimed (CashUp=2) in both
    // tables; those lines are then marked counted (1).
    archive << Statement{QStringLiteral(
                             "SELECT Description, SUM(Quantity) FROM (SELECT Description, Quantity FROM "
                             "InvoiceItem WHERE Price>0 AND CashUp=2 UNION ALL SELECT Description, "
                             "Quantity FROM InvoiceItemArchive WHERE Price>0 AND CashUp=2) AS sold "
                             "GROUP BY Description ORDER BY Description"),
                         {}}
            << Statement{QStringLiteral("UPDATE InvoiceItem SET CashUp=1 WHERE CashUp=2"), {}}
            << Statement{QStringLiteral("UPDATE InvoiceItemArchive SET CashUp=1 WHERE CashUp=2"), {}};
    // commit() runs only when every earlier read succeeded.
    return bare->read(archive) && bare->commit();
}
