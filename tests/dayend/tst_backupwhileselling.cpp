// A backup taken while tills sell holds every bill whole: tills, each the
// real window in a process of its own, ring up, send to the kitchen, bill
// and pay on a shop with some history, while this process takes backups
// through the Backup command's own writing. Each file is replayed by the
// installer into a fresh SQLite database and must hold no half bill: no
// order line without its invoice, no invoice without its lines, no posted
// bill without its ledger row nor a ledger row without its bill or
// receipt, no receipt without its ledger row, no sequence number drawn past
// SysInfo's, and the stock of each stocked item what the shop had less what
// the file's lines took. The same checks hold on the quiet database before
// and after the tills' run, so a fault they find is the backup's.
//
// And an order a till has taken onto its screen for editing, whose rows
// live meanwhile only in that till's copy, is in the file as it was last
// saved, with the stock its lines took.
//
// The same program is the test and, started by the run, each of the tills.

#include "LoadRun.h"
#include "LoadTill.h"
#include "OrderTill.h"
#include "TillFixture.h"

#include "core/base/MessageBox.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "dayend/BackupRun.h"
#include "till/Utility.h"

#include <QApplication>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

class TestBackupWhileSelling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void everyBillWhole_data() { TillFixture::addEngineRows(); }
    void everyBillWhole();
    void orderOnScreenIsKept_data() { TillFixture::addEngineRows(); }
    void orderOnScreenIsKept();

private:
    QTemporaryDir m_dir;
};

namespace {

// Few tills and orders, and history just big enough that one backup takes
// a noticeable moment: a bill posted meanwhile falls between its tables.
constexpr int kTills = 3;
constexpr int kOrders = 20;
constexpr int kPastBills = 3000;
constexpr int kLeastBackups = 4;
constexpr int kMostBackups = 8;
constexpr int kTillsTimeoutMs = 600000; // a hang, not a slow machine

const QString kPastWaiter = QStringLiteral("PAST");

using Stock = QMap<QString, double>; // stocked item -> quantity

// Rows written in multi-row INSERTs of bound values, each within the
// placeholders every engine takes in one statement.
bool insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
    const int perStatement = int(999 / columns.size());
    const QString row = QLatin1Char('(') +
                        QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype count = std::min<qsizetype>(perStatement, rows.size() - first);
        QVariantList values;
        for (qsizetype i = first; i < first + count; ++i)
            values += rows.at(i);
        if (!SqlStatement::run(
                QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QLatin1Char(','))) +
                    QStringList(count, row).join(QLatin1Char(',')),
                values))
            return false;
    }
    return true;
}

// The numbers the engine gave the rows of `table` written with a `key`
// column of their own: key -> number.
QHash<QString, int> numbersBy(const QString& table, const QString& key, const QString& where,
                              const QVariantList& values)
{
    QHash<QString, int> numbers;
    const auto rows = SqlStatement::rows(
        QStringLiteral("SELECT %1,MyNumber FROM %2 WHERE %3").arg(key, table, where), values);
    for (const QSqlRecord& record : rows.value_or(QList<QSqlRecord>()))
        numbers.insert(record.value(0).toString(), SqlNumber::toInt(record.value(1)));
    return numbers;
}

