/*
 * Fills an installed database with a seeded simulation of restaurant trade over options.days days
 * ending on options.lastDay, with all state held in YearGenerator::Run. Run::run works in three
 * stages: one transaction writes departments, inventory, extra tables, clients and staff. Then one
 * transaction per day opens bills, rings up their lines and pays them, with rows buffered in
 * BulkInsert objects. A final transaction writes the ledger rows still open, the voids, returns
 * and interest rows, the sequence number and the PostgreSQL sequences. All trade draws come from
 * one generator seeded from options.seed; extras() uses a second generator.
 */
#include "YearGenerator.h"

#include "BulkInsert.h"
#include "InstallSchema.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The order matters: catalogue() treats the first kFoodDepartments names as food and caps the
// department count at the size of this list.
const char* const kDepartments[] = {
    "STARTERS",  "SOUPS",    "SALADS",     "GRILL",    "STEAKS",      "BURGERS", "PIZZA",      "PASTA",
    "SEAFOOD",   "CURRY",    "VEGETARIAN", "KIDS",     "SIDES",       "SAUCES",  "DESSERTS",   "ICE CREAM",
    "BREAKFAST", "SANDWICH", "SPECIALS",   "PLATTERS", "SOFT DRINKS", "JUICES",  "HOT DRINKS", "BEER",
    "CIDER",     "WINE RED", "WINE WHITE", "SPIRITS",  "COCKTAILS",   "RETAIL"};
constexpr int kFoodDepartments = 20; // the first 20 cook; then 9 of drinks; then the shop

const char* const kWaiters[] = {"ANNA",  "BEN",   "CARLA", "DAVID", "EMMA", "FRANK",
                                "GRACE", "HENRY", "IRIS",  "JACK",  "KATE", "LEO"};
// Must equal the length of kWaiters, since waiterName() and waiterCode() wrap waiter numbers with
// it.
constexpr int kWaiterCount = 12;

const char* const kFirstNames[] = {"JOHN",   "MARY",  "PETER", "SUSAN", "PAUL",   "LINDA",  "MARK",   "SARAH",
                                   "JAMES",  "KAREN", "SIPHO", "THABO", "LERATO", "ZANELE", "PIETER", "ANNA",
                                   "ROBERT", "HELEN", "DAVID", "NOMSA", "ALAN",   "RUTH",   "KEVIN",  "JANE"};
const char* const kSurnames[] = {"SMITH",    "NAIDOO", "DLAMINI", "VAN WYK", "JACOBS",   "MOKOENA", "BOTHA",
                                 "PILLAY",   "NKOSI",  "FOURIE",  "KHUMALO", "PETERSEN", "MOLEFE",  "DU TOIT",
                                 "WILLIAMS", "NDLOVU", "COETZEE", "ADAMS",   "MAHLANGU", "LE ROUX"};
const char* const kRemarks[] = {"NO ONIONS",   "WELL DONE",   "MEDIUM RARE", "NO ICE",    "EXTRA SAUCE",
                                "GLUTEN FREE", "ON THE SIDE", "NO SALT",     "TAKE AWAY", "BIRTHDAY"};

// Share of the day's bills opened in each hour from 11:00 to 22:00.
const double kHourWeights[] = {0.3, 1.6, 1.5, 0.6, 0.25, 0.25, 0.5, 1.2, 1.8, 1.6, 0.9, 0.4};
constexpr int kFirstHour = 11;
// Monday to Sunday; they average 1.
const double kWeekdayWeights[] = {0.7, 0.75, 0.85, 0.95, 1.35, 1.5, 0.9};
// Lines on a bill: 1 to 12 for a table or client, 1 to 5 for a take-away.
const double kTableLines[] = {7, 17, 22, 20, 13, 8, 5, 3, 2, 1.2, 0.7, 0.6};
const double kTakeAwayLines[] = {30, 35, 20, 10, 5};

// Formats cents as a decimal amount with two places: -1205 gives whole 12 and part 5, so "-12.05";
// 7 gives "0.07".
QString money(qint64 cents)
{
    const qint64 whole = std::llabs(cents) / 100;
    const qint64 part = std::llabs(cents) % 100;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(part, 2, 10, QLatin1Char('0'));
}

// The text form that every date column written here uses.
QString dateTime(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Picks an index with the given weights.
class WeightedPick
{
public:
    WeightedPick() = default;
    template <class Range> explicit WeightedPick(const Range& weights)
    {
        double sum = 0.0;
        for (double weight : weights) {
            sum += weight;
            m_cumulative.push_back(sum);
        }
    }
    int pick(QRandomGenerator& random) const
    {
        // Draws a point in [0, total) and returns the first index whose running sum exceeds it.
        // With weights {1,3}, the sums are {1,4}, so 0.5 picks 0 and 2.5 picks 1.
        const double at = random.generateDouble() * m_cumulative.back();
        return int(std::upper_bound(m_cumulative.begin(), m_cumulative.end(), at) - m_cumulative.begin());
    }

private:
    std::vector<double> m_cumulative;
};

struct Item
{
    QString code;
    QString description;
    QString department;
    qint64 price = 0; // cents
    qint64 cost = 0;
    bool taxed = true;
    // Copied into the line's Printed flag, and into the Printed flag of a remark that follows it.
    bool onDocket = true; // its department prints a docket
};

struct JournalRow
{
    int account = 0;
    // "I" for a bill and "R" for a payment; the payment row carries the negated amount.
    const char* code = "I";
    QString date;
    qint64 amount = 0;
    // The bill number for "I" rows and the receipt number for "R" rows.
    int number = 0;
    qint64 tip = 0;
    // On an "I" row, the receipt that settled it, or 0 while unpaid.
    int crossRef = 0;
    // The day index the row arose on; finish() compares it with cashedUpDays() to mark the row
    // posted.
    int day = 0;
};

struct Bill
{
    QDateTime opened;
    QDateTime closed;
    int account = 0;
    int kind = 0; // 0 table, 1 take-away, 2 client
    int waiter = 0;
    bool open = false; // still at the table at the end of the last day
    int number = 0;
    // In cents; billLines() adds each line's price times its quantity.
    qint64 total = 0;
    // The first line number and the count of lines written for the bill, remark lines included.
    int firstLine = 0;
    int lineCount = 0;
};

} // namespace

