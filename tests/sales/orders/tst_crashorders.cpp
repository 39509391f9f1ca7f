// A till that dies in the middle of an order's actions, at every statement,
// on every engine, through the real window: F7 with its dockets, F8 with
// the bill, a reprint, Change Invoice's reopening, Edit, a cash sale's F8
// (its dockets, then its bill), and the upkeep handing a billed order's
// docket lines back. Then the
// test's own till, another till on the same database, checks what the dead
// one left and does the next action of the same kind:
//   every line rung up and saved is on its invoice once, and reaches a
//   docket, from the dead till or the next one; it is on one docket not
//   marked as a possible repeat at most (the next till prints again, so
//   marked, what the dead till may have printed);
//   each bill on paper is posted exactly once and printed once, and no
//   invoice stays claimed once the next till has taken over;
//   stock moved exactly for the lines saved;
//   a cash sale is billed once, or gone with its stock while nothing of it
//   went to a kitchen or bar, or else kept open to be billed with its lines
//   and stock, and the next till says so; never left claimed. The till
//   keeping a stopped till's cash sale dies anywhere too: the sale is
//   named all the same, by it or by the next till.

#include "CrashTill.h"
#include "DocketPaper.h"
#include "OrderTill.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/EditCopy.h"
#include "sales/orders/InvoiceRecords.h"
#include "sales/orders/InvoiceReopening.h"
#include "sales/orders/OrderDesk.h"
#include "sales/orders/OrderSaver.h"

#include <QDirIterator>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

QString guest(int point)
{
    return QStringLiteral("GUEST %1").arg(point);
}