// `bills` past cash sales of a cola and chips, each posted and paid, with
// sequence numbers 2 on and SysInfo's past them. The engine numbers the
// rows, as it numbers the tills' (a PostgreSQL sequence would not move
// past numbers written here).
bool addHistory(int bills)
{
    const int cash = utility->cashAccount();
    const QDate first = QDate::currentDate().addDays(-60);
    const auto when = [&first](int bill) {
        return QDateTime(first.addDays(bill % 50), QTime(8, 0).addSecs(bill * 7 % 50000));
    };
    const auto chips = [](int bill) { return 1 + bill % 2; };
    const auto total = [&chips](int bill) { return 12.0 + 15.0 * chips(bill); };
    QList<QVariantList> invoices;
    QList<QVariantList> receipts;
    for (int bill = 0; bill < bills; ++bill) {
        const QString at = SqlDialect::dateTimeText(when(bill));
        invoices << QVariantList{
            at, cash, QStringLiteral("C"), 2 + bill, SqlNumber::rate(0), SqlNumber::rate(0), kPastWaiter};
        const QString amount = SqlNumber::money(total(bill));
        receipts << QVariantList{at,
                                 cash,
                                 amount,
                                 SqlNumber::money(0),
                                 SqlNumber::money(0),
                                 SqlNumber::money(0),
                                 SqlNumber::money(0),
                                 SqlNumber::money(0),
                                 QStringLiteral("PAST%1").arg(bill),
                                 amount,
                                 SqlNumber::money(0),
                                 SqlNumber::money(0),
                                 SqlNumber::money(0),
                                 kPastWaiter,
                                 QStringLiteral("")};
    }
    if (!insertRows(QStringLiteral("Invoice"),
                    {"MyDate", "AccountNumber", "Status", "SequenceNo", "Tax1", "Tax2", "Waiter"},
                    invoices) ||
        !insertRows(QStringLiteral("Receipt"),
                    {"MyDate", "AccountNumber", "CashAmount", "CardAmount", "ChequeAmount", "CouponAmount",
                     "EFTAmount", "BadDebtAmount", "PayRef", "Tendered", "ChangeDue", "Balance", "TipAmount",
                     "Waiter", "Email"},
                    receipts))
        return false;
    const QHash<QString, int> invoiceOf = numbersBy(QStringLiteral("Invoice"), QStringLiteral("SequenceNo"),
                                                    QStringLiteral("Waiter=?"), {kPastWaiter});
    const QHash<QString, int> receiptOf = numbersBy(QStringLiteral("Receipt"), QStringLiteral("PayRef"),
                                                    QStringLiteral("Waiter=?"), {kPastWaiter});
    if (invoiceOf.size() != bills || receiptOf.size() != bills)
        return false;
    QList<QVariantList> lines;
    QList<QVariantList> ledger;
    for (int bill = 0; bill < bills; ++bill) {
        const int invoice = invoiceOf.value(QString::number(2 + bill));
        const int receipt = receiptOf.value(QStringLiteral("PAST%1").arg(bill));
        const QString at = SqlDialect::dateTimeText(when(bill));
        const QString day = when(bill).date().toString(QStringLiteral("yyyy-MM-dd"));
        const auto line = [&](const char* code, const char* description, const char* department, int quantity,
                              double price) {
            lines << QVariantList{at,
                                  invoice,
                                  QStringLiteral(""),
                                  SqlNumber::quantity(quantity),
                                  QStringLiteral("Inventory"),
                                  QLatin1String(department),
                                  QLatin1String(code),
                                  QStringLiteral("EA"),
                                  SqlNumber::money(price),
                                  SqlNumber::money(1),
                                  SqlNumber::fixed(0, 3),
                                  QLatin1String(description),
                                  QStringLiteral("Y"),
                                  QStringLiteral("N"),
                                  QStringLiteral(""),
                                  QStringLiteral("N"),
                                  0,
                                  1,
                                  0};
        };
        line("K1", "COLA 330ML", "BAR", 1, 12.0);
        line("C1", "CHIPS", "KITCHEN", chips(bill), 15.0);
        const QString amount = SqlNumber::money(total(bill));
        ledger << QVariantList{
            cash,   QStringLiteral("I"), day, amount, invoice, SqlNumber::money(0), SqlNumber::money(0),
            receipt};
        ledger << QVariantList{cash,
                               QStringLiteral("R"),
                               day,
                               SqlNumber::money(-total(bill)),
                               receipt,
                               SqlNumber::money(0),
                               SqlNumber::money(0),
                               0};
    }
    return insertRows(QStringLiteral("InvoiceItem"),
                      {"MyDate", "InvoiceNumber", "SP", "Quantity", "Category", "Department", "Code",
                       "UnitOfMeasure", "Price", "Cost", "Discount", "Description", "Tax1", "Tax2",
                       "SerialNo", "Returnable", "DTR", "Printed", "CashUp"},
                      lines) &&
           insertRows(QStringLiteral("Journal"),
                      {"AccountNumber", "Description", "MyDate", "Amount", "MyNumber", "Rounding",
                       "TipAmount", "CrossRef"},
                      ledger) &&
           SqlStatement::run(QStringLiteral("UPDATE SysInfo SET SequenceNo=?"), {1 + bills});
}

// A backup file replayed by the installer into a fresh SQLite database,
// dropped again when this goes.
class Replayed
{
public:
    Replayed(const QString& file, const QString& folder)
    {
        m_ok = TestDatabase::create(TestEnvironment::sqlite(), folder, kConnection, &m_info, &m_error, file);
    }
    ~Replayed() { TestDatabase::release(kConnection, &m_info); }
    Replayed(const Replayed&) = delete;
    Replayed& operator=(const Replayed&) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(kConnection); }

    // Every row of a statement on the replayed database, each as its texts.
    QList<QStringList> rows(const QString& sql, const QVariantList& values = {}) const
    {
        QList<QStringList> all;
        const auto records = SqlStatement::rows(sql, values, db());
        if (!records)
            return {{QStringLiteral("<failed: %1>").arg(sql)}};
        for (const QSqlRecord& record : *records) {
            QStringList texts;
            for (int i = 0; i < record.count(); ++i)
                texts << (record.isNull(i) ? QStringLiteral("NULL") : record.value(i).toString());
            all << texts;
        }
        return all;
    }