struct YearGenerator::Run
{
    // The seed fixes the sequence of random draws; the three line and hour pickers are built here
    // from constant tables, while the item and client pickers are filled later.
    Run(QSqlDatabase database, const Options& o)
        : db(database), options(o), random(o.seed), tableLines(kTableLines), takeAwayLines(kTakeAwayLines),
          hours(kHourWeights)
    {
    }

    bool run();
    bool catalogue();
    bool tablesAndClients();
    bool staff();
    bool day(int index);
    void billLines(Bill* bill, bool archived);
    void payAtOnce(const Bill& bill, int day);
    void payClientsMonth(const QDate& date, int day);
    void cashUp(int day);
    bool extras();
    bool finish();
    bool setSequences();
    bool exec(const QString& statement, const QVariantList& values = {});
    bool fail(const QString& what);
    void tell(const QString& text) const
    {
        if (options.progress)
            options.progress(text);
    }
    // The clients' account numbers start right after the tables': with 20 tables the first client
    // is account 22.
    int firstClientAccount() const { return options.tables + 2; }
    // Days with an index below this are cashed up, e.g. 365 days at a share of 0.9 gives
    // floor(328.5) = 328.
    int cashedUpDays() const { return int(std::floor(options.days * options.cashedUpShare)); }
    QString who(int waiter) const
    {
        // Waiter 0 becomes "ANNA : TILL1", and waiter 4 becomes "EMMA : TILL2".
        return QStringLiteral("%1 : TILL%2").arg(YearGenerator::waiterName(waiter)).arg(waiter % 3 + 1);
    }

    QSqlDatabase db;
    Options options;
    QRandomGenerator random;
    Counts counts;
    QString error;

    std::vector<Item> items;
    WeightedPick foodPick, drinkPick, clientPick, tableLines, takeAwayLines, hours;
    std::vector<int> foodItems, drinkItems;

    // Row buffers for the daily tables. run() creates them after the catalogue transaction, and
    // finish() flushes them.
    std::unique_ptr<BulkInsert> invoices, lines, archivedLines, receipts, journal, journalArchive, actions;

    int nextInvoice = 1;
    int nextLine = 1;
    int nextReceipt = 1;
    int sequence = 1;
    // An account's rows stay here until cashUp() archives them or finish() writes them to the live
    // journal.
    QHash<int, QVector<JournalRow>> pending; // ledger rows not yet archived, by account
    // What each client account owes in cents; only client bills add to it and payClientsMonth()
    // clears it.
    QHash<int, qint64> balances;
    // Closed client bills per account, read by busiestClient().
    QHash<int, int> clientBills;
    // The month number of the last statement run, so that each calendar month pays at most once.
    int lastPaidMonth = -1;
    // Every closed bill, for the few voids, returns and interest charges
    // written at the end from a random stream of their own.
    struct Closed
    {
        int number;
        QDateTime closed;
        int account;
        int kind;
        int firstLine;
        int lineCount;
        int waiter;
    };
    std::vector<Closed> closedBills;
};

namespace {

const QStringList kLineColumns = {
    QStringLiteral("MyNumber"),    QStringLiteral("MyDate"),   QStringLiteral("InvoiceNumber"),
    QStringLiteral("SP"),          QStringLiteral("Quantity"), QStringLiteral("Category"),
    QStringLiteral("Department"),  QStringLiteral("Code"),     QStringLiteral("UnitOfMeasure"),
    QStringLiteral("Cost"),        QStringLiteral("Price"),    QStringLiteral("Discount"),
    QStringLiteral("Description"), QStringLiteral("Tax1"),     QStringLiteral("Tax2"),
    QStringLiteral("SerialNo"),    QStringLiteral("DTR"),      QStringLiteral("Returnable"),
    QStringLiteral("Printed"),     QStringLiteral("CashUp")};

const QStringList kJournalColumns = {
    QStringLiteral("AccountNumber"), QStringLiteral("Description"), QStringLiteral("MyDate"),
    QStringLiteral("Amount"),        QStringLiteral("MyNumber"),    QStringLiteral("Rounding"),
    QStringLiteral("TipAmount"),     QStringLiteral("Status"),      QStringLiteral("CrossRef")};

} // namespace

// Without values the statement runs as is; with values it is prepared and bound by position. On
// failure, error records the statement and the driver's message.
bool YearGenerator::Run::exec(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(db);
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(statement);
    } else if (query.prepare(statement)) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok)
        error = statement + QStringLiteral(": ") + query.lastError().text();
    return ok;
}

bool YearGenerator::Run::fail(const QString& what)
{
    error = what;
    return false;
}