int accountOf(const QString& name)
{
    return CrashRun::count(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name=?"), {name});
}

int count(const QString& sql, const QVariantList& values = {})
{
    return CrashRun::count(sql, values);
}

// How often `text` stands in the role's printer file of `folder`.
int onPaper(const QString& folder, const QString& role, const QString& text)
{
    QFile file(folder + QLatin1Char('/') + role + QStringLiteral(".prn"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromLatin1(file.readAll()).count(text));
}

// Rings up a burger (kitchen docket) and a cola (label docket) for `name`
// at `till`'s window.
template <class Till> void ringUp(Till& till, const QString& name, const QStringList& codes)
{
    till.chooseAccount(accountOf(name), name);
    for (const QString& code : codes) {
        till.window->QuantityEdit->setText(QStringLiteral("1"));
        till.window->ItemComboBox->setEditText(code);
        till.window->itemReturnPressed();
    }
}

// The invoice's lines with their values, in one text: description,
// quantity, amount, discount, code and docket mark of each.
QString linesOf(int invoice)
{
    const auto rows = SqlStatement::rows(
        QStringLiteral("SELECT Description,Quantity,Price,Discount,Code,Printed FROM InvoiceItem "
                       "WHERE InvoiceNumber=? ORDER BY Description"),
        {invoice});
    if (!rows)
        return QStringLiteral("<failed>");
    QStringList lines;
    const auto figure = [](const QVariant& value) { return QString::number(value.toDouble(), 'f', 3); };
    for (const QSqlRecord& row : *rows)
        lines << QStringLiteral("%1 %2 x %3 less %4 (%5, docket %6)")
                     .arg(row.value(0).toString(), figure(row.value(1)), figure(row.value(2)),
                          figure(row.value(3)), row.value(4).toString(), row.value(5).toString());
    return lines.join(QStringLiteral("; "));
}

// Every docket of order `invoice` printed to `role`, in any printer file
// below `folders`: the test till's upkeep may print a possible repeat of a
// dead till's docket before the check points its printers at the point's
// own folder.
QList<DocketPaper::Docket> docketsOf(const QStringList& folders, const QString& role, int invoice)
{
    const QRegularExpression number(QStringLiteral("ORDER %1\\b").arg(invoice));
    QList<DocketPaper::Docket> dockets;
    for (const QString& folder : folders) {
        QDirIterator files(folder, {role + QStringLiteral(".prn")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const DocketPaper::Docket& docket : DocketPaper::in(QString::fromLatin1(file.readAll()))) {
                if (docket.text.contains(number))
                    dockets << docket;
            }
        }
    }
    return dockets;
}

// A line rung up `times` (1, or 0 when it was not saved) on the dockets:
// once at least, on one docket that is not marked as a possible repeat at
// most, any other time only on such a marked docket (once at most: only
// the till that takes over the dead one's claim prints it again).
QStringList docketFaults(const QString& what, const QList<DocketPaper::Docket>& dockets, const QString& item,
                         int times)
{
    int plain = 0;
    int repeated = 0;
    for (const DocketPaper::Docket& docket : dockets)
        (docket.repeat ? repeated : plain) += int(docket.text.count(item));
    const bool right =
        times == 0 ? plain + repeated == 0 : plain <= 1 && repeated <= 1 && plain + repeated >= 1;
    if (right)
        return {};
    return {QStringLiteral("%1: on %2 plain dockets and %3 marked as a possible repeat, rung up %4 times")
                .arg(what)
                .arg(plain)
                .arg(repeated)
                .arg(times)};
}

// Docket claims of any kind left on `invoice`.
int docketClaimsOn(int invoice)
{
    return CrashRun::count(QStringLiteral("SELECT COUNT(*) FROM tillclaims WHERE Kind IN (?,?,?) AND Item=?"),
                           {QString::fromLatin1(TillClaims::docket),
                            QString::fromLatin1(TillClaims::sendingDocket),
                            QString::fromLatin1(TillClaims::printedDocket), invoice});
}

double colaStock()
{
    return CrashRun::text(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code='K1'")).toDouble();
}

// The next till's printers write to `folder` (<the dead till's>/next).
QString printNextTo(const QString& folder)
{
    QDir().mkpath(folder);
    CrashTill::printTo(folder);
    return folder;
}

void armAtPoint()
{
    if (CrashRun::point() > 0)
        CrashRun::arm();
}

const QString kBurger = QStringLiteral("BURGER");
const QString kCola = QStringLiteral("COLA 330ML");
const QString kChips = QStringLiteral("CHIPS");

} // namespace

class TestCrashOrders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void orderDiesAnywhere_data() { TestEnvironment::addEngineRows("engine"); }
    void orderDiesAnywhere();
    void billDiesAnywhere_data() { TestEnvironment::addEngineRows("engine"); }
    void billDiesAnywhere();
    void reprintDiesAnywhere_data() { TestEnvironment::addEngineRows("engine"); }
    void reprintDiesAnywhere();
    void changeInvoiceDiesAnywhere_data() { TestEnvironment::addEngineRows("engine"); }
    void changeInvoiceDiesAnywhere();
    void editDiesAnywhere_data() { TestEnvironment::addEngineRows("engine"); }
    void editDiesAnywhere();
    void cashSaleDiesAnywhere_data() { TestEnvironment::addEngineRows("engine"); }
    void cashSaleDiesAnywhere();
    void handBackDiesAnywhere_data() { TestEnvironment::addEngineRows("engine"); }
    void handBackDiesAnywhere();
    void keptSaleNamedAnywhere_data();
    void keptSaleNamedAnywhere();

public:
    static CrashRun::ChildAction child(const QString& name);

private:
    // A client for each run, with a posted bill of a burger and a cola when
    // `billed` (printed and posted by this till).
    static bool addGuest(OrderTill& till, int point, bool billed);
    // The invoice numbers of the guest's bills.
    static QList<int> invoicesOf(int account);
    // Each of the guest's invoices posted once and closed; each bill on
    // paper (in the folders given) one of them.
    static QStringList postedOnce(int account, const QStringList& folders);
    // F8 for the guest's order loaded at `till`: billed once, printed to
    // `folder`, and the cola's stock still `stock`.
    static QStringList billedOnce(OrderTill& till, int account, const QString& folder, double stock);

    QTemporaryDir m_dir;
};

CrashRun::ChildAction TestCrashOrders::child(const QString& name)
{
    const auto inWindow = [](std::function<void(CrashTill&, int account)> action) {
        return [action](const TestDatabaseInfo& info, const QString& folder) {
            CrashTill till;
            if (!till.start(info, folder).ok)
                return 3;
            action(till, accountOf(guest(CrashRun::point())));
            return 0;
        };
    };
    if (name == QLatin1String("order")) {
        return inWindow([](CrashTill& till, int) {
            ringUp(till, guest(CrashRun::point()), {QStringLiteral("B1"), QStringLiteral("K1")});
            armAtPoint();
            till.window->orderInvoice(); // F7
        });
    }
    if (name == QLatin1String("bill")) {
        return inWindow([](CrashTill& till, int account) {
            till.chooseAccount(account, guest(CrashRun::point()));
            armAtPoint();
            till.window->processInvoice(); // F8
        });
    }
    if (name == QLatin1String("reprint")) {
        return inWindow([](CrashTill&, int account) {
            const int invoice = invoicesOf(account).value(0);
            PreviewAnswerer printIt(true); // a reprint is looked at first
            armAtPoint();
            utility->printInvoice(invoice, true); // as the documents lists reprint
        });
    }
    if (name == QLatin1String("change")) {
        return inWindow([](CrashTill&, int account) {
            const int invoice = invoicesOf(account).value(0);
            utility->currentUser = QStringLiteral("Admin");
            armAtPoint();
            InvoiceReopening::reopenForChange(invoice);
        });
    }
    if (name == QLatin1String("cash")) {
        return inWindow([](CrashTill& till, int) {
            till.chooseAccount(utility->cashAccount(), QStringLiteral("CASH"));
            till.window->QuantityEdit->setText(QStringLiteral("1"));
            till.window->ItemComboBox->setEditText(QStringLiteral("K1"));
            till.window->itemReturnPressed();
            armAtPoint();
            till.window->processInvoice(); // F8: the docket, then the bill
        });
    }
    if (name == QLatin1String("handback")) {
        // The upkeep meets docket lines a stopped till claimed on a billed order.
        return inWindow([](CrashTill&, int) {
            armAtPoint();
            ClaimRecovery::recover();
        });
    }
    if (name == QLatin1String("keep")) {
        // The upkeep meets a stopped till's cash sale that went to the bar,
        // and keeps it, the action log on (a write between the keeping and
        // the box). Each box it shows goes to <folder>/boxes.txt.
        return [](const TestDatabaseInfo& info, const QString& folder) {
            CrashTill till;
            if (!till.start(info, folder).ok)
                return 3;
            MessageBox::setShownHook([folder](const MessageBox::Record& box) {
                QFile file(folder + QStringLiteral("/boxes.txt"));
                if (file.open(QIODevice::Append))
                    file.write(box.text.toUtf8() + "\n\f\n");
            });
            utility->logActions = true;
            armAtPoint();
            ClaimRecovery::recover();
            return 0;
        };
    }
    if (name == QLatin1String("edit")) {
        // The order taken apart onto the screen, and the till gone with it.
        return inWindow([](CrashTill& till, int account) {
            till.chooseAccount(account, guest(CrashRun::point()));
            armAtPoint();
            till.window->editInvoice();
        });
    }
    return {};
}

bool TestCrashOrders::addGuest(OrderTill& till, int point, bool billed)
{
    if (!SqlStatement::run(QStringLiteral("INSERT INTO Clients (Name) VALUES (?)"), {guest(point)}))
        return false;
    if (!billed)
        return true;
    ringUp(till, guest(point), {QStringLiteral("B1"), QStringLiteral("K1")});
    till.window->processInvoice();
    return invoicesOf(accountOf(guest(point))).size() == 1 &&
           count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I' AND AccountNumber=?"),
                 {accountOf(guest(point))}) == 1;
}

