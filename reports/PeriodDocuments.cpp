/*
 * Builds three period-end documents over the days from m_first to m_last: a line of invoice and
 * receipt totals per day, interest and stock sales by department measured against income, and tax
 * totals with receipts by tender. Each reads its rows first and returns Failed on a failed read.
 * It then writes a head through openHead, its own fields and closeHead, followed by items and a
 * tail through DocumentWriter. periodDays supplies the bound days; inPeriod and
 * ReportFormat::postedLinesWithin build the date conditions bothTables applies to current and
 * archived tables. interest() keeps its sum in m_interest, so monthend2 and monthend3 on one
 * object read it once.
 */
#include "reports/PeriodDocuments.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocumentWriter.h"
#include "reports/ReportFormat.h"
#include "till/Utility.h"

#include <QHash>

namespace {

QString tr(const char* text)
{
    // Uses the Utility context, the one the tender captions are marked with, so tr finds their
    // translations.
    return ReportFormat::translated("Utility", text);
}

QString money(double value)
{
    return ReportFormat::money(value);
}

// part × 100 / whole; 0 when there is no whole.
double percentOf(double part, double whole)
{
    // percentOf(25, 200) is 12.5; a whole of 0, such as a period without income, gives 0 instead
    // of a division by zero.
    return whole == 0.0 ? 0.0 : part * 100.0 / whole;
}

bool flagged(const QVariant& flag)
{
    // Only Y counts; monthend3 tests N separately for exempt lines, so any other code is neither
    // taxed nor exempt.
    return ReportFormat::code(flag) == QLatin1String("Y");
}

// The first column of every row added up (one row from each ledger).
std::optional<double> summed(const QString& sql, const QVariantList& values)
{
    // A failed read gives nullopt so the caller can return Failed; with both ledgers the two SUM
    // rows are added here.
    const auto rows = SqlStatement::rows(sql, values);
    if (!rows)
        return std::nullopt;
    double sum = 0.0;
    for (const QSqlRecord& row : *rows)
        sum += ReportFormat::number(row, 0);
    return sum;
}

// One day's figures of monthend1, or the whole period's.
struct DayFigures
{
    int count = 0;
    double invoiced = 0.0;
    double received = 0.0;

    void add(const DayFigures& day)
    {
        count += day.count;
        invoiced += day.invoiced;
        received += day.received;
    }
    // The averages of a day or a period without invoices are 0.
    void write(DocumentWriter& document) const
    {
        document.add(QStringLiteral("count"), QString::number(count));
        document.add(QStringLiteral("invtotal"), money(invoiced));
        document.add(QStringLiteral("rectotal"), money(received));
        // Both averages divide by the invoice count: invoiced 300 and received 240 over 3 invoices
        // give 100.00 and 80.00.
        document.add(QStringLiteral("invave"), money(count == 0 ? 0.0 : invoiced / count));
        document.add(QStringLiteral("recave"), money(count == 0 ? 0.0 : received / count));
    }
};

void writeDay(DocumentWriter& document, const QString& date, const DayFigures& figures)
{
    document.open(QStringLiteral("item"));
    // The day element is the last two characters of the yyyy-MM-dd date, its day of the month.
    document.add(QStringLiteral("day"), date.right(2));
    document.add(QStringLiteral("date"), date);
    figures.write(document);
    document.close();
}

struct DepartmentFigures
{
    double value = 0.0;
    double cost = 0.0;
};

// The six tenders of a receipt: its column word and captions.
struct Tender
{
    // word is the Receipt column prefix, so Cash names CashAmount; semperCaption is shown when
    // SemperEnabled is set and differs only for EFT.
    const char* word;
    const char* caption;
    const char* semperCaption;
};

// Order matters: a tender's position here is its column in the summed receipt row monthend3 reads,
// and those loops count six.
const Tender tenders[] = {
    {"Cash", QT_TRANSLATE_NOOP("Utility", "Cash"), QT_TRANSLATE_NOOP("Utility", "Cash")},
    {"Card", QT_TRANSLATE_NOOP("Utility", "C/Card"), QT_TRANSLATE_NOOP("Utility", "C/Card")},
    {"Cheque", QT_TRANSLATE_NOOP("Utility", "Cheque"), QT_TRANSLATE_NOOP("Utility", "Cheque")},
    {"EFT", QT_TRANSLATE_NOOP("Utility", "EFT"), QT_TRANSLATE_NOOP("Utility", "On Acc")},
    {"Coupon", QT_TRANSLATE_NOOP("Utility", "Coupon"), QT_TRANSLATE_NOOP("Utility", "Coupon")},
    {"BadDebt", QT_TRANSLATE_NOOP("Utility", "Bad Debit"), QT_TRANSLATE_NOOP("Utility", "Bad Debit")},
};

} // namespace