bool YearGenerator::Run::catalogue()
{
    BulkInsert departments(db, QStringLiteral("Departments"),
                           {QStringLiteral("Department"), QStringLiteral("Rank"), QStringLiteral("Image"),
                            QStringLiteral("Printer")});
    // Never more departments than the name list holds.
    const int departmentCount = std::min<int>(options.departments, int(std::size(kDepartments)));
    for (int d = 0; d < departmentCount; ++d) {
        const QString name = QLatin1String(kDepartments[d]);
        // Cooked food to the kitchen, drinks to the bar's label printer, the
        // grill and platters to both, the shop to neither.
        int printer = d < kFoodDepartments ? 2 : 1;
        if (name == QLatin1String("GRILL") || name == QLatin1String("STEAKS") ||
            name == QLatin1String("PLATTERS"))
            printer = 3;
        if (name == QLatin1String("RETAIL"))
            printer = 0;
        if (!departments.add({name, d + 1, QStringLiteral(""), printer}))
            return fail(departments.error());
    }
    if (!departments.flush())
        return fail(departments.error());

    BulkInsert inventory(db, QStringLiteral("Inventory"),
                         {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Department"),
                          QStringLiteral("UnitOfMeasure"), QStringLiteral("Price"),
                          QStringLiteral("Tier1Price"), QStringLiteral("Tier2Price"), QStringLiteral("Cost"),
                          QStringLiteral("Quantity"), QStringLiteral("ReOrder"), QStringLiteral("ToQuantity"),
                          QStringLiteral("Tax1"), QStringLiteral("Rank"), QStringLiteral("Supplier")});
    std::vector<double> foodWeights, drinkWeights;
    for (int i = 0; i < options.items; ++i) {
        // Spreads the items evenly over the departments in index order. inDepartment is the item's
        // position after its department's first item, which is ceil(d * items / departmentCount).
        // With 100 items and 30 departments, item 6 is in department 1, which starts at
        // (100+29)/30 = 4, so it is its third item.
        const int d = i * departmentCount / options.items;
        const int inDepartment = i - (d * options.items + departmentCount - 1) / departmentCount;
        Item item;
        item.code = YearGenerator::itemCode(i);
        item.department = QLatin1String(kDepartments[d]);
        item.description =
            QStringLiteral("%1 %2").arg(item.department).arg(inDepartment + 1, 2, 10, QLatin1Char('0'));
        const bool food = d < kFoodDepartments;
        const bool wine = item.department.startsWith(QLatin1String("WINE"));
        const bool shop = item.department == QLatin1String("RETAIL");
        const qint64 low = food ? 4500 : wine ? 9000 : shop ? 500 : 1200;
        const qint64 high = food ? 18000 : wine ? 40000 : shop ? 5000 : 6000;
        // A random price in [low, high), rounded down to a multiple of 50 cents: 4500 + 7777 =
        // 12277 becomes 12250.
        item.price = (low + qint64(random.bounded(int(high - low)))) / 50 * 50;
        // Cost is 30 to 44 percent of the price, in whole cents.
        item.cost = item.price * (30 + random.bounded(15)) / 100;
        // Every non-shop item is taxed; a shop item is taxed on one draw in two.
        item.taxed = !shop || random.bounded(2) == 0;
        item.onDocket = !shop;
        // Each department has its favourites; drinks sell on most bills.
        const double weight = 1.0 / std::pow(inDepartment + 1.0, 0.8);
        if (food) {
            foodItems.push_back(i);
            foodWeights.push_back(weight);
        } else {
            drinkItems.push_back(i);
            // Shop goods share the drink picker but are picked one tenth as often.
            drinkWeights.push_back(shop ? weight * 0.1 : weight);
        }
        // Non-food items start with a stock count, reorder level and supplier; food items get
        // zeros.
        const bool tracked = !food; // bottles and shop goods are counted
        const QString price = money(item.price);
        if (!inventory.add({item.code, item.description, item.department, QStringLiteral("EA"), price, price,
                            price, money(item.cost),
                            tracked ? QStringLiteral("1000.00") : QStringLiteral("0.00"),
                            tracked ? QStringLiteral("24.00") : QStringLiteral("0.00"),
                            tracked ? QStringLiteral("1.00") : QStringLiteral("0.00"),
                            item.taxed ? QStringLiteral("Y") : QStringLiteral("N"), i + 1,
                            tracked ? QStringLiteral("CITY WHOLESALE") : QStringLiteral("")}))
            return fail(inventory.error());
        items.push_back(item);
    }
    if (!inventory.flush())
        return fail(inventory.error());
    foodPick = WeightedPick(foodWeights);
    drinkPick = WeightedPick(drinkWeights);
    return true;
}

bool YearGenerator::Run::tablesAndClients()
{
    BulkInsert clients(db, QStringLiteral("Clients"),
                       {QStringLiteral("AccountNumber"), QStringLiteral("Name"), QStringLiteral("Email"),
                        QStringLiteral("Phone"), QStringLiteral("PostalAddr"), QStringLiteral("ShippingAddr"),
                        QStringLiteral("Created")});
    // TABLE 1 and TABLE 2 (accounts 2 and 3) come with the installer.
    for (int table = 3; table <= options.tables; ++table) {
        if (!clients.add({YearGenerator::tableAccount(table), QStringLiteral("TABLE %1").arg(table),
                          QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                          QStringLiteral("2000-01-01")}))
            return fail(clients.error());
    }
    std::vector<double> weights;
    for (int c = 0; c < options.clients; ++c) {
        const QString first = QLatin1String(kFirstNames[random.bounded(int(std::size(kFirstNames)))]);
        const QString last = QLatin1String(kSurnames[random.bounded(int(std::size(kSurnames)))]);
        const QString name = QStringLiteral("%1 %2").arg(first, last);
        // Accounts opened at some day in the five years before the last day.
        const QDate created = options.lastDay.addDays(-random.bounded(5 * 365));
        if (!clients.add({firstClientAccount() + c, name,
                          QStringLiteral("%1.%2%3@example.com")
                              .arg(first.toLower(), last.toLower().remove(QLatin1Char(' ')))
                              .arg(c),
                          QStringLiteral("021 555 %1").arg(1000 + c, 4, 10, QLatin1Char('0')),
                          QStringLiteral("P.O. BOX %1").arg(100 + c),
                          QStringLiteral("%1 MAIN ROAD").arg(c + 1),
                          created.toString(QStringLiteral("yyyy-MM-dd"))}))
            return fail(clients.error());
        // A few companies run their staff's lunches on account every day.
        weights.push_back(1.0 / std::pow(c + 1.0, 0.7));
    }
    if (!clients.flush())
        return fail(clients.error());
    clientPick = WeightedPick(weights);
    return true;
}