QList<int> TestCrashOrders::invoicesOf(int account)
{
    QList<int> numbers;
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT MyNumber FROM Invoice WHERE AccountNumber=? ORDER BY MyNumber"));
    query.addBindValue(account);
    query.exec();
    while (query.next())
        numbers << query.value(0).toInt();
    return numbers;
}

QStringList TestCrashOrders::postedOnce(int account, const QStringList& folders)
{
    QStringList faults;
    const QList<int> invoices = invoicesOf(account);
    for (int invoice : invoices) {
        const QString status =
            CrashRun::text(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {invoice});
        const int posted = count(
            QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I' AND MyNumber=?"), {invoice});
        if (status == QLatin1String("C") && posted != 1)
            faults << QStringLiteral("invoice %1 is closed with %2 ledger rows").arg(invoice).arg(posted);
        if (status != QLatin1String("C") && posted != 0)
            faults << QStringLiteral("invoice %1 is open (%2) with %3 ledger rows")
                          .arg(invoice)
                          .arg(status)
                          .arg(posted);
    }
    for (const QString& folder : folders) {
        for (const QString& number :
             CrashTill::printed(folder, QStringLiteral("Invoice"), CrashTill::billStart())) {
            if (count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I' AND MyNumber=?"),
                      {number.toInt()}) != 1)
                faults << QStringLiteral("bill %1 is on paper but not posted once").arg(number);
        }
    }
    return faults;
}

QStringList TestCrashOrders::billedOnce(OrderTill& till, int account, const QString& folder, double stock)
{
    till.window->processInvoice();
    QStringList faults = postedOnce(account, {folder});
    faults << CrashRun::expect(
        QStringLiteral("the guest's ledger rows"),
        QString::number(
            count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I' AND AccountNumber=?"),
                  {account})),
        QStringLiteral("1"));
    faults << CrashRun::expect(QStringLiteral("the cola's stock after the bill"),
                               QString::number(colaStock()), QString::number(stock));
    return faults;
}

// F7 for a new order of a burger and a cola. The order is saved whole or
// not at all (the till died with it on its screen); the next till's order
// for the guest sends every saved line not yet on a docket, and prints
// again, marked as a possible repeat, those the dead till may have printed:
// each line is on one plain docket at most, and on paper at least once.
void TestCrashOrders::orderDiesAnywhere()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    const QString root = m_dir.filePath(engine + QStringLiteral("-order"));
    CrashRun run(till.info(), root);
    const QStringList paper = {root, QFileInfo(till.printerFile(QStringLiteral("Kitchen"))).path()};
    double stockBefore = 0;
    CrashRun::Action order;
    order.name = QStringLiteral("order");
    order.prepare = [&](int point) {
        stockBefore = colaStock();
        return addGuest(till, point, false);
    };
    order.check = [&](int point, bool finished) {
        QStringList faults;
        const int account = accountOf(guest(point));
        const QList<int> invoices = invoicesOf(account);
        const int saved = count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem i, Invoice v WHERE "
                                               "i.InvoiceNumber=v.MyNumber AND v.AccountNumber=?"),
                                {account});
        if (invoices.size() > 1 || (saved != 0 && saved != 2) || (saved == 0 && !invoices.isEmpty()))
            faults << QStringLiteral("%1 invoices with %2 lines, not the order whole or nothing")
                          .arg(invoices.size())
                          .arg(saved);
        if (finished && saved != 2)
            faults << QStringLiteral("the whole F7 saved %1 lines").arg(saved);
        faults << CrashRun::expect(QStringLiteral("the cola's stock"), QString::number(colaStock()),
                                   QString::number(stockBefore - saved / 2));
        // The next order for the guest, at this till: chips.
        const QString next = printNextTo(run.childFolder(point) + QStringLiteral("/next"));
        ringUp(till, guest(point), {QStringLiteral("C1")});
        till.window->orderInvoice();
        // A till that dies after its docket's go-ahead and before its print
        // came through leaves the docket's lines to the next till, which
        // prints them again marked as a possible repeat: on paper at least
        // once, unmarked once at most.
        const int invoice = invoicesOf(account).value(0);
        faults << docketFaults(QStringLiteral("the burger"),
                               docketsOf(paper, QStringLiteral("Kitchen"), invoice), kBurger, saved / 2);
        faults << docketFaults(QStringLiteral("the cola"), docketsOf(paper, QStringLiteral("Label"), invoice),
                               kCola, saved / 2);
        faults << CrashRun::expect(QStringLiteral("the chips' dockets"),
                                   QString::number(onPaper(next, QStringLiteral("Kitchen"), kChips)),
                                   QStringLiteral("1"));
        faults << CrashRun::expect(
            QStringLiteral("lines of the guest not on a docket"),
            QString::number(
                count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem i, Invoice v WHERE "
                                     "i.InvoiceNumber=v.MyNumber AND v.AccountNumber=? AND i.Printed<>1"),
                      {account})),
            QStringLiteral("0"));
        faults << CrashRun::expect(QStringLiteral("docket claims left"),
                                   QString::number(docketClaimsOn(invoice)), QStringLiteral("0"));
        return faults;
    };
    QVERIFY2(run.runEveryPoint(order), qPrintable(run.error()));
    qInfo("F7 with dockets on %s: %d crash points", qPrintable(engine), run.points());
}

