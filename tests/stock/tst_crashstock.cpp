// A till that dies in the middle of booking a delivery, at every statement,
// on every engine: the delivery is booked whole (its trace, its lines, the
// stock and on-order figures, the price change and its audit row) or not
// at all, and booking it again then goes through.

#include "CrashRun.h"
#include "TillFixture.h"
#include "core/db/SqlStatement.h"
#include "stock/StockReceipt.h"
#include "till/Utility.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// One line of the delivery: the item code, the quantity received and the on-order figure set
// before each booking.
struct Item
{
    const char* code;
    double received;
    double onOrder; // set before each delivery
};
// On order: more than arrives, and less (never below 0).
constexpr Item kItems[] = {{"A1", 5, 3}, {"A2", 2, 10}};

// The notes differ for each crash point and are used to find that point's trace.
QString notes(int point)
{
    return QStringLiteral("DELIVERY %1").arg(point);
}

// The supplier text differs for each point and is what the audit-row query matches.
QString supplier(int point)
{
    return QStringLiteral("SUPPLIER %1").arg(point);
}

// Each delivery sets a new price on the first item.
double newPrice(int point)
{
    return 10.0 + point;
}

// Builds the receipt that the child books and the parent books again; only the first item's price
// differs from the stored 5.00.
StockReceipt delivery(int point)
{
    StockReceipt receipt(QStringLiteral("AN"), notes(point));
    for (const Item& item : kItems) {
        StockReceipt::Line line;
        line.code = QString::fromLatin1(item.code);
        line.quantity = item.received;
        line.unit = QStringLiteral("EA");
        line.description = line.code;
        line.supplier = supplier(point);
        // A pointer comparison, true only for the entry taken from kItems itself, which is its
        // first one.
        line.price = item.code == kItems[0].code ? newPrice(point) : 5.0;
        line.cost = 4.0;
        line.markup = 1.0;
        receipt.add(line);
    }
    return receipt;
}

// Reads one Inventory column for one code; the column name is formatted into the SQL, so only
// fixed names are passed.
double figure(const char* column, const char* code)
{
    return CrashRun::text(QStringLiteral("SELECT %1 FROM Inventory WHERE Code=?").arg(QLatin1String(column)),
                          {QString::fromLatin1(code)})
        .toDouble();
}

} // namespace

class TestCrashStock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void deliveryDiesAnywhere_data() { TillFixture::addEngineRows(); }
    void deliveryDiesAnywhere();

public:
    // Public because main() hands it to CrashRun::runIfStarted.
    static CrashRun::ChildAction child(const QString& name);

private:
    QTemporaryDir m_dir;
};

// Runs in the child process and returns the action for "delivery" only, an empty one otherwise.
// Exit codes: 3 if attaching fails, 5 if the booking is not Booked, 0 if it is.
CrashRun::ChildAction TestCrashStock::child(const QString& name)
{
    if (name != QLatin1String("delivery"))
        return {};
    return [](const TestDatabaseInfo& info, const QString& folder) {
        setUpTestApplication();
        TillFixture till;
        if (!till.attach(info, folder + QStringLiteral("/home")).ok)
            return 3;
        // The receipt is built before CrashRun::arm(), so building it lies outside the armed part.
        StockReceipt receipt = delivery(CrashRun::point());
        CrashRun::arm();
        const bool booked = receipt.book(true) == StockReceipt::Booked;
        till.tearDown();
        return booked ? 0 : 5;
    };
}

