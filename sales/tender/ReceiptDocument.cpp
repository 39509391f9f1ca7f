/*
 * Builds the printable document for one receipt from its Receipt row and the client's row. The
 * head carries the number, dates, client, address lines and print options. Each positive payment
 * amount gets an item, along with refund and reference lines, and the tail carries the tip,
 * tender, change and outstanding balance. For a new receipt, tendered, change and tip come from
 * the caller and the balance from the live ledger; a reprint takes all four from the stored row.
 * Any failed query returns an empty Built.
 */
#include "sales/tender/ReceiptDocument.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/Ledger.h"
#include "core/db/SqlDate.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "documents/DocumentText.h"
#include "documents/DocumentWriter.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QSqlRecord>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

QString money(double value)
{
    return utility->formatNumber(value, 2);
}

QString escaped(const QString& text)
{
    return utility->xmlQuote(text, false);
}

// Text from a client's record: printed as written.
QString clientEscaped(const QString& text)
{
    return DocumentText::keptAsText(escaped(text));
}

void writeDates(DocumentWriter& doc, const QDateTime& when)
{
    doc.add("date", escaped(when.date().toString(Qt::TextDate)));
    doc.add("datetime", escaped(QLocale().toString(when, QLocale::ShortFormat)));
    doc.add("shortdate", when.toString(QStringLiteral("yyyy-MM-dd")));
    doc.add("time", when.toString(QStringLiteral("hh:mm:ss")));
}

} // namespace

