/*
 * Checks a finished load run against the database. Each check walks the logs in m_logs (orders
 * rung up, printed bills, receipts and dockets, scratch-table holds, tills that did not finish,
 * failures nobody was told of, and message boxes) and compares them with rows in Invoice,
 * InvoiceItem, Journal, Receipt, Inventory and Actions. Each check returns a Result that starts
 * with its title and collects faults and a note with counts. Faults go through fault(), which caps
 * the list. SQL that must return no rows goes through faultEachRow, which turns every row into a
 * fault. documentsIn splits a printer file into Printed documents, and expectedMessage decides
 * which box texts are normal.
 */
#include "LoadChecks.h"

#include "LoadShop.h"
#include "OrderTill.h"
#include "till/Utility.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// A check's faults stop being listed after this many: one cause repeats.
constexpr int kFaultsShown = 20;

void fault(LoadChecks::Result& result, const QString& text)
{
    // At 20 faults a "..." entry takes the place of the 21st, and nothing after it is kept. With
    // 25 faults the list holds the first 20 texts and "...".
    if (result.faults.size() == kFaultsShown)
        result.faults << QStringLiteral("...");
    if (result.faults.size() < kFaultsShown)
        result.faults << text;
}

QString mark(const QString& order)
{
    // An order's mark is its first blank-separated word. The checks look that word up as an
    // InvoiceItem Description and search printed text for it.
    return order.section(QLatin1Char(' '), 0, 0);
}

bool sameMoney(double a, double b)
{
    // Compares whole cents, so 12.4999999 and 12.50 both round to 1250 and are equal. Floating
    // sums of prices therefore don't raise faults of their own.
    return std::llround(a * 100) == std::llround(b * 100);
}

// The rows of a statement, each as its columns joined by blanks.
QStringList rows(const QString& sql)
{
    QSqlQuery query;
    QStringList found;
    // A failing statement becomes a single row saying so. faultEachRow then reports it, instead of
    // seeing no rows and passing.
    if (!query.exec(sql))
        return {QStringLiteral("statement failed: ") + sql};
    while (query.next()) {
        QStringList columns;
        for (int column = 0; column < query.record().count(); ++column)
            columns << query.value(column).toString();
        found << columns.join(QLatin1Char(' '));
    }
    return found;
}

void faultEachRow(LoadChecks::Result& result, const QString& what, const QString& sql)
{
    for (const QString& row : rows(sql))
        fault(result, what + QStringLiteral(": ") + row);
}

} // namespace

