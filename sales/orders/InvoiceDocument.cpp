/*
 * Builds the print document of one invoice as text: a head block with the invoice's date, client,
 * shop address lines, waiter and print options, one item block per printable line read through
 * ScratchLines, and a tail block with both taxes, the cash rounding, the totals and the SnapScan
 * data. It reads the invoice header, the client and the account's ledger balance first, then the
 * lines, adding up subtotal and taxes as it writes each item. In document mode 0 it also passes
 * the total to the pole display. The helpers in the anonymous namespace quote text for the
 * document and format money with two decimals.
 */
#include "sales/orders/InvoiceDocument.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/Ledger.h"
#include "core/db/SqlDate.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocumentText.h"
#include "documents/DocumentWriter.h"
#include "sales/orders/DocumentDates.h"
#include "sales/orders/ScratchLines.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlRecord>

#include <cmath>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

QString quoted(const QString& text)
{
    return utility->xmlQuote(text, false);
}

// Text from a client's record: printed as written.
QString clientQuoted(const QString& text)
{
    return DocumentText::keptAsText(quoted(text));
}

QString money(double value)
{
    return utility->formatNumber(value, 2);
}

// '*' marks the first tax and '#' the second, each only when its rate is above zero and its flag
// is given; with rate1 0.15, rate2 0 and both flags given the result is "*", and it is empty when
// neither applies.
QString flags(double rate1, double rate2, bool carries1, bool carries2)
{
    QString marks;
    if (rate1 > 0 && carries1)
        marks += QLatin1Char('*');
    if (rate2 > 0 && carries2)
        marks += QLatin1Char('#');
    return marks;
}

// Left all empty when the account has no client row, so the head prints blank client fields rather
// than failing.
struct Client
{
    QString name, postal, shipping, phone, cell, email, vat;
};

} // namespace

QString InvoiceDocument::typeFor(int documentMode, bool taxInclusive)
{
    // Mode 1 gives Quote, 2 gives Return, and any other mode (0, 3 and so on) gives Invoice; for
    // example mode 2 with tax-exclusive prices gives "Returnexc".
    QString type = documentMode == 1   ? QStringLiteral("Quote")
                   : documentMode == 2 ? QStringLiteral("Return")
                                       : QStringLiteral("Invoice");
    if (!taxInclusive)
        type += QStringLiteral("exc");
    return type;
}

QString InvoiceDocument::withoutAutoPrint(QString document)
{
    // Compiled once, then shared by every call; remove() takes out each occurrence together with
    // the whitespace before it.
    static const QRegularExpression autoAttribute(QStringLiteral("\\s*auto=\"print\""));
    return document.remove(autoAttribute);
}

