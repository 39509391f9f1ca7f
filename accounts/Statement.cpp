/*
 * Produces a client's statement. statement checks the account and the e-mail address and posts the
 * month's interest when a rate is set. For modes after Preview it checks the hand-over limit. It
 * then gathers figures and rows, builds the document and runs it through DocPrint, reporting the
 * outcome as a Result. figures sums receipts and charges, ages them with ArrearsInterest::age and
 * works out the balance brought forward; rows lists the ledger rows from the first of last month.
 * Each query returns nullopt on failure, and the first failure skips the rest.
 */
#include "accounts/Statement.h"

#include "accounts/ClientRecord.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/Ledger.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocPrint.h"
#include "documents/DocumentWriter.h"
#include "till/Utility.h"

namespace {

// Half a cent: money below it counts as none.
constexpr double kNothing = 0.005;

QString code(const char* ledgerCode)
{
    return QString::fromLatin1(ledgerCode);
}

// "Description NOT IN (...)" for the rows that are no charge: voided rows,
// quotes and receipts.
const QString chargeRows = QStringLiteral("AccountNumber=? AND Description<>? AND Description<>? AND "
                                          "Description<>? AND Description<>?");

// The values follow the placeholders of chargeRows: the account, then the four excluded codes.
QVariantList chargeValues(int account)
{
    return {account, code(Ledger::voidedReceipt), code(Ledger::voidedInvoice), code(Ledger::receipt),
            code(Ledger::quote)};
}

// nullopt only when the query fails; a missing sum is 0.
std::optional<double> money(const QString& sql, const QVariantList& values, QSqlDatabase db)
{
    const std::optional<QVariant> value = SqlStatement::scalar(sql, values, db);
    if (!value)
        return std::nullopt;
    return SqlNumber::toDouble(*value); // NULL (no rows) reads as 0
}

// Charges dated strictly before the start of day.
std::optional<double> chargesBefore(int account, const QDate& day, QSqlDatabase db)
{
    return money(QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE MyDate < ? AND ") +
                     chargeRows,
                 QVariantList{SqlDialect::rangeStart(day)} + chargeValues(account), db);
}

} // namespace

// The first of the month before today's; in January this is the first of December of the year
// before.
QDate Statement::firstListedDay(const QDate& today)
{
    const QDate lastMonth = today.addMonths(-1);
    return QDate(lastMonth.year(), lastMonth.month(), 1);
}

std::optional<Statement::Figures> Statement::figures(int account, const QDate& today, QSqlDatabase db)
{
    const QString receiptSum =
        QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE AccountNumber=? AND Description=?");
    const QVariantList receiptValues{account, code(Ledger::receipt)};
    Figures figures;
    const std::optional<double> receipts = money(receiptSum, receiptValues, db);
    // Charges are read only when receipts were, so one failure gives nullopt for both.
    const std::optional<double> charges =
        receipts ? money(QStringLiteral("SELECT SUM(Amount-Rounding) FROM Journal WHERE ") + chargeRows,
                         chargeValues(account), db)
                 : std::nullopt;
    if (!charges)
        return std::nullopt;
    figures.receipts = *receipts;
    figures.charges = *charges;

    std::array<double, 4> before{};
    // The same four month steps as the interest run, but counted back from today rather than the
    // month end.
    for (int k = 1; k <= 4; ++k) {
        const std::optional<double> older = chargesBefore(account, today.addMonths(-k), db);
        if (!older)
            return std::nullopt;
        before[k - 1] = *older;
    }
    figures.aged = ArrearsInterest::age(figures.receipts, before);

    // Brought forward: everything before the first listed row, so that it
    // and the rows add up to the total.
    const QDate first = firstListedDay(today);
    const std::optional<double> chargesEarlier = chargesBefore(account, first, db);
    const std::optional<double> receiptsEarlier =
        chargesEarlier ? money(receiptSum + QStringLiteral(" AND MyDate < ?"),
                               receiptValues + QVariantList{SqlDialect::rangeStart(first)}, db)
                       : std::nullopt;
    if (!receiptsEarlier)
        return std::nullopt;
    // Receipts are negative, so charges of 500 and receipts of -300 before the first listed day
    // bring forward 200.
    figures.broughtForward = *chargesEarlier + *receiptsEarlier;
    return figures;
}

std::optional<QList<Statement::Row>> Statement::rows(int account, const QDate& today, QSqlDatabase db)
{
    // Unlike chargeRows, receipts are listed; voided rows and quotes are not.
    SqlStatement query(
        QStringLiteral("SELECT MyDate, Description, MyNumber, Amount, Rounding FROM Journal WHERE "
                       "MyDate >= ? AND AccountNumber=? AND Description<>? AND Description<>? AND "
                       "Description<>? ORDER BY MyDate, Description, MyNumber"),
        {SqlDialect::rangeStart(firstListedDay(today)), account, code(Ledger::voidedReceipt),
         code(Ledger::voidedInvoice), code(Ledger::quote)},
        db);
    if (!query.exec())
        return std::nullopt;
    QList<Row> rows;
    while (query.next()) {
        Row row;
        row.day = AccountDocument::day(query.value(0));
        row.code = query.value(1).toString().trimmed(); // CHAR(2) comes back padded on PostgreSQL
        row.number = query.value(2).toInt();
        row.money = SqlNumber::toDouble(query.value(3)) - SqlNumber::toDouble(query.value(4));
        rows << row;
    }
    return rows;
}