LoadChecks::Result LoadChecks::lines() const
{
    Result result{QStringLiteral("no order line lost or doubled"), {}, {}};
    QHash<QString, int> rung;
    int lines = 0;
    // An order reads as its mark, a second word, and then code:quantity pairs from the third word
    // on. The pairs K1:2 B1:1 add 2 to K1 and 1 to B1 and count as two lines.
    for (const QString& order : m_logs.orders) {
        const QString count = OrderTill::scalar(
            QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Description=?"), {mark(order)});
        // The mark must be stored exactly once: 0 means the order was lost, and 2 or more means it
        // was saved again.
        if (count != QLatin1String("1"))
            fault(result, QStringLiteral("order %1 is in the database %2 times").arg(mark(order), count));
        for (const QString& item : order.section(QLatin1Char(' '), 2).split(QLatin1Char(' '))) {
            rung[item.section(QLatin1Char(':'), 0, 0)] += item.section(QLatin1Char(':'), 1).toInt();
            ++lines;
        }
    }
    for (auto it = rung.cbegin(); it != rung.cend(); ++it) {
        // Stored quantities per code must equal what all orders rang. A code with no rows sums to
        // NULL, which number() reads as 0.
        const double stored = OrderTill::number(
            QStringLiteral("SELECT SUM(Quantity) FROM InvoiceItem WHERE Code=?"), {it.key()});
        if (stored != it.value())
            fault(result,
                  QStringLiteral("%1: %2 rung up, %3 stored").arg(it.key()).arg(it.value()).arg(stored));
    }
    // Only the two colas are stock-checked. Each must be down from LoadShop::startingStock by
    // exactly the quantity rung, so with a starting stock of 100, 7 rung must leave 93.
    for (const char* cola : {"K1", "K2"}) {
        const double left = OrderTill::number(QStringLiteral("SELECT Quantity FROM Inventory WHERE Code=?"),
                                              {QLatin1String(cola)});
        const double expected = LoadShop::startingStock - rung.value(QLatin1String(cola));
        if (left != expected)
            fault(result, QStringLiteral("%1: %2 in stock, %3 expected")
                              .arg(QLatin1String(cola))
                              .arg(left)
                              .arg(expected));
    }
    result.note = QStringLiteral("%1 orders, %2 lines").arg(m_logs.orders.size()).arg(lines);
    return result;
}

LoadChecks::Result LoadChecks::numbers() const
{
    Result result{QStringLiteral("every bill and receipt number once"), {}, {}};
    QSet<int> printed;
    // printed collects distinct bill numbers, so a number seen a second time is a bill printed
    // twice.
    for (const Printed& bill : m_logs.bills) {
        if (printed.contains(bill.number))
            fault(result, QStringLiteral("bill %1 printed twice").arg(bill.number));
        printed.insert(bill.number);
    }
    QSet<int> printedReceipts;
    for (const Printed& receipt : m_logs.receipts) {
        if (printedReceipts.contains(receipt.number))
            fault(result, QStringLiteral("receipt %1 printed twice").arg(receipt.number));
        printedReceipts.insert(receipt.number);
        // Each printed receipt must have a Journal row with Description 'R' and its number.
        if (OrderTill::scalar(
                QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R' AND MyNumber=?"),
                {receipt.number}) == QLatin1String("0"))
            fault(result, QStringLiteral("receipt %1 printed, never posted").arg(receipt.number));
    }
    const int receipts =
        OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R'")).toInt();
    // Compared with distinct printed receipts, so a receipt printed twice is reported once above
    // and does not upset this count.
    if (receipts != printedReceipts.size())
        fault(result,
              QStringLiteral("%1 receipts posted, %2 printed").arg(receipts).arg(printedReceipts.size()));
    // The queries from here on must return no rows. They catch duplicate bill postings, a sequence
    // number shared by posted bills, duplicate receipt postings, and a receipt in Journal but not
    // in Receipt, or the other way round.
    faultEachRow(result, QStringLiteral("bill posted more than once (number, times)"),
                 QStringLiteral("SELECT MyNumber, COUNT(*) FROM Journal WHERE Description='I' "
                                "GROUP BY MyNumber HAVING COUNT(*)>1"));
    faultEachRow(result, QStringLiteral("sequence number on several bills (number, bills)"),
                 QStringLiteral("SELECT i.SequenceNo, COUNT(*) FROM Invoice i, Journal j "
                                "WHERE j.Description='I' AND j.MyNumber=i.MyNumber "
                                "GROUP BY i.SequenceNo HAVING COUNT(*)>1"));
    faultEachRow(result, QStringLiteral("receipt posted more than once (number, times)"),
                 QStringLiteral("SELECT MyNumber, COUNT(*) FROM Journal WHERE Description='R' "
                                "GROUP BY MyNumber HAVING COUNT(*)>1"));
    faultEachRow(result, QStringLiteral("receipt posted without its receipt"),
                 QStringLiteral("SELECT j.MyNumber FROM Journal j WHERE j.Description='R' AND NOT EXISTS "
                                "(SELECT 1 FROM Receipt r WHERE r.MyNumber=j.MyNumber)"));
    faultEachRow(
        result, QStringLiteral("receipt never posted"),
        QStringLiteral("SELECT r.MyNumber FROM Receipt r WHERE NOT EXISTS "
                       "(SELECT 1 FROM Journal j WHERE j.Description='R' AND j.MyNumber=r.MyNumber)"));
    result.note = QStringLiteral("%1 bills, %2 receipts").arg(printed.size()).arg(receipts);
    return result;
}

LoadChecks::Result LoadChecks::ledger() const
{
    Result result{QStringLiteral("bills add up, none paid twice"), {}, {}};
    for (const Printed& bill : m_logs.bills) {
        const QString posted = OrderTill::scalar(
            QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I' AND MyNumber=?"),
            {bill.number});
        // Without exactly one posting the amount is ambiguous or missing, so the other comparisons
        // for this bill are skipped.
        if (posted != QLatin1String("1")) {
            fault(result, QStringLiteral("bill %1 printed, posted %2 times").arg(bill.number).arg(posted));
            continue;
        }
        const double amount = OrderTill::number(
            QStringLiteral("SELECT Amount FROM Journal WHERE Description='I' AND MyNumber=?"), {bill.number});
        // The posted amount, formatted with two decimals, must match the TOTAL text read from the
        // bill's print character for character.
        if (utility->formatNumber(amount, 2) != bill.total)
            fault(result,
                  QStringLiteral("bill %1 shows %2, posted %3").arg(bill.number).arg(bill.total).arg(amount));
        const double lines = OrderTill::number(
            QStringLiteral("SELECT SUM(Price) FROM InvoiceItem WHERE InvoiceNumber=?"), {bill.number});
        // The bill's line prices must add up to the posted amount, compared in cents.
        if (!sameMoney(lines, amount))
            fault(result, QStringLiteral("bill %1 posted %2, its lines come to %3")
                              .arg(bill.number)
                              .arg(amount)
                              .arg(lines));
    }
    const int posted =
        OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='I'")).toInt();
    // Every printed bill counts here, duplicates included, so a bill printed twice but posted once
    // also shows.
    if (posted != m_logs.bills.size())
        fault(result, QStringLiteral("%1 bills posted, %2 printed").arg(posted).arg(m_logs.bills.size()));
    faultEachRow(result, QStringLiteral("invoice left open"),
                 QStringLiteral("SELECT MyNumber FROM Invoice WHERE Status<>'C'"));
    // Each order's mark must appear on exactly one printed bill. The InvoiceItem row carrying that
    // mark must be stored under that bill's number.
    for (const QString& order : m_logs.orders) {
        QList<int> shownOn;
        for (const Printed& bill : m_logs.bills) {
            if (bill.text.contains(mark(order)))
                shownOn << bill.number;
        }
        if (shownOn.size() != 1) {
            fault(result, QStringLiteral("order %1 on %2 bills").arg(mark(order)).arg(shownOn.size()));
            continue;
        }
        const int stored =
            OrderTill::scalar(QStringLiteral("SELECT InvoiceNumber FROM InvoiceItem WHERE Description=?"),
                              {mark(order)})
                .toInt();
        if (stored != shownOn.first())
            fault(result, QStringLiteral("order %1 printed on bill %2, stored on %3")
                              .arg(mark(order))
                              .arg(shownOn.first())
                              .arg(stored));
    }
    // Each bill settled by one receipt that exists, each receipt for
    // exactly the bills it settled.
    faultEachRow(result, QStringLiteral("bill unpaid"),
                 QStringLiteral("SELECT MyNumber FROM Journal WHERE Description='I' AND CrossRef=0"));
    // A bill's CrossRef names its receipt. A nonzero CrossRef with no 'R' row of that number is
    // listed as bill and receipt.
    faultEachRow(result, QStringLiteral("bill settled by a receipt that is not there (bill, receipt)"),
                 QStringLiteral("SELECT i.MyNumber, i.CrossRef FROM Journal i WHERE i.Description='I' "
                                "AND i.CrossRef<>0 AND NOT EXISTS (SELECT 1 FROM Journal r "
                                "WHERE r.Description='R' AND r.MyNumber=i.CrossRef)"));
    QSqlQuery receipts;
    // Pairs each receipt's negated amount with the sum of Amount less Rounding over the bills that
    // refer to it. A receipt that settles no bill gets a NULL sum, read as 0.
    receipts.exec(
        QStringLiteral("SELECT r.MyNumber, -r.Amount, (SELECT SUM(i.Amount-i.Rounding) FROM Journal i "
                       "WHERE i.Description='I' AND i.CrossRef=r.MyNumber) FROM Journal r "
                       "WHERE r.Description='R'"));
    while (receipts.next()) {
        // Receipts are stored negative, so a receipt of -57.00 matches bills of 45.00 and 12.00
        // that have no rounding.
        if (!sameMoney(receipts.value(1).toDouble(), receipts.value(2).toDouble()))
            fault(result, QStringLiteral("receipt %1 paid %2 for bills of %3")
                              .arg(receipts.value(0).toInt())
                              .arg(receipts.value(1).toDouble())
                              .arg(receipts.value(2).toDouble()));
    }
    const double paid =
        OrderTill::number(QStringLiteral("SELECT SUM(Amount) FROM Journal WHERE Description='R'"));
    const double billed =
        OrderTill::number(QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE Description='I'"));
    // The same balance is then checked over all rows: everything paid, negated, must equal
    // everything billed less rounding, in cents.
    if (!sameMoney(-paid, billed))
        fault(result, QStringLiteral("%1 paid, %2 billed").arg(-paid).arg(billed));
    result.note = QStringLiteral("%1 billed").arg(utility->formatNumber(billed, 2));
    return result;
}

LoadChecks::Result LoadChecks::dockets() const
{
    Result result{QStringLiteral("each line on one docket"), {}, {}};
    QString all;
    // All dockets are searched as one text, so a line counts wherever it was printed.
    for (const Printed& docket : m_logs.dockets)
        all += docket.text;
    const QHash<QString, QString> descriptions = LoadShop::descriptions();
    for (auto it = descriptions.cbegin(); it != descriptions.cend(); ++it) {
        // A docket line: the whole quantity, the description, nothing else.
        const QRegularExpression line(
            QStringLiteral("^[ \\t]*\\d+[ \\t]+%1[ \\t\\r]*$").arg(QRegularExpression::escape(it.value())),
            QRegularExpression::MultilineOption);
        int printed = 0;
        for (QRegularExpressionMatchIterator found = line.globalMatch(all); found.hasNext(); found.next())
            ++printed;
        // Docket lines are compared with the number of order lines for the code, not with their
        // quantities: two rows of K1 need two docket lines.
        const int ordered =
            OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Code=?"), {it.key()})
                .toInt();
        if (printed != ordered)
            fault(result,
                  QStringLiteral("%1: %2 on dockets, %3 ordered").arg(it.value()).arg(printed).arg(ordered));
    }
    for (const QString& order : m_logs.orders) {
        // A mark found more than once in the dockets' text is reported with how often it appears.
        if (all.count(mark(order)) > 1)
            fault(result,
                  QStringLiteral("order %1 on %2 dockets").arg(mark(order)).arg(all.count(mark(order))));
    }
    result.note = QStringLiteral("%1 dockets").arg(m_logs.dockets.size());
    return result;
}

LoadChecks::Result LoadChecks::scratchTable() const
{
    Result result{QStringLiteral("scratch table held by one till at a time"), {}, {}};
    QList<Hold> holds = m_logs.holds;
    // Sorting by start lets one pass find every overlap, because only the hold with the latest end
    // so far has to be kept.
    std::sort(holds.begin(), holds.end(), [](const Hold& a, const Hold& b) { return a.from < b.from; });
    // Sorted by start, a hold overlaps another exactly when it starts before
    // the latest end so far.
    Hold latest;
    for (const Hold& hold : holds) {
        // A hold that ends before it starts is reported, and it still takes part in the overlap
        // test.
        if (hold.to < hold.from)
            fault(result,
                  QStringLiteral("%1 gave it up before it took it").arg(LoadShop::tillName(hold.till)));
        // Overlap is a fault only between different tills. Its length is the smaller of the two
        // ends minus this start, divided by 1e6 to give ms. A hold to 400 ms and another from 300
        // to 350 ms give 50.0 ms.
        if (latest.to > hold.from && latest.till != hold.till)
            fault(result, QStringLiteral("%1 and %2 held it together for %3 ms")
                              .arg(LoadShop::tillName(latest.till), LoadShop::tillName(hold.till))
                              .arg(double(std::min(latest.to, hold.to) - hold.from) / 1e6, 0, 'f', 1));
        // latest keeps whichever hold ends last, even one of the same till.
        if (hold.to > latest.to)
            latest = hold;
    }
    // With no holds the overlap test would pass trivially, so an empty log is a fault of its own.
    if (holds.isEmpty())
        fault(result, QStringLiteral("no hold was recorded"));
    qint64 longest = 0;
    for (const Hold& hold : holds)
        longest = std::max(longest, hold.to - hold.from);
    result.note =
        QStringLiteral("%1 holds, the longest %2 ms").arg(holds.size()).arg(double(longest) / 1e6, 0, 'f', 1);
    return result;
}

LoadChecks::Result LoadChecks::noSilentFailure() const
{
    Result result{QStringLiteral("every till finished, no action failed unsaid"), {}, {}};
    for (const QString& till : m_logs.unfinished)
        fault(result, till);
    for (const auto& [till, what] : m_logs.silent)
        fault(result, LoadShop::tillName(till) + QStringLiteral(": ") + what);
    // The action log is written too: each item rung up has its row.
    int items = 0;
    // Every code:quantity pair counts as one item whatever its quantity, and must match one 'ADD
    // ITEM' row in Actions.
    for (const QString& order : m_logs.orders)
        items += int(order.section(QLatin1Char(' '), 2).split(QLatin1Char(' ')).size());
    const int logged =
        OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='ADD ITEM'")).toInt();
    if (logged != items)
        fault(result, QStringLiteral("%1 items rung up, %2 logged").arg(items).arg(logged));
    QSet<QString> unfinished; // a till may be named twice: by its process and by its log
    // Only the first word of each entry names the till, so two entries starting with the same word
    // count as one till in the note.
    for (const QString& till : m_logs.unfinished)
        unfinished.insert(till.section(QLatin1Char(' '), 0, 0));
    result.note = QStringLiteral("%1 of %2 tills finished, %3 actions failed unsaid")
                      .arg(m_logs.tills - unfinished.size())
                      .arg(m_logs.tills)
                      .arg(m_logs.silent.size());
    return result;
}

LoadChecks::Result LoadChecks::boxes() const
{
    Result result{QStringLiteral("only the boxes a busy till may show"), {}, {}};
    // "serializ" covers both serialization and serializable wording, and case is ignored.
    static const QRegularExpression deadlock(QStringLiteral("deadlock|serializ|lock wait timeout"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression locked(QStringLiteral("database (table )?is locked"),
                                           QRegularExpression::CaseInsensitiveOption);
    int deadlocks = 0;
    int lockedFiles = 0;
    // The deadlock and locked-database counts go only into the note. A box is a fault only when
    // expectedMessage rejects its text.
    for (const auto& [till, text] : m_logs.messages) {
        deadlocks += deadlock.match(text).hasMatch() ? 1 : 0;
        lockedFiles += locked.match(text).hasMatch() ? 1 : 0;
        if (!expectedMessage(text))
            fault(result, LoadShop::tillName(till) + QStringLiteral(": ") + text);
    }
    result.note = QStringLiteral("%1 boxes, %2 of a deadlock, %3 of a locked database")
                      .arg(m_logs.messages.size())
                      .arg(deadlocks)
                      .arg(lockedFiles);
    return result;
}

QList<LoadChecks::Printed> LoadChecks::documentsIn(const QString& file, const QString& start)
{
    QFile in(file);
    QList<Printed> documents;
    if (!in.open(QIODevice::ReadOnly))
        return documents;
    // The start pattern is matched one line at a time, so a document's head must fit on a single
    // line. Capture 1 is its number, so "INVOICE ... 57 No." opens document 57.
    const QRegularExpression head(start);
    static const QRegularExpression total(QStringLiteral("^\\s*TOTAL\\s+(\\S+)"));
    for (const QString& line : QString::fromLatin1(in.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch begins = head.match(line);
        if (begins.hasMatch())
            documents.append({begins.captured(1).toInt(), QString(), QString()});
        // Lines before the first head belong to no document and are dropped.
        if (documents.isEmpty())
            continue;
        const QRegularExpressionMatch sum = total.match(line);
        // A later TOTAL line in the same document overrides an earlier one. The total is kept as
        // the printed text, not as a number.
        if (sum.hasMatch())
            documents.last().total = sum.captured(1);
        // Every line, the head included, is added to the current document's text with its newline
        // restored.
        documents.last().text += line + QLatin1Char('\n');
    }
    return documents;
}

// What a till on a busy database may say: a table's order billed by another
// till already, a bill printing or printed at another till, a bill another
// till has just been paid for, and, with the wait for the scratch table
// shortened, that it has been waiting long (answered "Wait").
bool LoadChecks::expectedMessage(const QString& text)
{
    // Anchored at both ends, so a box passes only when its whole text is one of these. The last
    // alternative allows any ending after its fixed start.
    static const QRegularExpression expected(
        QStringLiteral("^(There are no Items to process|Invoice # \\d+ is being printed at another till|"
                       "Invoice # \\d+ has been printed at another till|"
                       "Invoice \\d+ has been paid meanwhile; the payment was not taken|"
                       "Brovanel has been waiting quite a long time for .*)$"));
    return expected.match(text).hasMatch();
}