QString InvoiceDocument::build(int invoice, bool reprint, double tendered, int sequence, Totals* totals)
{
    const auto head = SqlStatement::row(
        QStringLiteral("SELECT MyDate,Tax1,Tax2,AccountNumber,LOWER(Email),Waiter,SequenceNo FROM Invoice "
                       "WHERE MyNumber=?"),
        {invoice});
    // A failed read and a missing invoice both give an empty document, which the callers treat as
    // nothing to print; only the missing invoice is logged here.
    if (!head)
        return {};
    if (head->isEmpty()) {
        qDebug("I Can't locate Invoice # %d", invoice);
        return {};
    }
    const QDateTime when = SqlDate::toDateTime(head->value(0));
    const double rate1 = SqlNumber::toDouble(head->value(1));
    const double rate2 = SqlNumber::toDouble(head->value(2));
    const int account = SqlNumber::toInt(head->value(3));
    const QString waiter = head->value(5).toString();
    // A reprint replaces the passed sequence with the stored one, or 1 when none was stored.
    if (reprint)
        sequence = head->value(6).isNull() ? 1 : SqlNumber::toInt(head->value(6));

    const auto clientRow =
        SqlStatement::row(QStringLiteral("SELECT Name,PostalAddr,ShippingAddr,Phone,Cell,LOWER(Email),VatNo "
                                         "FROM Clients WHERE AccountNumber=?"),
                          {account});
    // Only a failed read stops the document; an account without a client row still prints, with
    // blank client fields.
    if (!clientRow)
        return {};
    Client client;
    if (!clientRow->isEmpty()) {
        client = {clientRow->value(0).toString(), clientRow->value(1).toString(),
                  clientRow->value(2).toString(), clientRow->value(3).toString(),
                  clientRow->value(4).toString(), clientRow->value(5).toString(),
                  clientRow->value(6).toString()};
    }
    // When the balance cannot be read, the outstanding amount is worked out from 0.0.
    const double balance = Ledger::balance(account, true).value_or(0.0);
    const int mode = utility->documentMode;
    const bool inclusive = utility->taxInclusive == 1;

    DocumentWriter writer;
    writer.open(QStringLiteral("head"));
    writer.add(QStringLiteral("type"), typeFor(mode, inclusive));
    writer.add(QStringLiteral("printer"), QStringLiteral("Invoice"));
    if (settings->text(QString(SettingsKeys::InvoicePrinterGroup) + SettingsKeys::PrinterMode) ==
        QLatin1String("logo"))
        writer.add(QStringLiteral("logo"), QStringLiteral("&lt;img src=PrintLogo&gt;"));
    writer.add(QStringLiteral("number"), QString::number(invoice));
    writer.add(QStringLiteral("date"), when.date().toString(Qt::TextDate));
    writer.add(QStringLiteral("datetime"), when.toString(Qt::TextDate));
    writer.add(QStringLiteral("shortdate"), when.toString(QStringLiteral("yyyy-MM-dd")));
    writer.add(QStringLiteral("time"), when.toString(QStringLiteral("hh:mm:ss")));
    writer.add(QStringLiteral("acc"), QString::number(account));
    QString clientText = clientQuoted(client.name);
    // "\\n" puts a backslash and an n into the text, not a newline character.
    if (!client.vat.isEmpty())
        clientText += QStringLiteral("\\n") + quoted(tr("VAT No. ")) + clientQuoted(client.vat);
    writer.add(QStringLiteral("client"), clientText);
    writer.add(QStringLiteral("postal"), clientQuoted(client.postal));
    writer.add(QStringLiteral("shipping"), clientQuoted(client.shipping));
    writer.add(QStringLiteral("phone"), clientQuoted(client.phone));
    writer.add(QStringLiteral("cell"), clientQuoted(client.cell));
    // A reprint shows the address stored on the invoice; a first print shows the client's current
    // one.
    writer.add(QStringLiteral("email"), quoted(reprint ? head->value(4).toString() : client.email));
    const QStringList lines = utility->addressLines();
    // Always seven aline fields: value(i) gives an empty text for each line the shop's address
    // does not have.
    for (int i = 0; i < 7; ++i)
        writer.add(QStringLiteral("aline%1").arg(i + 1), quoted(lines.value(i)));
    writer.add(QStringLiteral("waiter"), quoted(waiter));
    DocumentDates::addPrintDates(writer);
    writer.add(QStringLiteral("sequence"), QString::number(sequence));
    // Only a first print with preview off prints by itself; withoutAutoPrint() strips this
    // attribute again for previews.
    if (settings->text(QString(SettingsKeys::InvoicePrinterGroup) + SettingsKeys::PrinterPreview) !=
            QLatin1String("ON") &&
        !reprint)
        writer.add(QStringLiteral("auto"), QStringLiteral("print"));
    if (mode == 3)
        writer.add(QStringLiteral("autoclose"), QStringLiteral("true"));
    writer.close();

    const auto rows =
        ScratchLines::read(invoice, reprint,
                           QStringLiteral("Quantity,UPPER(Description),Price,Category,Discount,Tax1,Tax2,"
                                          "SerialNo,MyDate,UnitOfMeasure,Department,Returnable"));
    if (!rows)
        return {};

    double subtotal = 0.0;
    double tax1 = 0.0;
    double tax2 = 0.0;
    // Notes lines never print, and a line priced at zero prints only when it is a Remarks line;
    // price is the line's whole amount, not a unit price.
    for (const QSqlRecord& row : *rows) {
        const QString category = row.value(3).toString();
        const double price = SqlNumber::toDouble(row.value(2));
        const bool remark = category == QLatin1String("Remarks");
        if (category == QLatin1String("Notes") || (!remark && price == 0.0))
            continue;
        const double quantity = SqlNumber::toDouble(row.value(0));
        const bool carries1 = row.value(5).toString() == QLatin1String("Y");
        const bool carries2 = row.value(6).toString() == QLatin1String("Y");
        const bool showQuantity = !remark || row.value(11).toString() == QLatin1String("Y");
        // Rounded to the nearest whole number for iquantity, which stays blank when that is 0: a
        // quantity of 0.4 shows 0.40 as quantity but no iquantity.
        const long long whole = std::llround(std::nearbyint(quantity));

        writer.open(QStringLiteral("item"));
        writer.add(QStringLiteral("quantity"), showQuantity ? money(quantity) : QString());
        writer.add(QStringLiteral("iquantity"),
                   showQuantity && whole != 0 ? QString::number(whole) : QString());
        writer.add(QStringLiteral("uom"), remark ? QString() : quoted(row.value(9).toString()));
        writer.add(QStringLiteral("department"), remark ? QString() : quoted(row.value(10).toString()));
        QString description = quoted(row.value(1).toString());
        if (!row.value(7).toString().isEmpty())
            description += QStringLiteral("\\nSerial No: ") + quoted(row.value(7).toString());
        writer.add(QStringLiteral("description"), description);
        DocumentDates::addInvoiceDates(writer, SqlDate::toDateTime(row.value(8)), true);
        writer.add(QStringLiteral("price"), remark ? QString() : money(price));
        // A line without quantity has no unit price: its amount stands.
        writer.add(QStringLiteral("unitprice"),
                   remark ? QString() : money(quantity != 0.0 ? price / quantity : price));
        writer.add(QStringLiteral("category"), quoted(category));
        writer.add(QStringLiteral("discount"), remark ? QString() : money(SqlNumber::toDouble(row.value(4))));
        // The per-line tax fields are always 0.00; the taxes are summed into the tail instead.
        writer.add(QStringLiteral("tax1"), money(0.0));
        writer.add(QStringLiteral("tax2"), money(0.0));
        // taxflags marks the taxes a line does not carry and itaxflags those it does.
        writer.add(QStringLiteral("taxflags"), flags(rate1, rate2, !carries1, !carries2));
        writer.add(QStringLiteral("itaxflags"), flags(rate1, rate2, carries1, carries2));
        writer.close();

        // With inclusive prices the tax is taken out of the price: a price of 115 carrying tax 1
        // at 0.15 has divisor 1.15, base 100 and tax 15. With exclusive prices the tax is added on
        // top: 100 gives tax 15.
        subtotal += price;
        double divisor = 1.0;
        if (inclusive && carries1)
            divisor += rate1;
        if (inclusive && carries2)
            divisor += rate2;
        const double base = inclusive ? price / divisor : price;
        if (carries1)
            tax1 += base * rate1;
        if (carries2)
            tax2 += base * rate2;
    }

    // Inclusive prices already hold the taxes, so the total is the subtotal; exclusive prices add
    // both taxes.
    double total = inclusive ? subtotal : subtotal + tax1 + tax2;
    const bool fits = SqlNumber::moneyFits(total); // before the rounding would cut it down
    // The rounding returned is the amount taken off to give what is due; the tail prints it
    // negated.
    const double rounding = utility->cashRounding(&total);
    // A first print adds what this bill makes due to the account's balance; a reprint shows the
    // balance alone.
    const double outstanding = reprint ? balance : balance + total - rounding;

    writer.open(QStringLiteral("tail"));
    // Rates are held as fractions and printed as percentages: 0.15 prints as 15.00.
    writer.add(QStringLiteral("tax1"), money(rate1 * 100));
    writer.add(QStringLiteral("tax1name"), quoted(utility->tax1Name));
    writer.add(QStringLiteral("tax2"), money(rate2 * 100));
    writer.add(QStringLiteral("tax2name"), quoted(utility->tax2Name));
    writer.add(QStringLiteral("tax1total"), money(tax1));
    writer.add(QStringLiteral("tax2total"), money(tax2));
    writer.add(QStringLiteral("rounding"), money(-rounding));
    writer.add(QStringLiteral("subtotal"), money(subtotal));
    writer.add(QStringLiteral("total"), money(total));
    writer.add(QStringLiteral("outstanding"), money(outstanding));
    writer.add(QStringLiteral("due"), money(total - rounding));
    // Each exc total is the total less the named tax or taxes, so with inclusive prices it is the
    // amount before tax.
    writer.add(QStringLiteral("exctotal"), money(total - (tax1 + tax2)));
    writer.add(QStringLiteral("exc1total"), money(total - tax1));
    writer.add(QStringLiteral("exc2total"), money(total - tax2));
    writer.add(QStringLiteral("invfoot1"), quoted(utility->invFooter1));
    writer.add(QStringLiteral("invfoot2"), quoted(utility->invFooter2));
    writer.add(QStringLiteral("cashier"), quoted(utility->currentUser));
    DocumentDates::addInvoiceDates(writer, when, true);
    writer.add(QStringLiteral("sequence"), QString::number(sequence));
    writer.add(QStringLiteral("number"), QString::number(invoice));
    writer.add(QStringLiteral("acc"), QString::number(account));
    writer.add(QStringLiteral("client"), clientQuoted(client.name));
    writer.add(QStringLiteral("waiter"), quoted(waiter));
    if (mode == 0 || mode == 3) {
        // Whole cents of the amount due, rounded so that binary fractions do not cut a cent: 45.30
        // times 100 comes out just under 4530 and rounds to 4530.
        const long long cents = std::llround(std::nearbyint((total - rounding) * 100));
        writer.add(QStringLiteral("snapinfo"),
                   QStringLiteral("amount=%1&id=%2&strict=true").arg(cents).arg(invoice));
    }
    // The change lines appear only when something was tendered, and the change is tendered minus
    // due, which is negative when the tendered amount is too small.
    if (tendered > 0) {
        writer.add(QStringLiteral("takeOutTendered"), tr("Change for ") + money(tendered));
        writer.add(QStringLiteral("takeOutChange"), tr("Change Amt ") + money(tendered - (total - rounding)));
    }
    writer.close();

    if (mode == 0)
        utility->poleDisplay(tr("Total Due"), money(total));
    // Filled only on this path; each early return above leaves *totals as the caller set it.
    if (totals)
        *totals = {total, tax1, tax2, rounding, fits};
    return writer.finish();
}