void TestCrashStock::deliveryDiesAnywhere()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    // Each item starts with 10 in stock at a price of 5.00.
    for (const Item& item : kItems) {
        QVERIFY(SqlStatement::run(
            QStringLiteral("INSERT INTO Inventory (Code,Description,Department,Price,Quantity,Cost,Tax1,"
                           "UnitOfMeasure) VALUES (?,?,'SHOP','5.00','10.000','4.00','Y','EA')"),
            {QString::fromLatin1(item.code), QString::fromLatin1(item.code)}));
    }
    struct Figures
    {
        double quantity;
        double onOrder;
        double price;
    };
    QList<Figures> before;
    CrashRun::Action receive;
    receive.name = QStringLiteral("delivery");
    // Before each point, the on-order figures are reset and the current stock and price recorded,
    // since earlier points' deliveries have already changed them.
    receive.prepare = [&](int) {
        before.clear();
        for (const Item& item : kItems) {
            if (!SqlStatement::run(QStringLiteral("UPDATE Inventory SET OnOrder=? WHERE Code=?"),
                                   {QString::number(item.onOrder, 'f', 3), QString::fromLatin1(item.code)}))
                return false;
            before.append({figure("Quantity", item.code), item.onOrder, figure("Price", item.code)});
        }
        return true;
    };
    // How many traces carry the point's notes: a whole booking gives 1, none gives 0.
    const auto booked = [](int point) {
        return CrashRun::count(QStringLiteral("SELECT COUNT(*) FROM StockTrace WHERE Notes=?"),
                               {notes(point)});
    };
    // The figures and rows of `point`'s delivery booked `times` (0 or 1).
    const auto figuresAfter = [&](int point, int times) {
        QStringList faults;
        faults << CrashRun::expect(QStringLiteral("the delivery's lines"),
                                   QString::number(CrashRun::count(
                                       QStringLiteral("SELECT COUNT(*) FROM StockTraceItem i, StockTrace t "
                                                      "WHERE i.TraceNumber=t.MyNumber AND t.Notes=?"),
                                       {notes(point)})),
                                   QString::number(times * 2));
        faults << CrashRun::expect(
            QStringLiteral("the price change's audit rows"),
            QString::number(CrashRun::count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Info LIKE ?"),
                                            {supplier(point) + QStringLiteral(" - %")})),
            QString::number(times));
        for (qsizetype i = 0; i < before.size(); ++i) {
            const Item& item = kItems[i];
            const QString code = QString::fromLatin1(item.code);
            // For example, A1 booked once: 5 received against 3 on order gives max(0, 3 - 5) = 0
            // on order; A2 gives 10 - 2 = 8.
            const double received = times * item.received;
            faults << CrashRun::expect(code + QStringLiteral(" in stock"),
                                       QString::number(figure("Quantity", item.code), 'f', 3),
                                       QString::number(before[i].quantity + received, 'f', 3));
            faults << CrashRun::expect(code + QStringLiteral(" on order"),
                                       QString::number(figure("OnOrder", item.code), 'f', 3),
                                       QString::number(std::max(0.0, before[i].onOrder - received), 'f', 3));
        }
        faults << CrashRun::expect(QStringLiteral("the first item's price"),
                                   QString::number(figure("Price", kItems[0].code), 'f', 2),
                                   QString::number(times ? newPrice(point) : before[0].price, 'f', 2));
        return faults;
    };
    receive.check = [&](int point, bool finished) {
        const int times = booked(point);
        QStringList faults;
        // More than one trace is always a fault; a child that finished must have booked exactly
        // one.
        if (times > 1 || (finished && times != 1))
            faults << QStringLiteral("the delivery is booked %1 times").arg(times);
        faults << figuresAfter(point, times);
        // With nothing booked, the same delivery is booked here again and must then show the
        // figures of one whole booking.
        if (times == 0) {
            StockReceipt again = delivery(point);
            if (again.book(true) != StockReceipt::Booked)
                faults << QStringLiteral("booking the delivery again failed");
            faults << figuresAfter(point, 1);
        }
        return faults;
    };
    // Each engine gets its own folder under the temporary directory.
    CrashRun run(till.info(), m_dir.filePath(engineName));
    QVERIFY2(run.runEveryPoint(receive), qPrintable(run.error()));
    qInfo("stock receipt on %s: %d crash points", qPrintable(engineName), run.points());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Started as a child, the process runs the named action and returns its exit code; otherwise
    // it runs the tests.
    if (const std::optional<int> child = CrashRun::runIfStarted(&TestCrashStock::child))
        return *child;
    TestCrashStock test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashstock.moc"