// F8 on an order the kitchen has had: the bill is printed and posted; after
// the next till's F8 every bill on paper is posted exactly once, the bill
// is on paper once (printed by the dead till, or reopened and printed by
// the next), and no invoice is left closed without its ledger row.
void TestCrashOrders::billDiesAnywhere()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    CrashRun run(till.info(), m_dir.filePath(engine + QStringLiteral("-bill")));
    CrashRun::Action bill;
    bill.name = QStringLiteral("bill");
    bill.prepare = [&](int point) {
        if (!addGuest(till, point, false))
            return false;
        ringUp(till, guest(point), {QStringLiteral("B1"), QStringLiteral("K1")});
        CrashTill::printTo(run.childFolder(point) + QStringLiteral("/before"));
        till.window->orderInvoice();
        return invoicesOf(accountOf(guest(point))).size() == 1;
    };
    bill.check = [&](int point, bool finished) {
        QStringList faults;
        const int account = accountOf(guest(point));
        const QString dead = run.childFolder(point);
        const QStringList deadBills =
            CrashTill::printed(dead, QStringLiteral("Invoice"), CrashTill::billStart());
        if (finished && deadBills.size() != 1)
            faults << QStringLiteral("the whole F8 printed %1 bills").arg(deadBills.size());
        // The next bill for the guest, at this till.
        const QString next = printNextTo(dead + QStringLiteral("/next"));
        till.chooseAccount(account, guest(point));
        till.window->processInvoice();
        faults << postedOnce(account, {dead, next});
        const QStringList nextBills =
            CrashTill::printed(next, QStringLiteral("Invoice"), CrashTill::billStart());
        // On paper once: a bill the dead till printed is posted by the next
        // till as printed, never printed again.
        if (deadBills.size() + nextBills.size() != 1)
            faults << QStringLiteral("the bill is on paper %1 times (dead till %2, next till %3)")
                          .arg(deadBills.size() + nextBills.size())
                          .arg(deadBills.join(QLatin1Char(',')), nextBills.join(QLatin1Char(',')));
        return faults;
    };
    QVERIFY2(run.runEveryPoint(bill), qPrintable(run.error()));
    qInfo("F8 on %s: %d crash points", qPrintable(engine), run.points());
}

// A bill printed again: never posted a second time, and the next reprint
// prints it.
void TestCrashOrders::reprintDiesAnywhere()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    CrashRun run(till.info(), m_dir.filePath(engine + QStringLiteral("-reprint")));
    CrashRun::Action reprint;
    reprint.name = QStringLiteral("reprint");
    reprint.prepare = [&](int point) {
        CrashTill::printTo(run.childFolder(point) + QStringLiteral("/before"));
        return addGuest(till, point, true);
    };
    reprint.check = [&](int point, bool finished) {
        const int account = accountOf(guest(point));
        const QString dead = run.childFolder(point);
        QStringList faults = postedOnce(account, {dead});
        if (finished &&
            CrashTill::printed(dead, QStringLiteral("Invoice"), CrashTill::billStart()).size() != 1)
            faults << QStringLiteral("the whole reprint printed no bill");
        const QString next = printNextTo(dead + QStringLiteral("/next"));
        {
            PreviewAnswerer printIt(true);
            utility->printInvoice(invoicesOf(account).value(0), true);
        }
        faults << postedOnce(account, {dead, next});
        faults << CrashRun::expect(
            QStringLiteral("the next reprint's bills"),
            QString::number(
                CrashTill::printed(next, QStringLiteral("Invoice"), CrashTill::billStart()).size()),
            QStringLiteral("1"));
        return faults;
    };
    QVERIFY2(run.runEveryPoint(reprint), qPrintable(run.error()));
    qInfo("reprint on %s: %d crash points", qPrintable(engine), run.points());
}