bool YearGenerator::Run::staff()
{
    for (int w = 0; w < kWaiterCount; ++w) {
        // One row per waiter, with SP set to the first two letters of the name and a code from
        // waiterCode().
        if (!exec(QStringLiteral("INSERT INTO Personel (Name,SP,Code) VALUES (?,?,?)"),
                  {YearGenerator::waiterName(w), YearGenerator::waiterName(w).left(2),
                   YearGenerator::waiterCode(w)}))
            return false;
    }
    return true;
}

void YearGenerator::Run::billLines(Bill* bill, bool archived)
{
    // A take-away has 1 to 5 lines and a table or client bill 1 to 12, since index k of the picker
    // means k+1 lines.
    const int count = bill->kind == 1 ? takeAwayLines.pick(random) + 1 : tableLines.pick(random) + 1;
    bill->firstLine = nextLine;
    QDateTime rungUp = bill->opened;
    const QString waiter = YearGenerator::waiterName(bill->waiter);
    const QString sp = waiter.left(2);
    bool lastOnDocket = true;
    for (int n = 0; n < count; ++n) {
        // A take-away never gets drinks. Other bills start with a drink and add one on about 35
        // draws in 100.
        const bool drink = bill->kind != 1 && (n == 0 || random.bounded(100) < 35);
        const Item& item =
            drink ? items[drinkItems[drinkPick.pick(random)]] : items[foodItems[foodPick.pick(random)]];
        const int roll = random.bounded(100);
        // Quantity is 1 on 80 draws in 100, 2 on 14, and 3 to 6 on the rest.
        const int quantity = roll < 80 ? 1 : roll < 94 ? 2 : 3 + random.bounded(4);
        const qint64 price = item.price * quantity;
        bill->total += price;
        const QString when = dateTime(rungUp);
        const QString description = item.description;
        QVariantList row = {nextLine,
                            when,
                            bill->number,
                            sp,
                            QStringLiteral("%1.000").arg(quantity),
                            QStringLiteral("Inventory"),
                            item.department,
                            item.code,
                            QStringLiteral("EA"),
                            money(item.cost * quantity),
                            money(price),
                            QStringLiteral("0.0000"),
                            description,
                            item.taxed ? QStringLiteral("Y") : QStringLiteral("N"),
                            QStringLiteral("N"),
                            QStringLiteral(""),
                            0,
                            QStringLiteral("N")};
        // These fill the last two columns, Printed and CashUp. On a cashed-up day the line goes to
        // the archive with CashUp 1 and Printed 0; otherwise Printed is 1 when the item's
        // department prints a docket.
        row << (archived ? 0 : (item.onDocket ? 1 : 0)) << (archived ? 1 : 0);
        (archived ? archivedLines : lines)->add(row);
        lastOnDocket = item.onDocket;
        ++nextLine;
        // Each line also writes an "ADD ITEM" log row stamped with the line's time, e.g. "2 x
        // PIZZA 03 @ 190.00".
        actions->add(
            {when, QStringLiteral("ADD ITEM"), who(bill->waiter),
             QStringLiteral("%1 @ %2").arg(
                 quantity > 1 ? QStringLiteral("%1 x %2").arg(quantity).arg(description) : description,
                 money(price)),
             QStringLiteral("0")});
        // A remark for the kitchen now and then, under its item.
        if (random.bounded(100) < 3) {
            // A remark line has quantity zero and no price, and it takes the next line number, so
            // it counts in lineCount.
            QVariantList remark = {nextLine,
                                   when,
                                   bill->number,
                                   sp,
                                   QStringLiteral("0.000"),
                                   QStringLiteral("Remarks"),
                                   QStringLiteral(""),
                                   QStringLiteral(""),
                                   QStringLiteral(""),
                                   QStringLiteral("0.00"),
                                   QStringLiteral("0.00"),
                                   QStringLiteral("0.0000"),
                                   QLatin1String(kRemarks[random.bounded(int(std::size(kRemarks)))]),
                                   QStringLiteral("N"),
                                   QStringLiteral("N"),
                                   QStringLiteral(""),
                                   0,
                                   QStringLiteral("N")};
            remark << (archived ? 0 : (lastOnDocket ? 1 : 0)) << (archived ? 1 : 0);
            (archived ? archivedLines : lines)->add(remark);
            ++nextLine;
        }
        // Each line is rung up 20 to 109 seconds after the one before.
        rungUp = rungUp.addSecs(20 + random.bounded(90));
        if (n == 2 && bill->kind != 1)
            rungUp = rungUp.addSecs(20 * 60); // the mains follow the starters
    }
    // Covers item and remark lines alike, since nextLine advanced for both.
    bill->lineCount = nextLine - bill->firstLine;
}