// m_now fixes the print time and date, so every document from one object carries the same stamp.
PeriodDocuments::PeriodDocuments(const QDate& first, const QDate& last, const QDateTime& now)
    : m_first(first), m_last(last), m_now(now)
{
}

QVariantList PeriodDocuments::periodDays() const
{
    return ReportFormat::days(m_first, m_last);
}

ReportFormat::Condition PeriodDocuments::inPeriod() const
{
    // The days are worked out once and captured by value, so the condition keeps no reference to
    // this object; it binds them and ranges over the bare MyDate of the single table it is used
    // on.
    const QVariantList days = periodDays();
    return [days](const QString&, QVariantList* values) {
        *values << days;
        return SqlDialect::dateRange(QStringLiteral("MyDate"));
    };
}

void PeriodDocuments::openHead(DocumentWriter& document, const QString& type) const
{
    document.open(QStringLiteral("head"));
    document.add(QStringLiteral("type"), type);
    document.add(QStringLiteral("printer"), QStringLiteral("Mail"));
    // Without settings the mode is empty and no logo is added.
    const QString mode =
        settings ? settings->text(SettingsKeys::MailPrinterGroup + SettingsKeys::PrinterMode) : QString();
    if (mode == QLatin1String("logo"))
        document.add(QStringLiteral("logo"), QStringLiteral("&lt;img src=PrintLogo&gt;"));
    // The summary runs from midnight of the first day to the last second of the last, each end
    // passed through xmlQuote.
    const QString start = m_first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    const QString end = m_last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    document.add(QStringLiteral("summary"),
                 utility->xmlQuote(start) + QStringLiteral(" - ") + utility->xmlQuote(end));
    const QStringList lines = utility->addressLines();
    for (int line = 0; line < lines.size(); ++line)
        document.add(QStringLiteral("aline%1").arg(line + 1), utility->xmlQuote(lines.at(line)));
}

// Ends the head openHead opened, so callers add their own head fields between the two calls; the
// print formats go through tr, so a translation may change them.
void PeriodDocuments::closeHead(DocumentWriter& document) const
{
    document.add(QStringLiteral("printtime"), ReportFormat::fixed(m_now.time().toString(tr("hh:mm:ss"))));
    document.add(QStringLiteral("printdate"), ReportFormat::fixed(m_now.date().toString(tr("yyyy-MM-dd"))));
    document.close();
}

// ---------------------------------------------------------------------------
// monthend1: a line a day

BuiltReport PeriodDocuments::monthend1(const ReportProgress& progress)
{
    // ORDER BY 1 sorts the rows of both ledgers by MyDate, keeping each day's rows together, which
    // the day break below depends on.
    QVariantList values;
    const auto rows = SqlStatement::rows(
        ReportFormat::bothTables(
            ReportFormat::Tables::Ledger,
            QStringLiteral("SELECT MyDate, Description, Amount, Rounding FROM %1 WHERE %2"), inPeriod(),
            &values) +
            QStringLiteral(" ORDER BY 1"),
        values);
    if (!rows)
        return BuiltReport::failed();

    DocumentWriter document;
    openHead(document, QStringLiteral("monthend1"));
    document.add(QStringLiteral("date"), m_now.date().toString(QStringLiteral("yyyy-MM-dd")));
    document.add(QStringLiteral("auto"), QStringLiteral("no"));
    closeHead(document);

    // Days are told apart by their date alone, whatever time a row holds.
    QString heldDay = m_first.toString(QStringLiteral("yyyy-MM-dd"));
    // heldDay starts at the first day, so when the first row is later, a zero line for the first
    // day is written; days without rows in between get none. Rows on the 3rd and 5th give lines
    // for the 1st, 3rd and 5th; no rows give one zero line.
    DayFigures day;
    DayFigures period;
    const int total = static_cast<int>(rows->size());
    for (int index = 0; index < total; ++index) {
        // Progress is asked every 200 rows.
        if (index % 200 == 0 && !carryOn(progress, index, total))
            return BuiltReport::cancelled();
        const QSqlRecord& row = rows->at(index);
        const QString ledgerCode = ReportFormat::code(row.value(1));
        // Dropped before the day check, so a day holding only such rows gets no line of its own.
        if (ledgerCode == QLatin1String("VR") || ledgerCode == QLatin1String("VI") ||
            ledgerCode == QLatin1String("Q"))
            continue;
        const QString rowDay = ReportFormat::dayOf(row.value(0));
        if (rowDay != heldDay) {
            writeDay(document, heldDay, day);
            period.add(day);
            heldDay = rowDay;
            day = {};
        }
        const double amount = ReportFormat::number(row, 2) - ReportFormat::number(row, 3);
        if (ledgerCode.startsWith(QLatin1Char('R'))) {
            day.received -= amount; // receipts and refunds
        } else if (ledgerCode.startsWith(QLatin1Char('I'))) {
            day.invoiced += amount; // invoices and interest
            ++day.count;
        }
    }
    // The day held when the rows run out is written here and added to the period totals shown in
    // the tail.
    writeDay(document, heldDay, day);
    period.add(day);

    document.open(QStringLiteral("tail"));
    period.write(document);
    document.close();
    return BuiltReport::of(document.finish());
}