// Change Invoice's reopening of a posted bill: the bill stays posted or is
// an open order again with every line and its stock as they were; the next
// till's Change Invoice then loads it and its F8 posts it once.
void TestCrashOrders::changeInvoiceDiesAnywhere()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    CrashRun run(till.info(), m_dir.filePath(engine + QStringLiteral("-change")));
    double stockBefore = 0;
    CrashRun::Action change;
    change.name = QStringLiteral("change");
    change.prepare = [&](int point) {
        CrashTill::printTo(run.childFolder(point) + QStringLiteral("/before"));
        const bool ok = addGuest(till, point, true);
        stockBefore = colaStock();
        return ok;
    };
    change.check = [&](int point, bool finished) {
        QStringList faults;
        const int account = accountOf(guest(point));
        const int invoice = invoicesOf(account).value(0);
        const QString status =
            CrashRun::text(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {invoice});
        const int posted = count(
            QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I' AND MyNumber=?"), {invoice});
        if (!((status == QLatin1String("C") && posted == 1) || (status == QLatin1String("P") && posted == 0)))
            faults << QStringLiteral("the bill is %1 with %2 ledger rows").arg(status).arg(posted);
        if (finished && status != QLatin1String("P"))
            faults << QStringLiteral("the whole reopening left the bill %1").arg(status);
        faults << CrashRun::expect(
            QStringLiteral("the bill's lines"),
            QString::number(
                count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?"), {invoice})),
            QStringLiteral("2"));
        faults << CrashRun::expect(QStringLiteral("the cola's stock"), QString::number(colaStock()),
                                   QString::number(stockBefore));
        // Change Invoice at this till, then its bill.
        const QString next = printNextTo(run.childFolder(point) + QStringLiteral("/next"));
        utility->currentUser = QStringLiteral("Admin");
        if (status == QLatin1String("C")) {
            ModalAnswerer answerer;
            answerer.inputs = QStringList{QString::number(invoice)};
            till.window->editBill();
        } else { // reopened: the guest's open order, as Edit loads it
            till.chooseAccount(account, guest(point));
            till.window->editInvoice();
        }
        faults << CrashRun::expect(QStringLiteral("the lines loaded"),
                                   QString::number(till.window->VendListView->topLevelItemCount()),
                                   QStringLiteral("2"));
        utility->currentUser = QStringLiteral("ANN");
        faults << billedOnce(till, account, next, stockBefore);
        return faults;
    };
    QVERIFY2(run.runEveryPoint(change), qPrintable(run.error()));
    qInfo("Change Invoice on %s: %d crash points", qPrintable(engine), run.points());
}

// Edit takes the guest's open order onto the screen, and the till dies
// there or at any statement before. The next till finds the order open
// once, with both lines and the stock as they were (put back from the dead
// till's copy, or never taken); its own Edit and F8 then bill it once, and
// no copy is left.
void TestCrashOrders::editDiesAnywhere()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    CrashRun run(till.info(), m_dir.filePath(engine + QStringLiteral("-edit")));
    const auto copies = [] {
        return QString::number(count(QStringLiteral("SELECT COUNT(*) FROM tilledits WHERE Line=0")));
    };
    double stockBefore = 0;
    QString linesBefore;
    CrashRun::Action edit;
    edit.name = QStringLiteral("edit");
    edit.prepare = [&](int point) {
        CrashTill::printTo(run.childFolder(point) + QStringLiteral("/before"));
        if (!addGuest(till, point, false))
            return false;
        ringUp(till, guest(point), {QStringLiteral("B1"), QStringLiteral("K1")});
        till.window->orderInvoice(); // F7: the guest's open order
        stockBefore = colaStock();
        const QList<int> invoices = invoicesOf(accountOf(guest(point)));
        linesBefore = linesOf(invoices.value(0));
        return invoices.size() == 1;
    };
    edit.check = [&](int point, bool) {
        QStringList faults;
        const int account = accountOf(guest(point));
        ClaimRecovery::recover(); // as the next till's upkeep does
        const QList<int> invoices = invoicesOf(account);
        faults << CrashRun::expect(QStringLiteral("the guest's invoices"), QString::number(invoices.size()),
                                   QStringLiteral("1"));
        const int invoice = invoices.value(0);
        faults << CrashRun::expect(
            QStringLiteral("the order's status"),
            CrashRun::text(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {invoice}),
            QStringLiteral("P"));
        faults << CrashRun::expect(
            QStringLiteral("the order's lines"),
            QString::number(
                count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?"), {invoice})),
            QStringLiteral("2"));
        faults << CrashRun::expect(QStringLiteral("the order's line values"), linesOf(invoice), linesBefore);
        faults << CrashRun::expect(QStringLiteral("the cola's stock"), QString::number(colaStock()),
                                   QString::number(stockBefore));
        faults << CrashRun::expect(QStringLiteral("copies left"), copies(), QStringLiteral("0"));
        // Edit and F8 at this till.
        const QString next = printNextTo(run.childFolder(point) + QStringLiteral("/next"));
        till.chooseAccount(account, guest(point));
        till.window->editInvoice();
        faults << CrashRun::expect(QStringLiteral("the lines loaded"),
                                   QString::number(till.window->VendListView->topLevelItemCount()),
                                   QStringLiteral("2"));
        faults << CrashRun::expect(QStringLiteral("copies while this till edits"), copies(),
                                   QStringLiteral("1"));
        faults << billedOnce(till, account, next, stockBefore);
        faults << CrashRun::expect(QStringLiteral("copies after the bill"), copies(), QStringLiteral("0"));
        return faults;
    };
    QVERIFY2(run.runEveryPoint(edit), qPrintable(run.error()));
    qInfo("Edit on %s: %d crash points", qPrintable(engine), run.points());
}

// F8 for a cash sale of a cola: saved, its docket sent to the bar (the
// sale back on the screen, its copy kept), saved again and billed. Once the
// next till has met the dead one, the sale is billed once; or, while its
// line had not gone to the bar (not marked, nor claimed for a docket that
// may have printed), removed with its stock given back and nothing on
// paper; or else, the drink being poured, an open order claimed by no till,
// with its line and stock, and the next till has said so, naming the sale
// and its line. A cashier then bills it with Change Invoice: posted once.
// The cola is on one docket (again, marked as a possible repeat, when the
// dead till may have printed it).
void TestCrashOrders::cashSaleDiesAnywhere()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure()); // the claims' tables, for the checks
    int cash = 0;
    const QString root = m_dir.filePath(engine + QStringLiteral("-cash"));
    CrashRun run(till.info(), root);
    const QStringList paper = {root, QFileInfo(till.printerFile(QStringLiteral("Label"))).path()};
    // The next till's upkeep may take the dead till over before the check
    // looks: what it kept is counted as it goes.
    int keptSales = 0;
    TillPresence::setTakeOverLog([&](const QString& what, const QString&) {
        if (what.startsWith(QLatin1String("Cash sale")) && what.endsWith(QLatin1String("kept to be billed")))
            ++keptSales;
    });
    double stockBefore = 0;
    CrashRun::Action sale;
    sale.name = QStringLiteral("cash");
    sale.prepare = [&](int point) {
        // A cash account of its own for each run: a bill's receipt page
        // lists the account's unpaid bills, which would grow the F8 run by run.
        const QString name = QStringLiteral("CASH %1").arg(point);
        if (!SqlStatement::run(QStringLiteral("INSERT INTO Clients (Name) VALUES (?)"), {name}) ||
            !SqlStatement::run(QStringLiteral("UPDATE Personel SET CashAcc=? WHERE Name='ANN'"),
                               {accountOf(name)}))
            return false;
        cash = utility->cashAccount();
        stockBefore = colaStock();
        keptSales = 0;
        MessageBox::clearHistory();
        return cash == accountOf(name);
    };
    sale.check = [&](int point, bool finished) {
        QStringList faults;
        const QString dead = run.childFolder(point);
        const QString next = dead + QStringLiteral("/next");
        ClaimRecovery::recover(); // as the next till's upkeep does
        const auto invoices = SqlStatement::rows(
            QStringLiteral("SELECT MyNumber,Status FROM Invoice WHERE AccountNumber=?"), {cash});
        if (!invoices || invoices->size() > 1)
            return QStringList{
                QStringLiteral("%1 invoices for one cash sale").arg(invoices ? invoices->size() : -1)};
        faults << CrashRun::expect(
            QStringLiteral("bill and docket claims left"),
            QString::number(count(QStringLiteral("SELECT COUNT(*) FROM tillclaims WHERE Kind<>'scratch'"))),
            QStringLiteral("0"));
        faults << CrashRun::expect(QStringLiteral("copies left"),
                                   QString::number(count(QStringLiteral("SELECT COUNT(*) FROM tilledits"))),
                                   QStringLiteral("0"));
        const int dockets = onPaper(dead, QStringLiteral("Label"), kCola);
        if (invoices->isEmpty()) {
            if (finished)
                faults << QStringLiteral("the whole F8 left no sale");
            if (dockets != 0)
                faults << QStringLiteral("a sale whose docket went out is gone");
            faults << CrashRun::expect(QStringLiteral("the cola's stock"), QString::number(colaStock()),
                                       QString::number(stockBefore));
            faults << CrashRun::expect(QStringLiteral("sales kept to be billed"), QString::number(keptSales),
                                       QStringLiteral("0"));
            return faults;
        }
        const int invoice = invoices->first().value(0).toInt();
        const bool open = invoices->first().value(1).toString() == QLatin1String("P");
        faults << CrashRun::expect(
            QStringLiteral("the sale's lines"),
            QString::number(
                count(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=?"), {invoice})),
            QStringLiteral("1"));
        faults << CrashRun::expect(QStringLiteral("the cola's stock"), QString::number(colaStock()),
                                   QString::number(stockBefore - 1));
        faults << CrashRun::expect(QStringLiteral("sales kept to be billed"), QString::number(keptSales),
                                   QString::number(open ? 1 : 0));
        if (finished && open)
            faults << QStringLiteral("the whole F8 left the sale open");
        printNextTo(next);
        if (open) {
            const QList<MessageBox::Record> told = MessageBox::history();
            const bool said = std::any_of(told.cbegin(), told.cend(), [&](const MessageBox::Record& box) {
                return box.text.contains(QStringLiteral("cash sale # %1 ").arg(invoice)) &&
                       box.text.contains(QStringLiteral("\n1 ") + kCola + QLatin1Char('\n'));
            });
            if (!said)
                faults << QStringLiteral("no box named the sale kept open and its line");
            // A cashier bills it: Change Invoice finds it by its number.
            ModalAnswerer answerer;
            answerer.inputs = QStringList{QString::number(invoice)};
            utility->currentUser = QStringLiteral("Admin");
            till.window->editBill();
            utility->currentUser = QStringLiteral("ANN");
            faults << CrashRun::expect(QStringLiteral("the lines loaded"),
                                       QString::number(till.window->VendListView->topLevelItemCount()),
                                       QStringLiteral("1"));
            till.window->processInvoice();
            faults << CrashRun::expect(QStringLiteral("the cola's stock after the bill"),
                                       QString::number(colaStock()), QString::number(stockBefore - 1));
        }
        faults << postedOnce(cash, {dead, next});
        faults << CrashRun::expect(
            QStringLiteral("the sale's ledger rows"),
            QString::number(
                count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I' AND MyNumber=?"),
                      {invoice})),
            QStringLiteral("1"));
        const int bills = CrashTill::printed(dead, QStringLiteral("Invoice"), CrashTill::billStart()).size() +
                          CrashTill::printed(next, QStringLiteral("Invoice"), CrashTill::billStart()).size();
        faults << CrashRun::expect(QStringLiteral("the sale's bills on paper"), QString::number(bills),
                                   QStringLiteral("1"));
        faults << docketFaults(QStringLiteral("the cola"), docketsOf(paper, QStringLiteral("Label"), invoice),
                               kCola, 1);
        return faults;
    };
    const bool whole = run.runEveryPoint(sale);
    TillPresence::setTakeOverLog({});
    QVERIFY2(whole, qPrintable(run.error()));
    qInfo("cash sale F8 on %s: %d crash points", qPrintable(engine), run.points());
}