ReceiptDocument::Built ReceiptDocument::build(int number, bool isNew, double tendered, double change,
                                              double tip, QSqlDatabase db)
{
    Built built;
    const std::optional<QSqlRecord> receipt = SqlStatement::row(
        QStringLiteral(
            "SELECT MyDate,AccountNumber,CashAmount,CardAmount,ChequeAmount,CouponAmount,EFTAmount,"
            "BadDebtAmount,PayRef,Tendered,ChangeDue,Balance,Email,TipAmount,Waiter FROM Receipt "
            "WHERE MyNumber=?"),
        {number}, db);
    // A failed query gives no record and an unknown number gives an empty one; both return an
    // empty Built, and only the second logs a warning.
    if (!receipt)
        return built;
    if (receipt->isEmpty()) {
        qWarning("can't locate receipt # %d", number);
        return built;
    }
    const QDateTime when = SqlDate::toDateTime(receipt->value(0));
    const int account = SqlNumber::toInt(receipt->value(1));
    // Cash, card, cheque, coupon, EFT and bad debt, in that order; the thanks texts and the sum
    // below use the same order.
    const double amounts[6] = {
        SqlNumber::toDouble(receipt->value(2)), SqlNumber::toDouble(receipt->value(3)),
        SqlNumber::toDouble(receipt->value(4)), SqlNumber::toDouble(receipt->value(5)),
        SqlNumber::toDouble(receipt->value(6)), SqlNumber::toDouble(receipt->value(7))};
    const double& cash = amounts[0];
    const QString payRef = receipt->value(8).toString();

    const std::optional<QSqlRecord> client = SqlStatement::row(
        QStringLiteral("SELECT Name, PostalAddr, ShippingAddr, Phone, Cell,Email,VatNo FROM "
                       "Clients where AccountNumber=?"),
        {account}, db);
    if (!client)
        return built;
    const auto clientValue = [&client](int column) {
        // A missing client row leaves every client field empty rather than failing the build.
        return client->isEmpty() ? QString() : client->value(column).toString();
    };

    double outstanding = 0.0;
    bool ownRowPosted = false;
    if (isNew) {
        // Built while the payment's rows are written its ledger row is not
        // in the balance yet; built after the payment was taken, it is.
        const std::optional<QVariant> posted = SqlStatement::scalar(
            QStringLiteral("SELECT COUNT(*) FROM Journal WHERE MyNumber=? AND Description=?"),
            {number, QString::fromLatin1(Ledger::receipt)}, db);
        if (!posted)
            return built;
        // One or more Journal rows for this receipt mean the payment is already included in the
        // balance read next.
        ownRowPosted = SqlNumber::toInt(*posted) > 0;
        outstanding = utility->balance(account, true);
    } else {
        // A reprint replaces the caller's tendered, change and tip with the values stored when the
        // receipt was taken, and prints the balance saved then.
        tendered = SqlNumber::toDouble(receipt->value(9));
        change = SqlNumber::toDouble(receipt->value(10));
        tip = SqlNumber::toDouble(receipt->value(13));
        outstanding = SqlNumber::toDouble(receipt->value(11));
    }

    DocumentWriter doc;
    doc.open("head");
    // Marked as a refund when cash plus tip is negative.
    doc.add("type", cash + tip < 0 ? QStringLiteral("refund") : QStringLiteral("receipt"));
    doc.add("printer", QStringLiteral("Receipt"));
    const QString group = SettingsKeys::ReceiptPrinterGroup;
    if (settings->text(group + SettingsKeys::PrinterMode) == QLatin1String("logo"))
        doc.add("logo", QStringLiteral("&lt;img src=PrintLogo&gt;"));
    doc.add("number", QString::number(number));
    writeDates(doc, when);
    doc.add("acc", QString::number(account));
    QString name = clientEscaped(clientValue(0));
    if (!clientValue(6).isEmpty())
        name += QStringLiteral("\\n") + escaped(tr("VAT No. ")) + clientEscaped(clientValue(6));
    doc.add("client", name);
    doc.add("postal", clientEscaped(clientValue(1)));
    doc.add("shipping", clientEscaped(clientValue(2)));
    doc.add("phone", clientEscaped(clientValue(3)));
    doc.add("cell", clientEscaped(clientValue(4)));
    // A new receipt uses the client's current email address; a reprint uses the one stored on the
    // receipt.
    built.email = isNew ? clientValue(5) : receipt->value(12).toString();
    doc.add("email", escaped(built.email));
    const QStringList lines = utility->addressLines();
    for (int i = 0; i < 7; ++i)
        doc.add(QStringLiteral("aline%1").arg(i + 1), escaped(lines.value(i)));
    const QDateTime now = QDateTime::currentDateTime();
    doc.add("printtime", escaped(now.time().toString(tr("hh:mm:ss"))));
    doc.add("printdate", escaped(now.date().toString(tr("yyyy-MM-dd"))));
    // Only a first print may print on its own, and only when preview is not set to ON.
    if (isNew && settings->text(group + SettingsKeys::PrinterPreview) != QLatin1String("ON"))
        doc.add("auto", QStringLiteral("print"));
    doc.close();

    // Every description is escaped, so no translation can break the document.
    const auto item = [&doc](const QString& description, const QString& payment) {
        doc.open("item");
        doc.add("description", escaped(description));
        doc.add("payment", payment);
        doc.close();
    };
    double sum = 0.0;
    for (double amount : amounts)
        sum += amount;
    // A refund line is added when the amounts sum below zero; negative amounts get no line of
    // their own.
    if (sum < 0)
        item(tr("Refund"), money(sum));
    const bool semper = settings->flag(SettingsKeys::SemperEnabled);
    const char* const thanks[6] = {"Payment - Thank you",
                                   "C/Card Payment - Thank you",
                                   "Cheque Payment - Thank you",
                                   "Coupon Payment - Thank you",
                                   semper ? "On Account - Thank you" : "EFT Payment - Thank you",
                                   "<b>Bad Debt Write Off</b>"};
    for (int i = 0; i < 6; ++i)
        if (amounts[i] > 0)
            item(tr(thanks[i]), money(amounts[i]));
    if (!payRef.isEmpty())
        item(tr("Ref: %1").arg(payRef), QString());

    // Subtracts the payment only while its own ledger row is not yet posted. With a balance of 100
    // before a payment of 40, the receipt shows 60 either way.
    if (isNew && !ownRowPosted)
        outstanding -= sum;
    // Account 1 and the cash account never show an outstanding amount.
    if (account == 1 || account == utility->cashAccount())
        outstanding = 0.0;

    doc.open("tail");
    doc.add("tip", money(tip));
    doc.add("tender", money(tendered));
    doc.add("change", money(change));
    doc.add("outstanding", money(outstanding));
    doc.add("firstprint", isNew ? QStringLiteral("true") : QStringLiteral("false"));
    doc.add("recfoot", escaped(utility->recFooter));
    doc.add("cashier", escaped(receipt->value(14).toString()));
    // The dates are written in the tail as well as in the head.
    writeDates(doc, when);
    doc.close();
    built.text = doc.finish();

    if (isNew) // the change field already has the tip taken off: show it once
        utility->poleDisplay(tr("Tendered %1").arg(money(tendered)), tr("Change due %2").arg(money(change)));
    return built;
}