// ---------------------------------------------------------------------------
// monthend2: income, interest and departments

std::optional<double> PeriodDocuments::interest()
{
    // Sums the four interest columns, each NULL taken as 0, over the period's days. Only a
    // successful read is kept: a failure leaves m_interest empty, so the next call reads again.
    if (!m_interest)
        m_interest = summed(QStringLiteral("SELECT SUM(COALESCE(D30,0)+COALESCE(D60,0)+COALESCE(D90,0)+"
                                           "COALESCE(D120,0)) FROM Interest WHERE ") +
                                SqlDialect::dateRange(QStringLiteral("MyDate")),
                            periodDays());
    return m_interest;
}

BuiltReport PeriodDocuments::monthend2(const ReportProgress& progress)
{
    QVariantList values;
    // The period's invoices from both ledgers, Amount less Rounding, the base of every percent
    // column.
    const auto income =
        summed(ReportFormat::bothTables(
                   ReportFormat::Tables::Ledger,
                   QStringLiteral("SELECT SUM(Amount-Rounding) FROM %1 WHERE Description='I' AND %2"),
                   inPeriod(), &values),
               values);
    if (!income)
        return BuiltReport::failed();
    const auto charged = interest();
    if (!charged)
        return BuiltReport::failed();
    const auto departments =
        SqlStatement::rows(QStringLiteral("SELECT Department FROM Departments ORDER BY Department"));
    if (!departments)
        return BuiltReport::failed();

    // Every stock line of the period's invoices and refunds, by department.
    values.clear();
    // values is cleared first because bothTables appends to it; the income statement's values left
    // in would shift the placeholders.
    const auto lines = SqlStatement::rows(
        ReportFormat::bothTables(
            ReportFormat::Tables::Lines,
            QStringLiteral(
                "SELECT Department, Price, Tax1, Tax2, Cost FROM %1 WHERE Category='Inventory' AND %2"),
            ReportFormat::postedLinesWithin(periodDays()), &values),
        values);
    if (!lines)
        return BuiltReport::failed();
    // Tax is added to prices only when taxInclusive is 0.
    const bool addTax = utility->taxInclusive == 0;
    QHash<QString, DepartmentFigures> byDepartment;
    const int total = static_cast<int>(lines->size());
    for (int index = 0; index < total; ++index) {
        if (index % 200 == 0 && !carryOn(progress, index, total))
            return BuiltReport::cancelled();
        const QSqlRecord& line = lines->at(index);
        const double price = ReportFormat::number(line, 1);
        // operator[] makes an entry for each department a line names, so such a department gets a
        // row even at zero value.
        DepartmentFigures& figures = byDepartment[line.value(0).toString()];
        // Prices without tax get the site's current rates, rounded a line at a time.
        if (addTax && flagged(line.value(2)))
            figures.value += utility->taxAmount(price, utility->tax1Rate());
        if (addTax && flagged(line.value(3)))
            figures.value += utility->taxAmount(price, utility->tax2Rate());
        figures.cost += ReportFormat::number(line, 4);
        figures.value += price;
    }

    DocumentWriter document;
    openHead(document, QStringLiteral("monthend2"));
    document.add(QStringLiteral("auto"), QStringLiteral("no"));
    document.add(QStringLiteral("date"), m_now.date().toString(QStringLiteral("yyyy-MM-dd")));
    closeHead(document);

    document.open(QStringLiteral("item"));
    document.add(QStringLiteral("description"), ReportFormat::fixed(tr("Interest On Arrears")));
    document.add(QStringLiteral("value"), money(*charged));
    document.add(QStringLiteral("percent"), money(percentOf(*charged, *income)));
    document.close();

    // Example: departments Bakery and Deli, lines naming Deli, Frozen and none give rows Bakery
    // (zeros), Deli, Frozen, then the unnamed row.
    QStringList names;
    for (const QSqlRecord& department : *departments)
        names << department.value(0).toString();
    // A department the lines name that the list no longer holds (renamed
    // or deleted since) keeps its figures under the name the lines carry;
    // lines without a department get the unnamed row, and only when there
    // are any.
    QStringList onlyInLines;
    for (auto it = byDepartment.cbegin(); it != byDepartment.cend(); ++it) {
        if (!it.key().isEmpty() && !names.contains(it.key()))
            onlyInLines << it.key();
    }
    onlyInLines.sort();
    names += onlyInLines;
    if (byDepartment.contains(QString()))
        names << QString();
    DepartmentFigures totals;
    for (const QString& name : names) {
        const DepartmentFigures figures = byDepartment.value(name);
        document.open(QStringLiteral("item"));
        document.add(QStringLiteral("description"), utility->xmlQuote(name));
        document.add(QStringLiteral("value"), money(figures.value));
        document.add(QStringLiteral("cost"), money(figures.cost));
        // percent is the department's value against income; margin is cost as a percent of value,
        // so value 400 and cost 300 give 75.00.
        document.add(QStringLiteral("percent"), money(percentOf(figures.value, *income)));
        document.add(QStringLiteral("margin"), money(percentOf(figures.cost, figures.value)));
        document.close();
        totals.value += figures.value;
        totals.cost += figures.cost;
    }

    document.open(QStringLiteral("tail"));
    document.add(QStringLiteral("description"), ReportFormat::fixed(tr("Totals")));
    document.add(QStringLiteral("value"), money(totals.value));
    document.add(QStringLiteral("cost"), money(totals.cost));
    // The tail's percent is left blank.
    document.add(QStringLiteral("percent"), QString());
    document.add(QStringLiteral("margin"), money(percentOf(totals.cost, totals.value)));
    document.close();
    return BuiltReport::of(document.finish());
}