void YearGenerator::Run::payAtOnce(const Bill& bill, int day)
{
    const int receipt = nextReceipt++;
    // Payment falls one to five minutes after the bill closes.
    const QDateTime paid = bill.closed.addSecs(60 + random.bounded(240));
    // Exactly one branch below fills these, by roll: card 0-49, cash 50-84, EFT 85-92, cheque
    // 93-94, voucher 95-99.
    qint64 cash = 0, card = 0, cheque = 0, coupon = 0, eft = 0, tip = 0, change = 0, tendered = 0;
    const int roll = random.bounded(100);
    if (roll < 50) { // card, often with a tip
        if (random.bounded(100) < 45)
            tip = bill.total * (5 + random.bounded(8)) / 100 / 100 * 100;
        card = bill.total + tip;
        // A card tip is booked as negative cash, so cash plus card still equals the bill total.
        cash = -tip;
        tendered = card;
    } else if (roll < 85) { // cash, with change from the next note
        // Rounds up to the next multiple of 5000: a total of 23450 is tendered as 25000, or as
        // 30000 on 30 draws in 100.
        tendered = (bill.total + 4999) / 5000 * 5000;
        if (random.bounded(100) < 30)
            tendered += 5000;
        change = tendered - bill.total;
        if (change > 0 && random.bounded(100) < 25) {
            // Part of the change may be left as a tip, between 1000 and 2999 but never more than
            // the change.
            tip = std::min<qint64>(change, 1000 + random.bounded(2000));
            change -= tip;
        }
        // The cash kept is always the bill total, whatever was tendered, tipped or given back.
        cash = tendered - change - tip;
    } else if (roll < 93) {
        eft = bill.total;
        tendered = eft;
    } else if (roll < 95) {
        cheque = bill.total;
        tendered = cheque;
    } else { // a voucher and the rest in cash
        // The voucher covers at most 10000 cents, and cash pays the rest.
        coupon = std::min<qint64>(bill.total, 10000);
        cash = bill.total - coupon;
        tendered = bill.total;
    }
    const QString when = dateTime(paid);
    const QString waiter = YearGenerator::waiterName(bill.waiter);
    receipts->add({receipt, when, bill.account, money(cash), money(card), money(cheque), money(coupon),
                   money(eft), QStringLiteral("0.00"), money(tip), QStringLiteral(""), money(tendered),
                   money(change), QStringLiteral("0.00"), waiter});
    QVector<JournalRow>& rows = pending[bill.account];
    // A pair of rows that nets to zero on the account: the bill, cross-referenced to this receipt,
    // and the payment, which carries the tip.
    rows.append({bill.account, "I", dateTime(bill.closed), bill.total, bill.number, 0, receipt, day});
    rows.append({bill.account, "R", when, -bill.total, receipt, tip, 0, day});
    actions->add({when, QStringLiteral("PROCESS RECEIPT"), who(bill.waiter),
                  QStringLiteral("REC #%1 TEND: %2  CHANGE:%3  TIP: %4")
                      .arg(receipt)
                      .arg(money(tendered), money(change), money(tip)),
                  QStringLiteral("0")});
    ++counts.receipts;
}

// Early in a month the account clients settle what they owe, most of them
// by transfer or cheque.
void YearGenerator::Run::payClientsMonth(const QDate& date, int day)
{
    for (int c = 0; c < options.clients; ++c) {
        const int account = firstClientAccount() + c;
        const qint64 owed = balances.value(account);
        // A client who owes nothing is skipped; one who owes pays on about 80 draws in 100,
        // otherwise the debt waits for the next month.
        if (owed <= 0 || random.bounded(100) >= 80)
            continue;
        const int receipt = nextReceipt++;
        QVector<JournalRow>& rows = pending[account];
        // Links every unpaid bill row of the account to this receipt, since one payment clears the
        // whole balance.
        for (JournalRow& row : rows) {
            if (qstrcmp(row.code, "I") == 0 && row.crossRef == 0)
                row.crossRef = receipt;
        }
        // Paid between 10:00 and 10:59 on the given day.
        const QString when = dateTime(QDateTime(date, QTime(10, 0).addSecs(random.bounded(3600))));
        const int roll = random.bounded(100);
        // Pays by EFT on 60 draws in 100, by cheque on 25 and by card on 15, always the whole
        // balance.
        const qint64 eft = roll < 60 ? owed : 0;
        const qint64 cheque = roll >= 60 && roll < 85 ? owed : 0;
        const qint64 card = roll >= 85 ? owed : 0;
        receipts->add({receipt, when, account, QStringLiteral("0.00"), money(card), money(cheque),
                       QStringLiteral("0.00"), money(eft), QStringLiteral("0.00"), QStringLiteral("0.00"),
                       QStringLiteral("STATEMENT %1").arg(date.toString(QStringLiteral("yyyyMM"))),
                       money(owed), QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("ADMIN")});
        // The payment row brings the account's ledger back to zero, so that night's cash-up can
        // archive it.
        rows.append({account, "R", when, -owed, receipt, 0, 0, day});
        balances[account] = 0;
        ++counts.receipts;
    }
}

// The night's cash up: every ledger row is posted, and the rows of accounts
// that owe nothing go to the archive.
void YearGenerator::Run::cashUp(int day)
{
    Q_UNUSED(day);
    for (auto it = pending.begin(); it != pending.end();) {
        // Accounts that still owe, which are only clients with unpaid bills, keep their rows here
        // until a later night or finish(). Table and take-away accounts are never in balances, so
        // their rows are archived every cashed-up night.
        if (balances.value(it.key()) != 0 || it->isEmpty()) {
            ++it;
            continue;
        }
        for (const JournalRow& row : *it) {
            journalArchive->add({row.account, QLatin1String(row.code), row.date, money(row.amount),
                                 row.number, QStringLiteral("0.00"), money(row.tip), QStringLiteral("P"),
                                 row.crossRef});
            ++counts.journalArchive;
        }
        // erase() returns the next element, so the loop goes on without a separate increment.
        it = pending.erase(it);
    }
}