// The upkeep hands back the docket lines of a billed order (a burger and a
// cola) that a stopped till had claimed and never sent, and dies anywhere in
// it. No line is ever left unmarked and unclaimed; once the next till's
// upkeep has run, each line has reached its printer: on the dead till's
// docket or on the next till's, once, or, when the dead till died after
// its docket's go-ahead and before its print came through, on both, the
// next till's marked as a possible repeat; and no claim is left.
void TestCrashOrders::handBackDiesAnywhere()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    const QString root = m_dir.filePath(engine + QStringLiteral("-handback"));
    CrashRun run(till.info(), root);
    const QStringList paper = {root, QFileInfo(till.printerFile(QStringLiteral("Kitchen"))).path()};
    int invoice = 0;
    const auto setDockets = [](const char* mode) {
        for (const char* role : {"Kitchen", "Label"})
            settings->writeEntry(QStringLiteral("/%1Printer/Mode").arg(QLatin1String(role)),
                                 QLatin1String(mode));
    };
    CrashRun::Action handBack;
    handBack.name = QStringLiteral("handback");
    handBack.prepare = [&](int point) {
        printNextTo(run.childFolder(point) + QStringLiteral("/next"));
        if (!addGuest(till, point, false))
            return false;
        // Billed with the dockets off, then its lines marked and claimed
        // by a till another till has found stopped (its row is gone).
        setDockets("off");
        ringUp(till, guest(point), {QStringLiteral("B1"), QStringLiteral("K1")});
        till.window->processInvoice();
        setDockets("slip");
        invoice = invoicesOf(accountOf(guest(point))).value(0);
        return CrashRun::text(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {invoice}) ==
                   QLatin1String("C") &&
               SqlStatement::run(QStringLiteral("UPDATE InvoiceItem SET Printed=1 WHERE InvoiceNumber=?"),
                                 {invoice}) &&
               SqlStatement::run(
                   QStringLiteral("INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) SELECT 'docket',"
                                  "InvoiceNumber,MyNumber,'gone','elsewhere','2026-12-13 12:00:00' FROM "
                                  "InvoiceItem WHERE InvoiceNumber=?"),
                   {invoice});
    };
    handBack.check = [&](int point, bool finished) {
        QStringList faults;
        const QString unsent =
            QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE InvoiceNumber=? AND Printed=0");
        faults << CrashRun::expect(QStringLiteral("lines neither sent nor claimed"),
                                   QString::number(count(unsent, {invoice})), QStringLiteral("0"));
        ClaimRecovery::recover(); // as the next till's upkeep does
        const QString dead = run.childFolder(point);
        faults << docketFaults(QStringLiteral("the burger"),
                               docketsOf(paper, QStringLiteral("Kitchen"), invoice), kBurger, 1);
        faults << docketFaults(QStringLiteral("the cola"), docketsOf(paper, QStringLiteral("Label"), invoice),
                               kCola, 1);
        if (finished)
            faults << CrashRun::expect(QStringLiteral("the whole hand-back's dockets"),
                                       QString::number(onPaper(dead, QStringLiteral("Kitchen"), kBurger) +
                                                       onPaper(dead, QStringLiteral("Label"), kCola)),
                                       QStringLiteral("2"));
        faults << CrashRun::expect(QStringLiteral("lines not on a docket"),
                                   QString::number(count(unsent, {invoice})), QStringLiteral("0"));
        faults << CrashRun::expect(QStringLiteral("docket claims left"),
                                   QString::number(docketClaimsOn(invoice)), QStringLiteral("0"));
        return faults;
    };
    QVERIFY2(run.runEveryPoint(handBack), qPrintable(run.error()));
    qInfo("hand-back of a billed order's docket lines on %s: %d crash points", qPrintable(engine),
          run.points());
}