// Charges older than maxDays, less all receipts. With maxDays 90, charges of 400 dated before that
// and receipts of -350 leave 50, above half a cent, so true.
std::optional<bool> Statement::pastHandOver(int account, int maxDays, const QDate& today, QSqlDatabase db)
{
    const std::optional<double> old = chargesBefore(account, today.addDays(-maxDays), db);
    const std::optional<double> receipts =
        old ? money(QStringLiteral(
                        "SELECT SUM(Amount-Rounding) FROM Journal WHERE AccountNumber=? AND Description=?"),
                    {account, code(Ledger::receipt)}, db)
            : std::nullopt;
    if (!receipts)
        return std::nullopt;
    return *old + *receipts > kNothing;
}

QString Statement::document(int account, const AccountDocument::Client& client, const Figures& figures,
                            const QList<Row>& rows, int mode, bool handedOver, const QDateTime& now)
{
    using D = AccountDocument;
    // Only Print and Email set an automatic action; every other mode gives "no".
    const QString autoAction = mode == Print   ? QStringLiteral("print")
                               : mode == Email ? QStringLiteral("email")
                                               : QStringLiteral("no");
    DocumentWriter doc;
    D::openHead(doc, QStringLiteral("statement"), account, client, now, autoAction);
    doc.close();

    doc.open(QStringLiteral("item"));
    doc.add(QStringLiteral("description"), D::quoted(tr("Balance B/F")));
    // The balance as it stood when the listed rows begin.
    doc.add(QStringLiteral("date"), firstListedDay(now.date()).toString(QStringLiteral("yyyy-MM-dd")));
    doc.add(QStringLiteral("amount"), D::money(figures.broughtForward));
    doc.close();
    for (const Row& row : rows) {
        // Interest rows get a fixed label without a number; other rows show their translated code
        // and number.
        const QString description =
            row.code == QLatin1String(Ledger::interest)
                ? D::quoted(tr("INTREST ON ARREARS"))
                : D::quoted(tr(qPrintable(row.code))) + QStringLiteral("  ") + QString::number(row.number);
        doc.open(QStringLiteral("item"));
        doc.add(QStringLiteral("description"), description);
        doc.add(QStringLiteral("date"), D::quoted(row.day));
        doc.add(QStringLiteral("amount"), D::money(row.money));
        doc.close();
    }

    doc.open(QStringLiteral("tail"));
    doc.add(QStringLiteral("total"), D::money(figures.total()));
    doc.add(QStringLiteral("current"), D::money(figures.current()));
    doc.add(QStringLiteral("day120"), D::money(figures.aged.d120));
    doc.add(QStringLiteral("day90"), D::money(figures.aged.d90));
    doc.add(QStringLiteral("day60"), D::money(figures.aged.d60));
    doc.add(QStringLiteral("day30"), D::money(figures.aged.d30));
    doc.add(QStringLiteral("statefoot1"), D::quoted(utility->statementFooter1));
    doc.add(QStringLiteral("statefoot2"), D::quoted(utility->statementFooter2));
    doc.add(QStringLiteral("statefoot3"), D::quoted(utility->statementFooter3));
    doc.add(QStringLiteral("handed"), handedOver ? D::quoted(utility->handOverFooter) : QString());
    doc.close();
    return doc.finish();
}

Statement::Result Statement::statement(int mode, const QDateTime& now)
{
    const int account = utility->account();
    if (account == -1) {
        MessageBox::warning(mainWidget(), tr("Brovanel Error"), tr("You have not selected a valid client."));
        return {Result::NoAccount, {}};
    }
    const QDate today = now.date();
    const std::optional<AccountDocument::Client> client = AccountDocument::readClient(account);
    if (!client)
        return {Result::Failed, {}};
    // An address that is none is refused before anything is sent.
    if (mode == Email && !client->email.isEmpty() && !ClientRecord::isEmailAddress(client->email))
        return {Result::Failed, tr("\"%1\" is not an e-mail address.").arg(client->email)};

    // The interest is posted before the figures are read, so this month's charge appears on the
    // statement; its result is not checked.
    if (utility->arrearsInterest != 0.0)
        ArrearsInterest::update(account, utility->arrearsInterest, today);

    bool handedOver = false;
    if (mode > Preview) {
        const std::optional<bool> past = pastHandOver(account, utility->maxStatementDays, today);
        if (!past)
            return {Result::Failed, {}};
        if (*past) {
            handedOver = true;
            // The account is marked a bad debt before the question, so it stays marked even if the
            // statement is printed; the update's result is not checked.
            SqlStatement::run(QStringLiteral("UPDATE Clients SET BadDebt='Y' WHERE AccountNumber=?"),
                              {account});
            const int answer = MessageBox::ask(
                mainWidget(), QMessageBox::Information, tr("Mail Statements"),
                tr("Account #%1 is past the %2 day limit\nThis account should have been handed over\nWould "
                   "you "
                   "like to skip the printing of its statment ?")
                    .arg(QString::number(account), QString::number(utility->maxStatementDays)),
                {tr("&No"), tr("&Yes")}, 1, -1);
            // No is button 0; any other answer skips this account's statement.
            if (answer != 0)
                return {Result::Skipped, {}};
        }
    }

    const std::optional<Figures> sums = figures(account, today);
    const std::optional<QList<Row>> listed = sums ? rows(account, today) : std::nullopt;
    if (!listed)
        return {Result::Failed, {}};
    DocPrint* printer = utility->docPrint;
    printer->loadDocument(document(account, *client, *sums, *listed, mode, handedOver, now));
    // A non-zero run counts as done. Otherwise an empty last failure means the preview was closed
    // without printing, and any text means it failed.
    if (printer->run(false) != 0)
        return {Result::Done, {}};
    const QString failure = printer->lastFailure();
    return {failure.isEmpty() ? Result::Closed : Result::Failed, failure, printer->lastMailTimedOut()};
}