bool YearGenerator::Run::day(int index)
{
    // Index 0 is the first day and index days-1 is options.lastDay.
    const QDate date = options.lastDay.addDays(index - options.days + 1);
    const bool cashedUp = index < cashedUpDays();
    const bool lastDay = index == options.days - 1;
    // Closed on Christmas day; busy weekends, summer and the festive weeks.
    if (date.month() == 12 && date.day() == 25)
        return true;
    // The yearly average per day, scaled by the weekday weight and by a sine wave of plus or minus
    // 15 percent over the year. With 36500 bills a year, a Saturday where the sine is zero expects
    // 100 × 1.5 = 150.
    double expected = options.invoicesPerYear / 365.0 * kWeekdayWeights[date.dayOfWeek() - 1] *
                      (1.0 + 0.15 * std::sin(2 * std::numbers::pi * (date.dayOfYear() - 80) / 365.0));
    // Plus 25 percent from the tenth of December on.
    if (date.month() == 12 && date.day() >= 10)
        expected *= 1.25;
    // Jitters the expected count by up to 10 percent either way and rounds it, never below zero.
    const int count = std::max(0, int(std::lround(expected * (0.9 + 0.2 * random.generateDouble()))));
    const QTime now(20, 0); // the last day is still trading at eight in the evening

    std::vector<Bill> bills;
    bills.reserve(count);
    QSet<int> seated; // tables with an open bill on the last day
    for (int b = 0; b < count; ++b) {
        Bill bill;
        const int hour = kFirstHour + hours.pick(random);
        bill.opened = QDateTime(date, QTime(hour, random.bounded(60), random.bounded(60)));
        const int roll = random.bounded(100);
        // A table bill on 68 draws in 100, a take-away (account 1) on 8 and a client bill on 24.
        bill.kind = roll < 68 ? 0 : roll < 76 ? 1 : 2;
        bill.account = bill.kind == 0   ? YearGenerator::tableAccount(1 + random.bounded(options.tables))
                       : bill.kind == 1 ? 1
                                        : firstClientAccount() + clientPick.pick(random);
        const int minutes = bill.kind == 1 ? 3 + random.bounded(6) : 30 + random.bounded(70);
        // A take-away closes after 3 to 8 minutes and other bills after 30 to 99, but never past
        // 23:59 of the same day.
        bill.closed = std::min(bill.opened.addSecs(minutes * 60), QDateTime(date, QTime(23, 59, 0)));
        const bool lunch = hour < 16;
        // Lunch draws waiters 0 to 6 and evenings 5 to 11, so waiters 5 and 6 work both.
        bill.waiter = lunch ? random.bounded(7) : 5 + random.bounded(7); // two work both shifts
        if (lastDay) {
            // On the last day, bills opened after 20:00 are dropped, and any table or client bill
            // still running at 20:00 stays open.
            if (bill.opened.time() > now)
                continue;
            bill.open = bill.kind != 1 && bill.closed.time() > now;
            // One open bill per account: a table seats one party at a time.
            if (bill.open && seated.contains(bill.account))
                continue;
            if (bill.open)
                seated.insert(bill.account);
        }
        bills.push_back(bill);
    }
    // Sorted by opening time so that invoice and line numbers rise with the time the bill was
    // opened.
    std::sort(bills.begin(), bills.end(), [](const Bill& a, const Bill& b) { return a.opened < b.opened; });
    for (Bill& bill : bills) {
        bill.number = nextInvoice++;
        // Also sets the bill's total, which the payment code below needs.
        billLines(&bill, cashedUp);
        counts.lines += bill.lineCount;
        if (cashedUp)
            counts.archivedLines += bill.lineCount;
    }
    // Sorted again by closing time, so that sequence numbers, receipts and ledger rows follow the
    // order in which bills closed.
    std::sort(bills.begin(), bills.end(), [](const Bill& a, const Bill& b) { return a.closed < b.closed; });
    for (const Bill& bill : bills) {
        // An open bill is written with status "P" and sequence 1 and takes no sequence number;
        // each closed bill takes the next one, starting at 2.
        const int printedAs = bill.open ? 1 : ++sequence;
        invoices->add({bill.number, dateTime(bill.opened), bill.account, QStringLiteral(""),
                       bill.open ? QStringLiteral("P") : QStringLiteral("C"), printedAs,
                       QStringLiteral("0.1400"), QStringLiteral("0.0000"),
                       YearGenerator::waiterName(bill.waiter)});
        ++counts.invoices;
        if (bill.open)
            continue;
        closedBills.push_back(
            {bill.number, bill.closed, bill.account, bill.kind, bill.firstLine, bill.lineCount, bill.waiter});
        // A client bill goes on account and waits for the monthly statement; the others are paid
        // on the spot.
        if (bill.kind == 2) {
            pending[bill.account].append(
                {bill.account, "I", dateTime(bill.closed), bill.total, bill.number, 0, 0, index});
            balances[bill.account] += bill.total;
            ++clientBills[bill.account];
        } else {
            payAtOnce(bill, index);
        }
    }
    // The first trading day of a month that falls on or after the 5th runs the statement. Index 0
    // is skipped because no bills are owed yet.
    if (date.day() >= 5 && date.month() != lastPaidMonth && index > 0) {
        lastPaidMonth = date.month();
        payClientsMonth(date, index);
    }
    if (cashedUp)
        cashUp(index);
    return true;
}