void TestCrashOrders::keptSaleNamedAnywhere_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("saved");
    const QStringList engines = [] {
        QStringList names;
        for (const TestEngine& engine : TestEnvironment::engines())
            names << engine.name;
        return names;
    }();
    for (const QString& engine : engines) {
        QTest::newRow(qPrintable(engine + QStringLiteral(" on the screen"))) << engine << false;
        QTest::newRow(qPrintable(engine + QStringLiteral(" saved"))) << engine << true;
    }
}

// A stopped till left a cash sale whose cola went to the bar: on its
// screen (its copy), or saved and claimed. The till that keeps it as an
// open order dies at each point of its upkeep; whatever it did, the sale is
// kept once and named: by that till when its upkeep came through, else by
// the next till (again, should the first have died right after its box).
void TestCrashOrders::keptSaleNamedAnywhere()
{
    QFETCH(QString, engine);
    QFETCH(bool, saved);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    const QString root = m_dir.filePath(engine + (saved ? QStringLiteral("-kept") : QStringLiteral("-copy")));
    CrashRun run(till.info(), root);
    int sale = 0;
    CrashRun::Action keep;
    keep.name = QStringLiteral("keep");
    keep.prepare = [&](int point) {
        printNextTo(run.childFolder(point) + QStringLiteral("/next"));
        const QString name = QStringLiteral("KEPT %1").arg(point);
        if (!SqlStatement::run(QStringLiteral("INSERT INTO Clients (Name) VALUES (?)"), {name}) ||
            !SqlStatement::run(QStringLiteral("UPDATE Personel SET CashAcc=? WHERE Name='ANN'"),
                               {accountOf(name)}))
            return false;
        const int cash = utility->cashAccount();
        // F7: the cola on its docket, the sale back on the screen.
        till.chooseAccount(cash, QStringLiteral("CASH"));
        till.enter(QStringLiteral("K1"));
        till.window->orderInvoice();
        sale = till.window->keptInvoiceNumber;
        const std::optional<EditCopy::Copy> copy = EditCopy::ofThisTill(sale);
        if (sale <= 0 || !copy)
            return false;
        if (saved) {
            // Saved again and claimed, as F8 saves it before its bill.
            OrderSaver::Order order;
            order.account = cash;
            order.waiter = QStringLiteral("ANN");
            order.keptNumber = sale;
            order.when = QDateTime::currentDateTime();
            order.joinsOpenInvoice = false;
            order.claimsCashSale = true;
            for (const QStringList& stored : copy->lines)
                order.lines << InvoiceRecords::lineFromStored(stored);
            int invoice = 0;
            bool usedKept = false;
            QString refusal;
            if (OrderSaver::save(order, &invoice, &usedKept, &refusal) != OrderSaver::Saved ||
                invoice != sale)
                return false;
        }
        // The till that had it is gone.
        till.window->VendListView->clear();
        till.window->keptInvoiceNumber = -1;
        till.window->holdsEditCopy = false;
        MessageBox::clearHistory();
        const QString own = TillPresence::current().token();
        return SqlStatement::run(QStringLiteral("UPDATE tilledits SET Till='gone' WHERE Till=?"), {own}) &&
               SqlStatement::run(QStringLiteral("UPDATE tillclaims SET Till='gone' WHERE Till=?"), {own});
    };
    const auto namesSale = [&](const QString& text) {
        return text.contains(QStringLiteral("cash sale # %1 ").arg(sale)) &&
               text.contains(QStringLiteral("\n1 ") + kCola + QLatin1Char('\n'));
    };
    keep.check = [&](int point, bool finished) {
        QStringList faults;
        QFile childBoxes(run.childFolder(point) + QStringLiteral("/boxes.txt"));
        const bool childNamed =
            childBoxes.open(QIODevice::ReadOnly) && namesSale(QString::fromUtf8(childBoxes.readAll()));
        if (finished && !childNamed)
            faults << QStringLiteral("the whole upkeep did not name the sale");
        ClaimRecovery::recover(); // as the next till's upkeep does
        faults << CrashRun::expect(
            QStringLiteral("the sale"),
            CrashRun::text(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {sale}),
            QStringLiteral("P"));
        faults << CrashRun::expect(
            QStringLiteral("claims left"),
            QString::number(count(QStringLiteral("SELECT COUNT(*) FROM tillclaims WHERE Kind<>'scratch'"))),
            QStringLiteral("0"));
        faults << CrashRun::expect(QStringLiteral("copies left"),
                                   QString::number(count(QStringLiteral("SELECT COUNT(*) FROM tilledits"))),
                                   QStringLiteral("0"));
        // Named once by one of the two; by both at most when the dying
        // till had shown its box and not yet ended its row.
        const QList<MessageBox::Record> told = MessageBox::history();
        const auto named = std::count_if(told.cbegin(), told.cend(),
                                         [&](const MessageBox::Record& box) { return namesSale(box.text); });
        if (childNamed ? named > (finished ? 0 : 1) : named != 1)
            faults << QStringLiteral("the sale named %1 times by the dying till and %2 times by the next")
                          .arg(childNamed ? 1 : 0)
                          .arg(named);
        // Out of the way of the next run.
        for (const char* statement :
             {"DELETE FROM InvoiceItem WHERE InvoiceNumber=?", "DELETE FROM Invoice WHERE MyNumber=?"})
            SqlStatement::run(QString::fromLatin1(statement), {sale});
        return faults;
    };
    QVERIFY2(run.runEveryPoint(keep), qPrintable(run.error()));
    qInfo("keeping a stopped till's cash sale on %s: %d crash points", qPrintable(engine), run.points());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (const std::optional<int> child = CrashRun::runIfStarted(&TestCrashOrders::child))
        return *child;
    TestCrashOrders test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashorders.moc"