// ---------------------------------------------------------------------------
// monthend3: taxes and tenders

BuiltReport PeriodDocuments::monthend3(const ReportProgress& progress)
{
    // The lines of the period's invoices and refunds, with their invoice's
    // rates (none when the invoice row is gone).
    QVariantList values;
    // Rates come from each line's invoice row, not from the site's current rates.
    const auto lines = SqlStatement::rows(
        ReportFormat::bothTables(
            ReportFormat::Tables::Lines,
            QStringLiteral("SELECT %1.Price, %1.Tax1, %1.Tax2, Invoice.Tax1, Invoice.Tax2 FROM %1 "
                           "LEFT JOIN Invoice ON Invoice.MyNumber = %1.InvoiceNumber WHERE %2"),
            ReportFormat::postedLinesWithin(periodDays()), &values),
        values);
    if (!lines)
        return BuiltReport::failed();

    // Prices are read as tax-inclusive only when taxInclusive is 1.
    const bool inclusive = utility->taxInclusive == 1;
    double total = 0.0, tax1Lines = 0.0, tax2Lines = 0.0, exemptLines = 0.0, tax1 = 0.0, tax2 = 0.0;
    const int lineCount = static_cast<int>(lines->size());
    for (int index = 0; index < lineCount; ++index) {
        if (index % 200 == 0 && !carryOn(progress, index, lineCount))
            return BuiltReport::cancelled();
        const QSqlRecord& line = lines->at(index);
        const double price = ReportFormat::number(line, 0);
        const bool taxed1 = flagged(line.value(1));
        const bool taxed2 = flagged(line.value(2));
        const double rate1 = ReportFormat::number(line, 3);
        const double rate2 = ReportFormat::number(line, 4);
        // With prices that include tax, the tax is the part of the price
        // above its net; otherwise it comes on top of the price.
        const double net =
            inclusive ? price / (1.0 + (taxed1 ? rate1 : 0.0) + (taxed2 ? rate2 : 0.0)) : price;
        // Rates are fractions: inclusive, a 115.00 line taxed 1 at 0.15 has net 100 and adds 15 to
        // tax1; exclusive, a 100.00 line adds 15 to tax1 and, once the loop ends, to total.
        total += price;
        if (taxed1) {
            // A line's whole price counts toward each tax it carries, so a line with both taxes is
            // in both totals.
            tax1Lines += price;
            tax1 += net * rate1;
        }
        if (taxed2) {
            tax2Lines += price;
            tax2 += net * rate2;
        }
        // Exempt only when both flags are N.
        if (ReportFormat::code(line.value(1)) == QLatin1String("N") &&
            ReportFormat::code(line.value(2)) == QLatin1String("N"))
            exemptLines += price;
    }
    if (!inclusive)
        total += tax1 + tax2;

    // The period's receipts by tender (receipts, not their voids).
    QString sums;
    // Builds SUM(COALESCE(CashAmount,0)), SUM(COALESCE(CardAmount,0)) and so on, one per tender in
    // table order.
    for (const Tender& tender : tenders)
        sums += QStringLiteral("%1SUM(COALESCE(%2Amount,0))")
                    .arg(sums.isEmpty() ? QString() : QStringLiteral(", "), QLatin1String(tender.word));
    values.clear();
    // postedIn's values go in first and the period days after, matching the order of its test and
    // the date range in the text.
    const QString receipts = QStringLiteral("SELECT %1 FROM Receipt WHERE %2 AND ")
                                 .arg(sums, ReportFormat::postedIn(QStringLiteral("Receipt.MyNumber"),
                                                                   {QStringLiteral("R")}, &values)) +
                             SqlDialect::dateRange(QStringLiteral("Receipt.MyDate"));
    values << periodDays();
    const auto received = SqlStatement::rows(receipts, values);
    if (!received)
        return BuiltReport::failed();
    const auto charged = interest();
    if (!charged)
        return BuiltReport::failed();

    DocumentWriter document;
    openHead(document, QStringLiteral("monthend3"));
    document.add(QStringLiteral("tax1name"), utility->xmlQuote(utility->tax1Name));
    document.add(QStringLiteral("tax2name"), utility->xmlQuote(utility->tax2Name));
    document.add(QStringLiteral("date"), m_now.date().toString(QStringLiteral("yyyy-MM-dd")));
    document.add(QStringLiteral("invtax1total"), money(tax1Lines));
    document.add(QStringLiteral("invtax2total"), money(tax2Lines));
    document.add(QStringLiteral("invexmtotal"), money(exemptLines));
    document.add(QStringLiteral("tax1total"), money(tax1));
    document.add(QStringLiteral("tax2total"), money(tax2));
    document.add(QStringLiteral("total"), money(total));
    document.add(QStringLiteral("auto"), QStringLiteral("no"));
    closeHead(document);

    // The single aggregate row, its columns in the order of tenders.
    const QSqlRecord tenderSums = received->value(0);
    double receivedTotal = 0.0;
    for (int tender = 0; tender < 6; ++tender)
        receivedTotal += ReportFormat::number(tenderSums, tender);
    // Without settings the plain captions are used.
    const bool semper = settings && settings->flag(SettingsKeys::SemperEnabled);
    double coupons = 0.0;
    double badDebts = 0.0;
    for (int index = 0; index < 6; ++index) {
        const Tender& tender = tenders[index];
        const double sum = ReportFormat::number(tenderSums, index);
        // A tender with nothing received gets no line.
        if (sum == 0.0)
            continue;
        document.open(QStringLiteral("item"));
        document.add(QStringLiteral("description"),
                     ReportFormat::fixed(tr(semper ? tender.semperCaption : tender.caption)));
        document.add(QStringLiteral("value"), money(sum));
        document.add(QStringLiteral("percent"), money(percentOf(sum, receivedTotal)));
        document.close();
        if (qstrcmp(tender.word, "Coupon") == 0)
            coupons += sum;
        else if (qstrcmp(tender.word, "BadDebt") == 0)
            badDebts += sum;
    }

    // Example: 1000 received with 50 in coupons, 20 bad debts and 30 interest gives a total of
    // 900; with 100 of tax1 and none of tax2 the income is 800.
    const double net = receivedTotal - coupons - badDebts - *charged;
    document.open(QStringLiteral("tail"));
    document.add(QStringLiteral("rectotal"), money(receivedTotal));
    document.add(QStringLiteral("disctotal"), money(-coupons));
    document.add(QStringLiteral("badtotal"), money(-badDebts));
    document.add(QStringLiteral("inttotal"), money(-*charged));
    document.add(QStringLiteral("total"), money(net));
    document.add(QStringLiteral("income"), money(net - tax1 - tax2));
    document.add(QStringLiteral("tax1total"), money(tax1));
    document.add(QStringLiteral("tax2total"), money(tax2));
    document.add(QStringLiteral("tax1name"), utility->xmlQuote(utility->tax1Name));
    document.add(QStringLiteral("tax2name"), utility->xmlQuote(utility->tax2Name));
    document.close();
    return BuiltReport::of(document.finish());
}