// A few of what the trade leaves besides bills and receipts, so the
// reports that list them have rows to read: voided bills in the log of
// voids (one in two hundred), returnable lines of client bills still out
// (three hundred), and a month's arrears interest on some client accounts.
// Their own random stream leaves the rest of the year as it was.
bool YearGenerator::Run::extras()
{
    if (closedBills.empty())
        return true;
    // Mixing the seed gives a second stream, so these draws leave the main stream's sequence
    // unchanged.
    QRandomGenerator extra(options.seed ^ 0x5eedULL);
    const char* const reasons[] = {"WRONG TABLE", "CUSTOMER LEFT", "KITCHEN ERROR", "DUPLICATE BILL",
                                   "PRICE QUERY"};
    BulkInsert voids(db, QStringLiteral("Voids"),
                     {QStringLiteral("Reason"), QStringLiteral("DocType"), QStringLiteral("Number"),
                      QStringLiteral("MyDate"), QStringLiteral("Who")});
    // One void per 200 closed bills, rounded down: 40000 closed bills give 200. The same bill may
    // be drawn twice.
    const int voidCount = int(closedBills.size() / 200);
    for (int v = 0; v < voidCount; ++v) {
        const Closed& bill = closedBills[extra.bounded(int(closedBills.size()))];
        // Who is cut to ten characters.
        if (!voids.add({QLatin1String(reasons[extra.bounded(int(std::size(reasons)))]), QStringLiteral("I"),
                        bill.number, dateTime(bill.closed), YearGenerator::waiterName(bill.waiter).left(10)}))
            return fail(voids.error());
    }
    std::vector<const Closed*> clientBills;
    for (const Closed& bill : closedBills) {
        if (bill.kind == 2 && bill.lineCount > 0)
            clientBills.push_back(&bill);
    }
    BulkInsert returns(db, QStringLiteral("Returns"),
                       {QStringLiteral("InvoiceNumber"), QStringLiteral("InvoiceItemNumber"),
                        QStringLiteral("DateDone"), QStringLiteral("Status")});
    for (int r = 0; r < 300 && !clientBills.empty(); ++r) {
        const Closed& bill = *clientBills[extra.bounded(int(clientBills.size()))];
        // Points at a random line number of the bill, which may be one of its remark lines.
        if (!returns.add({bill.number, bill.firstLine + extra.bounded(bill.lineCount),
                          bill.closed.date().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("O")}))
            return fail(returns.error());
    }
    BulkInsert interest(db, QStringLiteral("Interest"),
                        {QStringLiteral("AccountNumber"), QStringLiteral("MyDate"), QStringLiteral("D30"),
                         QStringLiteral("D60"), QStringLiteral("D90"), QStringLiteral("D120")});
    const QDate first = options.lastDay.addDays(1 - options.days);
    // Takes each month from the first day's month up to the last one that ends before
    // options.lastDay; the month holding the last day is left out unless it is the first day after
    // the month's end.
    for (QDate month(first.year(), first.month(), 1); month.addMonths(1) <= options.lastDay;
         month = month.addMonths(1)) {
        // Dated on the month's last day, with 40 rows on randomly chosen client accounts, so an
        // account may appear more than once.
        const QString charged = month.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        for (int c = 0; c < 40; ++c) {
            const int account = firstClientAccount() + extra.bounded(options.clients);
            if (!interest.add({account, charged, money(extra.bounded(3000)), money(extra.bounded(2000)),
                               money(extra.bounded(1000)), money(extra.bounded(500))}))
                return fail(interest.error());
        }
    }
    for (BulkInsert* table : {&voids, &returns, &interest}) {
        if (!table->flush())
            return fail(table->error());
    }
    return true;
}

bool YearGenerator::Run::finish()
{
    // Rows still pending are written to the live Journal, marked posted "P" when they date from a
    // cashed-up day. Such rows belong to accounts that still owe, or to days after the last
    // cash-up.
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        for (const JournalRow& row : *it) {
            const bool posted = row.day < cashedUpDays();
            journal->add({row.account, QLatin1String(row.code), row.date, money(row.amount), row.number,
                          QStringLiteral("0.00"), money(row.tip),
                          posted ? QStringLiteral("P") : QStringLiteral(""), row.crossRef});
            ++counts.journal;
        }
    }
    // Flushes every buffer, journal included, before extras() and the SysInfo update run in the
    // same transaction.
    for (BulkInsert* table : {invoices.get(), lines.get(), archivedLines.get(), receipts.get(), journal.get(),
                              journalArchive.get(), actions.get()}) {
        if (!table->flush())
            return fail(table->error());
    }
    if (!extras())
        return false;
    // Stores the last sequence number given out to a closed bill.
    return exec(QStringLiteral("UPDATE SysInfo SET SequenceNo=?"), {sequence});
}

// PostgreSQL hands out keys from sequences, which rows written with their
// own keys leave behind.
bool YearGenerator::Run::setSequences()
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return true;
    // Sets each sequence to the largest key already present in any of its tables, and to at least
    // 1. This way the next key drawn from the sequence lies above every row written here with its
    // own number.
    for (const InstallSchema::SequenceUse& use : InstallSchema::sequences()) {
        QStringList maxima;
        for (int i = 0; i < use.tables.size(); ++i)
            maxima << QStringLiteral("(SELECT COALESCE(MAX(%1),0) FROM %2)")
                          .arg(use.columns.at(i), use.tables.at(i));
        if (!exec(QStringLiteral("SELECT setval('%1', GREATEST(%2, 1))")
                      .arg(use.sequence, maxima.join(QLatin1Char(',')))))
            return false;
    }
    return true;
}