private:
    static inline const QString kConnection = QStringLiteral("replayed");
    TestDatabaseInfo m_info;
    QString m_error;
    bool m_ok = false;
};

// Each stocked item (ToQuantity not 0) with its level and what the file's
// order lines took of it (a line of the Inventory category with its code,
// as OrderSaver takes stock), added up: what the shop had to sell, the
// same in every file of one shop while no stock is received.
Stock stockAndSold(const Replayed& file)
{
    Stock stock;
    const QList<QStringList> rows = file.rows(QStringLiteral(
        "SELECT Code,Quantity,(SELECT COALESCE(SUM(InvoiceItem.Quantity),0) FROM InvoiceItem WHERE "
        "InvoiceItem.Code=Inventory.Code AND InvoiceItem.Category='Inventory') FROM Inventory "
        "WHERE ToQuantity<>0 ORDER BY Code"));
    for (const QStringList& row : rows)
        stock.insert(row.value(0), row.value(1).toDouble() + row.value(2).toDouble());
    return stock;
}

// What in one replayed file is not whole, in plain words; empty when every
// bill is. The tills of the run never reopen a bill: a closed invoice with
// a sequence number past the new invoice's 1 has been posted, and one
// without (closed while its bill prints) has not yet.
QStringList halfBills(const Replayed& file, const Stock& shopStock)
{
    QStringList faults;
    const auto each = [&](const QString& sql, const std::function<QString(const QStringList&)>& words) {
        for (const QStringList& row : file.rows(sql))
            faults << words(row);
    };
    each(QStringLiteral("SELECT InvoiceItem.InvoiceNumber,COUNT(*) FROM InvoiceItem LEFT JOIN Invoice ON "
                        "Invoice.MyNumber=InvoiceItem.InvoiceNumber WHERE Invoice.MyNumber IS NULL "
                        "GROUP BY InvoiceItem.InvoiceNumber"),
         [](const QStringList& r) {
             return QStringLiteral("%2 order lines of invoice %1 in InvoiceItem, but no Invoice row %1")
                 .arg(r.value(0), r.value(1));
         });
    each(QStringLiteral("SELECT MyNumber,Status FROM Invoice WHERE NOT EXISTS (SELECT 1 FROM InvoiceItem "
                        "WHERE InvoiceItem.InvoiceNumber=Invoice.MyNumber)"),
         [](const QStringList& r) {
             return QStringLiteral("invoice %1 (status %2) in Invoice, but none of its lines in InvoiceItem")
                 .arg(r.value(0), r.value(1));
         });
    each(QStringLiteral("SELECT MyNumber,SequenceNo FROM Invoice WHERE Status='C' AND SequenceNo>1 AND NOT "
                        "EXISTS (SELECT 1 FROM Journal WHERE Journal.MyNumber=Invoice.MyNumber AND "
                        "Journal.Description IN ('I','Q','RF'))"),
         [](const QStringList& r) {
             return QStringLiteral("invoice %1 posted (sequence %2) in Invoice, but no ledger row of it in "
                                   "Journal")
                 .arg(r.value(0), r.value(1));
         });
    each(QStringLiteral("SELECT Journal.MyNumber,Journal.Description,Invoice.Status FROM Journal LEFT JOIN "
                        "Invoice ON Invoice.MyNumber=Journal.MyNumber WHERE Journal.Description IN "
                        "('I','Q','RF') AND (Invoice.MyNumber IS NULL OR Invoice.Status<>'C')"),
         [](const QStringList& r) {
             return r.value(2) == QLatin1String("NULL")
                        ? QStringLiteral("ledger row %2 of invoice %1 in Journal, but no Invoice row %1")
                              .arg(r.value(0), r.value(1))
                        : QStringLiteral("ledger row %2 of invoice %1 in Journal, but the invoice not posted "
                                         "(status %3) in Invoice")
                              .arg(r.value(0), r.value(1), r.value(2));
         });
    each(QStringLiteral("SELECT MyNumber FROM Receipt WHERE NOT EXISTS (SELECT 1 FROM Journal WHERE "
                        "Journal.Description='R' AND Journal.MyNumber=Receipt.MyNumber)"),
         [](const QStringList& r) {
             return QStringLiteral("receipt %1 in Receipt, but no ledger row R of it in Journal")
                 .arg(r.value(0));
         });
    each(
        QStringLiteral("SELECT Journal.MyNumber FROM Journal LEFT JOIN Receipt ON "
                       "Receipt.MyNumber=Journal.MyNumber WHERE Journal.Description='R' AND Receipt.MyNumber "
                       "IS NULL"),
        [](const QStringList& r) {
            return QStringLiteral("ledger row R of receipt %1 in Journal, but no Receipt row %1")
                .arg(r.value(0));
        });
    each(QStringLiteral("SELECT Journal.MyNumber,Journal.CrossRef FROM Journal LEFT JOIN Receipt ON "
                        "Receipt.MyNumber=Journal.CrossRef WHERE Journal.Description='I' AND "
                        "Journal.CrossRef<>0 AND Receipt.MyNumber IS NULL"),
         [](const QStringList& r) {
             return QStringLiteral("ledger row I of invoice %1 in Journal paid by receipt %2, but no Receipt "
                                   "row %2")
                 .arg(r.value(0), r.value(1));
         });
    // A posting draws its number from SysInfo first: no invoice carries one
    // SysInfo has not reached.
    each(QStringLiteral("SELECT Invoice.MyNumber,Invoice.SequenceNo,SysInfo.SequenceNo FROM Invoice,SysInfo "
                        "WHERE Invoice.SequenceNo>SysInfo.SequenceNo"),
         [](const QStringList& r) {
             return QStringLiteral("invoice %1 with sequence %2 in Invoice, but SysInfo.SequenceNo only %3")
                 .arg(r.value(0), r.value(1), r.value(2));
         });
    const Stock stock = stockAndSold(file);
    for (auto item = shopStock.cbegin(); item != shopStock.cend(); ++item) {
        const double found = stock.value(item.key(), std::nan(""));
        if (!(std::abs(found - item.value()) < 0.0005))
            faults << QStringLiteral("item %1: Inventory.Quantity and the InvoiceItem lines that took its "
                                     "stock add up to %2, not the %3 the shop had")
                          .arg(item.key(), SqlNumber::quantity(found), SqlNumber::quantity(item.value()));
    }
    return faults;
}

