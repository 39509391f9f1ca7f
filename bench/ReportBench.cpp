/*
 * Runs each report of the till for timing, either through the window with its date pickers
 * answered in advance, or as the bare SQL the report issues, built here. actions() lists the keys
 * and names. run() and statementsOf() both choose by key, and an unknown key does nothing in run()
 * and gives no statements. The dates come from the last day of the data: trend reports look at its
 * month, monthly reports at the month before, and the daily sales at the day before.
 */
#include "ReportBench.h"

#include "BenchTill.h"
#include "core/db/SqlDialect.h"
#include "documents/VkRichText.h"
#include "reports/ClientReports.h"
#include "reports/Reporter.h"
#include "reports/TrendReports.h"
#include "sales/Sales.h"

#include <QDateTime>

namespace {

using Statement = BareStatements::Statement;

// The range start of the first day and the range end of the last, bound as ">= ?" and "< ?".
QVariantList days(const QDate& first, const QDate& last)
{
    return {SqlDialect::rangeStart(first), SqlDialect::rangeEnd(last)};
}

QVariantList monthOf(const QDate& day)
{
    // The 17th of a 30-day month gives the 1st and the 30th, so the range covers the whole month.
    const QDate first(day.year(), day.month(), 1);
    return days(first, first.addMonths(1).addDays(-1));
}

// "<column> IN" the documents with a ledger row of one of `codes`, in the
// ledger or its archive, dated within `dated` when it is given.
QString postedIn(const QString& column, const QStringList& codes, QVariantList* values,
                 const QVariantList& dated = {})
{
    QStringList halves;
    for (const QString& ledger : {QStringLiteral("Journal"), QStringLiteral("JournalArchive")}) {
        QStringList tests;
        for (const QString& code : codes) {
            tests << ledger + QStringLiteral(".Description=?");
            *values << code;
        }
        QString condition = QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        if (!dated.isEmpty()) {
            condition += QStringLiteral(" AND %1.MyDate >= ? AND %1.MyDate < ?").arg(ledger);
            *values << dated;
        }
        halves
            << QStringLiteral("%1 IN (SELECT %2.MyNumber FROM %2 WHERE %3)").arg(column, ledger, condition);
    }
    // The two halves are joined by OR inside brackets, so a document counts when either ledger has
    // the row.
    return QLatin1Char('(') + halves.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// `select` over the open lines and again over the archived ones, "%1"
// standing for the table; `condition` gives each half its condition.
Statement overLines(const QString& select,
                    const std::function<QString(const QString&, QVariantList*)>& condition,
                    const QString& tail = {})
{
    Statement statement;
    QStringList halves;
    // The condition is called once per table, open lines first, and appends that half's values, so
    // the values follow the placeholders across the UNION ALL.
    for (const QString& table : {QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceItemArchive")})
        halves << select.arg(table, condition(table, &statement.values));
    // The tail goes after the union and so orders the combined rows.
    statement.sql = halves.join(QStringLiteral(" UNION ALL ")) + tail;
    return statement;
}

Statement overLedger(const QString& select, const QVariantList& values, const QString& tail = {})
{
    // The same select runs on both ledgers, so its values are bound twice, once per half.
    return {select.arg(QStringLiteral("Journal")) + QStringLiteral(" UNION ALL ") +
                select.arg(QStringLiteral("JournalArchive")) + tail,
            values + values};
}

// Lines of these two categories are not sales and are left out.
const QString kSoldLines = QStringLiteral("Category <> 'Notes' AND Category <> 'Remarks'");

// The accounts that owe, as the debt and outstanding invoice reports list
// them; `without` the ledger codes left out.
Statement owingAccounts(const QString& without)
{
    // `without` goes into the SQL as written, a quoted list such as "'Q','VI','VR'".
    return {QStringLiteral(
                "SELECT Clients.AccountNumber, SUM(Journal.Amount-Journal.Rounding), Clients.Name, "
                "Clients.Phone, Clients.Cell FROM Journal, Clients WHERE "
                "Journal.AccountNumber=Clients.AccountNumber AND Journal.Description NOT IN (%1) GROUP BY "
                "Clients.AccountNumber, Clients.Name, Clients.Phone, Clients.Cell ORDER BY "
                "Clients.AccountNumber")
                .arg(without),
            {}};
}

} // namespace

const QList<ReportBench::Action>& ReportBench::actions()
{
    // The keys match those that run() and statementsOf() compare against.
    static const QList<Action> all = {
        {"new-clients", "report: new clients"},
        {"sp-performance", "report: sales person performance"},
        {"inventory", "report: inventory performance"},
        {"purchases", "report: client purchases"},
        {"expenditure", "report: client expenditure"},
        {"voids", "report: voids"},
        {"debt", "report: client debt"},
        {"commission", "report: commission"},
        {"stock-levels", "report: stock levels"},
        {"daily-sales", "report: daily stock sales"},
        {"action-log", "report: actions"},
        {"price-list", "report: price list"},
        {"all-clients", "report: all clients"},
        {"outstanding", "report: outstanding invoices"},
        {"returnables", "report: outstanding returnables"},
        {"pending", "report: pending orders"},
        {"month-end", "month end"},
    };
    return all;
}

// With the last day on the 10th of a month, the trend month is that month, the report month is the
// 1st of the month before, and the sales day is the 9th.
ReportBench::ReportBench(BenchTill* till, const QDate& lastDay)
    : m_till(till), m_lastDay(lastDay), m_trendMonth(lastDay),
      m_reportMonth(QDate(lastDay.year(), lastDay.month(), 1).addMonths(-1)), m_salesDay(lastDay.addDays(-1))
{
    // These boxes are what the reports ask, or tell on an empty result, so they are not reported
    // as messages.
    m_till->expectBoxes({QStringLiteral("Do you wish to clear the Action log"),
                         QStringLiteral("There are no Outstanding Invoices"),
                         QStringLiteral("There are no Pending Orders")});
}

void ReportBench::run(const QString& key)
{
    Sales* window = m_till->sales();
    // Each key pairs a window command with the dates its pickers are answered with, in order;
    // voids takes a year, from the day after a year back up to the last day.
    const struct
    {
        const char* key;
        void (Sales::*command)();
        QList<QDate> dates;
    } commands[] = {
        {"new-clients", &Sales::newClientsReport, {m_trendMonth}},
        {"sp-performance", &Sales::SpPerformanceReport, {m_trendMonth}},
        {"inventory", &Sales::merchandiseReport, {m_trendMonth}},
        {"purchases", &Sales::clientPurchasesReport, {m_reportMonth}},
        {"expenditure", &Sales::clientExpenditureReport, {m_reportMonth}},
        {"voids", &Sales::voidsReport, {m_lastDay.addYears(-1).addDays(1), m_lastDay}},
        {"debt", &Sales::clientDebtReport, {}},
        {"commission", &Sales::commissionReport, {m_reportMonth}},
        {"stock-levels", &Sales::stockLevelReport, {}},
        {"daily-sales", &Sales::dailySalesReport, {m_salesDay}},
        {"action-log", &Sales::actionReport, {}},
        {"price-list", &Sales::priceList, {}},
        {"all-clients", &Sales::allClientsReport, {}},
        {"outstanding", &Sales::outstandingInvoices, {}},
        {"returnables", &Sales::returnablesReport, {}},
        {"pending", &Sales::pendingOrders, {}},
        {"month-end", &Sales::monthEnd, {m_reportMonth}},
    };
    for (const auto& command : commands) {
        if (key != QLatin1String(command.key))
            continue;
        // The dates are queued before the command, whose pickers then take them in turn.
        m_till->answerDates(command.dates);
        (window->*command.command)();
        // The pager the report opened is hidden, so the next run starts without it.
        window->reporter->pager->hide();
        return;
    }
}

bool ReportBench::runBare(const QString& key, BareStatements* bare) const
{
    // The statements for a key run in one transaction; an unknown key gives an empty list.
    return bare->inOneTransaction(statementsOf(key));
}

QList<BareStatements::Statement> ReportBench::statementsOf(const QString& key) const
{
    QList<Statement> statements;
    // The months the trend reports cover; only the first and last bound the spans.
    const QList<QDate> window = TrendReports::window(m_trendMonth);
    // inMonth(month) gives a condition builder that appends the month's two dates and tests the
    // table's MyDate against them.
    const auto inMonth = [](const QDate& month) {
        return [month](const QString& table, QVariantList* values) {
            *values << monthOf(month);
            return table + QStringLiteral(".MyDate >= ? AND ") + table + QStringLiteral(".MyDate < ?");
        };
    };
    if (key == QLatin1String("new-clients")) {
        // One count for each month of the window.
        for (const QDate& month : window)
            statements << Statement{
                QStringLiteral("SELECT COUNT(Created) FROM Clients WHERE Created >= ? AND Created < ?"),
                monthOf(month)};
    } else if (key == QLatin1String("sp-performance")) {
        // First one query over the whole window, from the first month's 1st to the last day of the
        // last month, then one for each month.
        statements << Statement{
            QStringLiteral("SELECT SP, Description FROM InvoiceItemArchive WHERE ") + kSoldLines +
                QStringLiteral(" AND MyDate >= ? AND MyDate < ? GROUP BY SP, Description"),
            days(window.first(), window.last().addMonths(1).addDays(-1))};
        for (const QDate& month : window)
            statements << Statement{
                QStringLiteral("SELECT SP, SUM(Quantity), Description FROM InvoiceItemArchive WHERE ") +
                    kSoldLines + QStringLiteral(" AND MyDate >= ? AND MyDate < ? GROUP BY Description, SP"),
                monthOf(month)};
    } else if (key == QLatin1String("inventory")) {
        statements << Statement{QStringLiteral("SELECT Description FROM Inventory ORDER BY Description"), {}};
        for (const QDate& month : window)
            statements << overLines(
                QStringLiteral("SELECT Description, SUM(Quantity) FROM %1 WHERE Category=? AND %2 GROUP BY "
                               "Description"),
                [&](const QString& table, QVariantList* values) {
                    *values << QStringLiteral("Inventory");
                    // Category's value is appended before the month's dates because "Category=?"
                    // comes before %2 in the select.
                    return inMonth(month)(table, values);
                });
    } else if (key == QLatin1String("purchases")) {
        // The union is ordered by column number: description, then quantity, then account.
        statements << overLines(
            QStringLiteral(
                "SELECT Clients.Name, Clients.AccountNumber, %1.Description AS Description, "
                "SUM(%1.Quantity) AS Quantity FROM Clients, %1, Invoice WHERE %1.Category = "
                "'Inventory' AND %2 AND Clients.AccountNumber=Invoice.AccountNumber AND "
                "%1.InvoiceNumber=Invoice.MyNumber GROUP BY %1.Description, Clients.AccountNumber, "
                "Clients.Name"),
            [&](const QString& table, QVariantList* values) {
                // The dates are appended before postedIn's code, the order of their placeholders.
                const QString dated = inMonth(m_reportMonth)(table, values);
                return dated + QStringLiteral(" AND ") +
                       postedIn(table + QStringLiteral(".InvoiceNumber"), {QStringLiteral("I")}, values);
            },
            QStringLiteral(" ORDER BY 3, 4, 2"));
    } else if (key == QLatin1String("expenditure")) {
        // The ledger and its archive are united as a derived table named Ledger and summed per
        // client.
        const Statement ledger = overLedger(
            QStringLiteral("SELECT AccountNumber, Amount FROM %1 WHERE (Description='I' OR Description='RF') "
                           "AND MyDate >= ? AND MyDate < ?"),
            monthOf(m_reportMonth));
        statements << Statement{
            QStringLiteral("SELECT Clients.Name, Clients.AccountNumber, SUM(Ledger.Amount) "
                           "FROM Clients, (") +
                ledger.sql +
                QStringLiteral(") Ledger WHERE Ledger.AccountNumber = Clients.AccountNumber "
                               "GROUP BY Clients.AccountNumber, Clients.Name ORDER BY "
                               "Clients.AccountNumber"),
            ledger.values};
    } else if (key == QLatin1String("voids")) {
        // The same year range that the window's voids report is answered with.
        statements << Statement{QStringLiteral("SELECT MyDate, Who, DocType, Reason, Number FROM Voids WHERE "
                                               "MyDate >= ? AND MyDate < ? ORDER BY MyDate, Number, DocType"),
                                days(m_lastDay.addYears(-1).addDays(1), m_lastDay)};
    } else if (key == QLatin1String("debt")) {
        statements << owingAccounts(QStringLiteral("'Q','VI','VR'"));
        QString sums =
            QStringLiteral("SELECT AccountNumber, SUM(CASE WHEN Description='R' THEN Amount ELSE 0 "
                           "END), SUM(CASE WHEN Description='I' THEN Amount-Rounding ELSE 0 END)");
        QVariantList values;
        // One more sum for each cut-off from ClientReports, each counting invoices dated before
        // that cut-off's range start, with one value each.
        for (const QDate& cutOff : ClientReports::debtCutOffs(QDate::currentDate())) {
            sums += QStringLiteral(
                ", SUM(CASE WHEN Description='I' AND MyDate < ? THEN Amount-Rounding ELSE 0 END)");
            values << SqlDialect::rangeStart(cutOff);
        }
        statements << Statement{sums + QStringLiteral(" FROM Journal GROUP BY AccountNumber"), values};
    } else if (key == QLatin1String("commission")) {
        // One statement for each line table, the archive first, the commission being a percentage
        // of the summed price.
        for (const char* lines : {"InvoiceItemArchive", "InvoiceItem"})
            statements << Statement{
                QStringLiteral(
                    "SELECT Personel.Name, SUM(%1.Price), SUM(%1.Price) * Personel.Commision / 100.0 FROM "
                    "Personel, %1 WHERE Personel.SP = %1.SP AND %1.MyDate >= ? AND %1.MyDate < ? GROUP BY "
                    "Personel.SP, Personel.Name, Personel.Commision ORDER BY Personel.Name")
                    .arg(QLatin1String(lines)),
                monthOf(m_reportMonth)};
    } else if (key == QLatin1String("stock-levels")) {
        statements << Statement{QStringLiteral("SELECT Code, Description, UnitOfMeasure, Quantity, ReOrder, "
                                               "OnOrder FROM Inventory ORDER BY Description, Code"),
                                {}};
    } else if (key == QLatin1String("daily-sales")) {
        // The quoted '%1' makes each half name its table in a sixth column, so "ORDER BY 6" lists
        // the open lines before the archived ones.
        statements << overLines(
            QStringLiteral(
                "SELECT %1.Code, %1.Description, SUM(%1.Quantity), SUM(%1.Cost), SUM(%1.Price), "
                "'%1' AS Part FROM %1 WHERE %1.Price <> 0 AND %2 GROUP BY %1.Code, %1.Description"),
            [&](const QString& table, QVariantList* values) {
                *values << days(m_salesDay, m_salesDay);
                // days(m_salesDay, m_salesDay) spans just that one day.
                return table + QStringLiteral(".MyDate >= ? AND ") + table +
                       QStringLiteral(".MyDate < ? AND ") +
                       postedIn(table + QStringLiteral(".InvoiceNumber"),
                                {QStringLiteral("I"), QStringLiteral("RF")}, values);
            },
            QStringLiteral(" ORDER BY 6, 1, 2"));
    } else if (key == QLatin1String("action-log")) {
        // A count of the log, then every action, newest first.
        statements << Statement{QStringLiteral("SELECT COUNT(*) FROM Actions"), {}}
                   << Statement{QStringLiteral(
                                    "SELECT MyDate, Who, Action, Info, Status FROM Actions ORDER BY id DESC"),
                                {}};
    } else if (key == QLatin1String("price-list")) {
        // Departments, then stock prices, then each composition with its contents' prices, content
        // codes being matched upper-cased.
        statements
            << Statement{QStringLiteral("SELECT Department FROM Departments ORDER BY Department"), {}}
            << Statement{QStringLiteral("SELECT Department, Description, Price, Tier1Price, Tier2Price FROM "
                                        "Inventory ORDER BY Department, Code"),
                         {}}
            << Statement{
                   QStringLiteral(
                       "SELECT Compositions.Department, Compositions.Description, "
                       "CompositionContents.Quantity, "
                       "CompositionContents.Discount, Inventory.Price, Inventory.Tier1Price, "
                       "Inventory.Tier2Price FROM Compositions LEFT JOIN CompositionContents ON "
                       "CompositionContents.CompId = Compositions.Code LEFT JOIN Inventory ON Inventory.Code "
                       "= "
                       "UPPER(CompositionContents.Code) ORDER BY Compositions.Department, Compositions.Code, "
                       "CompositionContents.id"),
                   {}};
    } else if (key == QLatin1String("all-clients")) {
        statements << Statement{
            QStringLiteral("SELECT Name, AccountNumber, IDno, Phone, Fax, Cell, "
                           "ShippingAddr, PostalAddr FROM Clients ORDER BY AccountNumber"),
            {}};
    } else if (key == QLatin1String("outstanding")) {
        // The outstanding invoices also leave out RF rows, unlike the debt report.
        statements << owingAccounts(QStringLiteral("'Q','RF','VI','VR'"))
                   << Statement{QStringLiteral("SELECT AccountNumber, MyNumber, Amount-Rounding FROM Journal "
                                               "WHERE Description='I' AND CrossRef=0 ORDER BY AccountNumber, "
                                               "MyNumber"),
                                {}};
    } else if (key == QLatin1String("returnables")) {
        statements << Statement{
            QStringLiteral("SELECT Returns.InvoiceNumber, Returns.DateDone, Returns.InvoiceItemNumber, "
                           "Invoice.AccountNumber, Clients.Name, Clients.Phone, Clients.Cell FROM Returns "
                           "JOIN Invoice ON Returns.InvoiceNumber=Invoice.MyNumber JOIN Clients ON "
                           "Clients.AccountNumber=Invoice.AccountNumber WHERE Returns.Status='O' ORDER BY "
                           "Returns.InvoiceNumber, Returns.id"),
            {}};
        // Each open return's line is looked for in the open lines and in the archive.
        for (const char* lines : {"InvoiceItem", "InvoiceItemArchive"})
            statements << Statement{
                QStringLiteral("SELECT Returns.id, %1.Quantity, %1.Description FROM Returns "
                               "JOIN %1 ON %1.MyNumber=Returns.InvoiceItemNumber WHERE "
                               "Returns.Status='O'")
                    .arg(QLatin1String(lines)),
                {}};
    } else if (key == QLatin1String("pending")) {
        statements << Statement{QStringLiteral("SELECT Invoice.MyNumber, Clients.Name, Invoice.MyDate, "
                                               "Invoice.Waiter FROM Invoice LEFT JOIN Clients ON "
                                               "Clients.AccountNumber = Invoice.AccountNumber WHERE "
                                               "Invoice.Status='P' ORDER BY Invoice.MyNumber"),
                                {}};
    } else if (key == QLatin1String("month-end")) {
        // Every month-end figure covers the report month.
        const QVariantList period = monthOf(m_reportMonth);
        const auto postedInPeriod = [&period](const QString& table, QVariantList* values) {
            return postedIn(table + QStringLiteral(".InvoiceNumber"),
                            {QStringLiteral("I"), QStringLiteral("RF")}, values, period);
        };
        QVariantList receiptValues;
        // The receipt query gathers its own values: postedIn's codes first, then the period for
        // the date test that follows.
        const QString receipts =
            QStringLiteral(
                "SELECT SUM(COALESCE(CashAmount,0)), SUM(COALESCE(CardAmount,0)), "
                "SUM(COALESCE(ChequeAmount,0)), SUM(COALESCE(EFTAmount,0)), "
                "SUM(COALESCE(CouponAmount,0)), SUM(COALESCE(BadDebtAmount,0)) FROM Receipt WHERE ") +
            postedIn(QStringLiteral("Receipt.MyNumber"), {QStringLiteral("R")}, &receiptValues) +
            QStringLiteral(" AND Receipt.MyDate >= ? AND Receipt.MyDate < ?");
        receiptValues << period;
        // The action is logged with the period's start as Info, then the ledger, interest,
        // invoiced total, department sales, taxes and receipts are read.
        statements
            << Statement{QStringLiteral("INSERT INTO Actions (MyDate, Action, Info, Who, Status) VALUES "
                                        "(?, 'MONTH END', ?, 'BENCH', '0')"),
                         {SqlDialect::dateTimeText(QDateTime::currentDateTime()), period.first()}}
            << overLedger(
                   QStringLiteral("SELECT MyDate, Description, Amount, Rounding FROM %1 WHERE MyDate >= ? "
                                  "AND MyDate < ?"),
                   period, QStringLiteral(" ORDER BY 1"))
            << Statement{QStringLiteral("SELECT SUM(COALESCE(D30,0)+COALESCE(D60,0)+COALESCE(D90,0)+"
                                        "COALESCE(D120,0)) FROM Interest WHERE MyDate >= ? AND MyDate < ?"),
                         period}
            << overLedger(
                   QStringLiteral("SELECT SUM(Amount-Rounding) FROM %1 WHERE Description='I' AND MyDate >= "
                                  "? AND MyDate < ?"),
                   period)
            << Statement{QStringLiteral("SELECT Department FROM Departments ORDER BY Department"), {}}
            << overLines(QStringLiteral("SELECT Department, Price, Tax1, Tax2, Cost FROM %1 WHERE "
                                        "Category='Inventory' AND %2"),
                         postedInPeriod)
            << overLines(
                   QStringLiteral("SELECT %1.Price, %1.Tax1, %1.Tax2, Invoice.Tax1, Invoice.Tax2 FROM %1 "
                                  "LEFT JOIN Invoice ON Invoice.MyNumber = %1.InvoiceNumber WHERE %2"),
                   postedInPeriod)
            << Statement{receipts, receiptValues};
    }
    // Empty for an unknown key.
    return statements;
}