bool YearGenerator::Run::run()
{
    QElapsedTimer clock;
    clock.start();
    // The first stage writes departments, inventory, extra tables, clients and staff in one
    // transaction; pickers built here are used by the day loop.
    if (!db.transaction())
        return fail(db.lastError().text());
    if (!catalogue() || !tablesAndClients() || !staff())
        return false;
    if (!db.commit())
        return fail(db.lastError().text());

    invoices = std::make_unique<BulkInsert>(
        db, QStringLiteral("Invoice"),
        QStringList{QStringLiteral("MyNumber"), QStringLiteral("MyDate"), QStringLiteral("AccountNumber"),
                    QStringLiteral("Email"), QStringLiteral("Status"), QStringLiteral("SequenceNo"),
                    QStringLiteral("Tax1"), QStringLiteral("Tax2"), QStringLiteral("Waiter")},
        100);
    lines = std::make_unique<BulkInsert>(db, QStringLiteral("InvoiceItem"), kLineColumns);
    QStringList archiveColumns = kLineColumns;
    archivedLines = std::make_unique<BulkInsert>(db, QStringLiteral("InvoiceItemArchive"), archiveColumns);
    receipts = std::make_unique<BulkInsert>(
        db, QStringLiteral("Receipt"),
        QStringList{QStringLiteral("MyNumber"), QStringLiteral("MyDate"), QStringLiteral("AccountNumber"),
                    QStringLiteral("CashAmount"), QStringLiteral("CardAmount"),
                    QStringLiteral("ChequeAmount"), QStringLiteral("CouponAmount"),
                    QStringLiteral("EFTAmount"), QStringLiteral("BadDebtAmount"), QStringLiteral("TipAmount"),
                    QStringLiteral("PayRef"), QStringLiteral("Tendered"), QStringLiteral("ChangeDue"),
                    QStringLiteral("Balance"), QStringLiteral("Waiter")});
    journal = std::make_unique<BulkInsert>(db, QStringLiteral("Journal"), kJournalColumns, 100);
    journalArchive = std::make_unique<BulkInsert>(db, QStringLiteral("JournalArchive"), kJournalColumns, 100);
    actions = std::make_unique<BulkInsert>(db, QStringLiteral("Actions"),
                                           QStringList{QStringLiteral("MyDate"), QStringLiteral("Action"),
                                                       QStringLiteral("Who"), QStringLiteral("Info"),
                                                       QStringLiteral("Status")},
                                           100);

    for (int index = 0; index < options.days; ++index) {
        if (!db.transaction())
            return fail(db.lastError().text());
        if (!day(index))
            return false;
        // The day's add() calls don't check their results, so each buffer's error is checked
        // before the day is committed. The journal buffer is left out because only finish() writes
        // to it.
        for (BulkInsert* table : {invoices.get(), lines.get(), archivedLines.get(), receipts.get(),
                                  journalArchive.get(), actions.get()}) {
            if (!table->error().isEmpty())
                return fail(table->error());
        }
        // Each day commits on its own, so a failure later on leaves the days before it in the
        // database.
        if (!db.commit())
            return fail(db.lastError().text());
        // Reports progress every 30 days and after the last day.
        if ((index + 1) % 30 == 0 || index + 1 == options.days)
            tell(QStringLiteral("day %1 of %2: %3 bills, %4 lines, %5 receipts (%6 s)")
                     .arg(index + 1)
                     .arg(options.days)
                     .arg(counts.invoices)
                     .arg(counts.lines)
                     .arg(counts.receipts)
                     .arg(clock.elapsed() / 1000));
    }
    if (!db.transaction())
        return fail(db.lastError().text());
    if (!finish() || !setSequences())
        return false;
    if (!db.commit())
        return fail(db.lastError().text());
    // Taken after the final flush, so it counts every action row written.
    counts.actions = actions->written();
    return true;
}

YearGenerator::YearGenerator(QSqlDatabase db, const Options& options)
    : m_run(std::make_unique<Run>(db, options))
{
}

YearGenerator::~YearGenerator() = default;

bool YearGenerator::run()
{
    if (m_run->run())
        return true;
    // Rolls back only the transaction that was open when the failure happened; stages and days
    // already committed stay.
    m_run->db.rollback();
    return false;
}

const YearGenerator::Counts& YearGenerator::counts() const
{
    return m_run->counts;
}

QString YearGenerator::error() const
{
    return m_run->error;
}

int YearGenerator::busiestClient() const
{
    // Starts from the first client and moves only on a strictly larger bill count; with no client
    // bills it returns the first client.
    int best = m_run->firstClientAccount();
    for (auto it = m_run->clientBills.cbegin(); it != m_run->clientBills.cend(); ++it) {
        if (it.value() > m_run->clientBills.value(best))
            best = it.key();
    }
    return best;
}

int YearGenerator::waiterCount()
{
    return kWaiterCount;
}

QString YearGenerator::waiterName(int waiter)
{
    return QLatin1String(kWaiters[waiter % kWaiterCount]);
}

QString YearGenerator::waiterCode(int waiter)
{
    // Waiter 3 gets "1004", and the numbers wrap after kWaiterCount waiters.
    return QString::number(1001 + waiter % kWaiterCount);
}

QString YearGenerator::itemCode(int item)
{
    // Item 0 gets "P0001"; four digits is a minimum width, so item 12344 gets "P12345".
    return QStringLiteral("P%1").arg(item + 1, 4, 10, QLatin1Char('0'));
}