// The order lines in the shop's database.
int orderLines()
{
    return SqlNumber::toInt(
        SqlStatement::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem")).value_or(0));
}

// Why a backup failed, for the test's failure: the box it showed last.
QString backupBox()
{
    const QList<MessageBox::Record> boxes = MessageBox::history();
    return boxes.isEmpty() ? QStringLiteral("the backup showed no box")
                           : QStringLiteral("the backup's box: ") + boxes.last().text;
}

// The first faults, and how many there were.
QString told(const QStringList& faults)
{
    const qsizetype shown = std::min<qsizetype>(faults.size(), 8);
    QString text = faults.mid(0, shown).join(QStringLiteral("; "));
    if (faults.size() > shown)
        text += QStringLiteral("; and %1 more").arg(faults.size() - shown);
    return text;
}

} // namespace

void TestBackupWhileSelling::everyBillWhole()
{
    QFETCH(QString, engineName);
    const QString folder = m_dir.filePath(engineName);
    QVERIFY(QDir().mkpath(folder));
    LoadRun run(engineName, kTills, kOrders, folder + QStringLiteral("/tills"));
    TEST_REQUIRE(run.setUp());
    QVERIFY(addHistory(kPastBills));
    QWidget window;
    BackupRun backup(&window, [](const QString&) {});
    const auto path = [&folder](const QString& name) { return folder + QLatin1Char('/') + name + ".qbk"; };

    // The shop before the tills start: the stock it has to sell.
    QVERIFY2(backup.writeFile(path(QStringLiteral("before"))), qPrintable(backupBox()));
    Stock shopStock;
    {
        const Replayed before(path(QStringLiteral("before")), folder);
        QVERIFY2(before.ok(), qPrintable(before.error()));
        shopStock = stockAndSold(before);
        QVERIFY(shopStock.contains(QStringLiteral("K1")));
        const QStringList faults = halfBills(before, shopStock);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("before the tills: ") + told(faults)));
    }

    // Backups while the tills sell: each once they have written more lines
    // since the last began, so none is taken while they start up and the
    // backups spread over their work.
    run.start();
    QStringList during;
    QElapsedTimer clock;
    clock.start();
    int lines = orderLines();
    while (during.size() < kMostBackups) {
        while (run.running() && orderLines() < lines + 2 * kTills)
            QTest::qWait(20);
        if (!run.running())
            break;
        lines = orderLines();
        const QString file = path(QStringLiteral("during%1").arg(during.size() + 1));
        QVERIFY2(backup.writeFile(file), qPrintable(backupBox()));
        during << file;
    }
    const qint64 backingUp = clock.elapsed();
    QVERIFY2(run.finish(kTillsTimeoutMs), qPrintable(run.error()));
    qInfo("%d backups in %lld ms while %d tills sold %d orders in %lld ms", int(during.size()), backingUp,
          kTills, run.ordersDone(), run.elapsedMs());
    QVERIFY2(during.size() >= kLeastBackups,
             qPrintable(QStringLiteral("only %1 backups while the tills sold").arg(during.size())));

    // The same checks on the database the tills left, quiet again.
    QVERIFY2(backup.writeFile(path(QStringLiteral("after"))), qPrintable(backupBox()));
    QStringList faults;
    {
        const Replayed after(path(QStringLiteral("after")), folder);
        QVERIFY2(after.ok(), qPrintable(after.error()));
        QVERIFY(
            SqlNumber::toInt(after.rows(QStringLiteral("SELECT COUNT(*) FROM Invoice")).value(0).value(0)) >
            kPastBills);
        const QStringList quiet = halfBills(after, shopStock);
        QVERIFY2(quiet.isEmpty(), qPrintable(QStringLiteral("after the tills: ") + told(quiet)));
    }
    for (int i = 0; i < during.size(); ++i) {
        const Replayed file(during.at(i), folder);
        QVERIFY2(file.ok(), qPrintable(file.error()));
        const QStringList found = halfBills(file, shopStock);
        if (!found.isEmpty())
            faults << QStringLiteral("backup %1 of %2: %3").arg(i + 1).arg(during.size()).arg(told(found));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

// A table's order taken onto the screen (Edit): its invoice, lines and
// their stock leave the tables, its copy stays in tilledits until it is
// saved again. The backup holds the order as it was saved.
void TestBackupWhileSelling::orderOnScreenIsKept()
{
    QFETCH(QString, engineName);
    OrderTill till;
    SET_UP_SHOP(till, engineName);
    till.enter(QStringLiteral("K1"), QStringLiteral("2"));
    till.enter(QStringLiteral("B1"));
    till.window->orderInvoice(); // F7: saved, its cola's stock taken
    const int invoice =
        OrderTill::scalar(QStringLiteral("SELECT MyNumber FROM Invoice WHERE AccountNumber=?"),
                          {OrderTill::TableAccount})
            .toInt();
    QVERIFY(invoice > 0);
    const QString saved =
        SqlNumber::quantity(OrderTill::number(QStringLiteral("SELECT Quantity FROM Inventory "
                                                             "WHERE Code='K1'")));
    QCOMPARE(saved, QStringLiteral("8.000"));

    till.chooseAccount(OrderTill::TableAccount, QStringLiteral("TABLE 1"));
    till.window->editInvoice();
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 2);
    QCOMPARE(OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")), QStringLiteral("0"));

    QWidget window;
    BackupRun backup(&window, [](const QString&) {});
    const QString file = m_dir.filePath(engineName + QStringLiteral("-on-screen.qbk"));
    QVERIFY2(backup.writeFile(file), qPrintable(backupBox()));
    const Replayed replayed(file, m_dir.path());
    QVERIFY2(replayed.ok(), qPrintable(replayed.error()));
    QStringList bills; // the invoice's account and status
    for (const QStringList& row : replayed.rows(
             QStringLiteral("SELECT AccountNumber,Status FROM Invoice WHERE MyNumber=?"), {invoice}))
        bills << row.join(QLatin1Char('/'));
    QCOMPARE(bills, QStringList{QStringLiteral("%1/P").arg(OrderTill::TableAccount)});
    QStringList lines;
    for (const QStringList& row : replayed.rows(
             QStringLiteral("SELECT Code,Quantity FROM InvoiceItem WHERE InvoiceNumber=? ORDER BY Code"),
             {invoice}))
        lines << row.value(0) + QLatin1Char(':') + SqlNumber::quantity(row.value(1).toDouble());
    QCOMPARE(lines, (QStringList{QStringLiteral("B1:1.000"), QStringLiteral("K1:2.000")}));
    QCOMPARE(
        SqlNumber::quantity(replayed.rows(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K1'"))
                                .value(0)
                                .value(0)
                                .toDouble()),
        saved);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (const std::optional<int> till = LoadTill::runIfStarted())
        return *till;
    TestBackupWhileSelling test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backupwhileselling.moc"
