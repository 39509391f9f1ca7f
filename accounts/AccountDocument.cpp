/*
 * Builds the parts shared by the account documents. readClient fetches the client's address
 * fields, and openHead writes the common head element through DocumentWriter. Small helpers format
 * texts, money and dates, and DateBands alternates a row background each time the day changes.
 * openHead opens the head and adds its attributes; the caller adds its own and closes it.
 */
#include "accounts/AccountDocument.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/SqlDate.h"
#include "core/db/SqlStatement.h"
#include "documents/DocumentText.h"
#include "documents/DocumentWriter.h"
#include "till/Utility.h"

#include <QSqlRecord>

// There are three outcomes: nullopt when the statement failed, a default Client when no row
// matches, and otherwise the fields read by position in SELECT order.
std::optional<AccountDocument::Client> AccountDocument::readClient(int account, QSqlDatabase db)
{
    const std::optional<QSqlRecord> row =
        SqlStatement::row(QStringLiteral("SELECT Name, PostalAddr, ShippingAddr, Phone, Cell, Email, VatNo "
                                         "FROM Clients WHERE AccountNumber=?"),
                          {account}, db);
    if (!row)
        return std::nullopt;
    Client client;
    if (row->isEmpty())
        return client;
    client.name = row->value(0).toString();
    client.postal = row->value(1).toString();
    client.shipping = row->value(2).toString();
    client.phone = row->value(3).toString();
    client.cell = row->value(4).toString();
    client.email = row->value(5).toString();
    client.vatNo = row->value(6).toString();
    return client;
}

QString AccountDocument::quoted(const QString& text)
{
    return utility->xmlQuote(text, false);
}

QString AccountDocument::clientText(const QString& text)
{
    return DocumentText::keptAsText(quoted(text));
}

QString AccountDocument::money(double value)
{
    return utility->formatNumber(value, 2);
}

QString AccountDocument::day(const QVariant& stored)
{
    const QDate date = SqlDate::toDateTime(stored).date();
    // A value SqlDate cannot read as a date falls back to the first ten characters of its text.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : stored.toString().left(10);
}

void AccountDocument::openHead(DocumentWriter& doc, const QString& type, int account, const Client& client,
                               const QDateTime& now, const QString& autoAction)
{
    const QString number = QString::number(account);
    doc.open(QStringLiteral("head"));
    doc.add(QStringLiteral("type"), type);
    doc.add(QStringLiteral("printer"), QStringLiteral("Mail"));
    // The logo markup is written already escaped, since it is stored as an attribute value.
    if (settings->text(SettingsKeys::MailPrinterGroup + SettingsKeys::PrinterMode) == QLatin1String("logo"))
        doc.add(QStringLiteral("logo"), QStringLiteral("&lt;img src=PrintLogo&gt;"));
    // The day of the month, a slash, then the account: on the 7th, account 42 gives "7/42".
    doc.add(QStringLiteral("number"), QString::number(now.date().day()) + QLatin1Char('/') + number);
    doc.add(QStringLiteral("date"), quoted(now.date().toString(Qt::TextDate)));
    doc.add(QStringLiteral("acc"), number);
    // The VAT number on a line of its own under the name.
    QString name = clientText(client.name);
    if (!client.vatNo.isEmpty())
        name += QStringLiteral("\\n") + clientText(tr("VAT No. ") + client.vatNo);
    doc.add(QStringLiteral("client"), name);
    doc.add(QStringLiteral("postal"), clientText(client.postal));
    doc.add(QStringLiteral("shipping"), clientText(client.shipping));
    doc.add(QStringLiteral("phone"), clientText(client.phone));
    doc.add(QStringLiteral("cell"), clientText(client.cell));
    doc.add(QStringLiteral("email"), quoted(client.email)); // the address mail goes to
    const QStringList lines = utility->addressLines();
    for (int i = 0; i < lines.size(); ++i)
        doc.add(QStringLiteral("aline%1").arg(i + 1), quoted(lines.at(i)));
    doc.add(QStringLiteral("printtime"), now.time().toString(tr("hh:mm:ss")));
    doc.add(QStringLiteral("printdate"), now.date().toString(tr("yyyy-MM-dd")));
    doc.add(QStringLiteral("auto"), autoAction);
}

QString DateBands::colourFor(const QString& day)
{
    // The flag flips only when the day changes. From the start, days A, A, B give #e0e8f8,
    // #e0e8f8, #98bff0, because the first day flips the initial true to false.
    if (day != m_lastDay) {
        m_flag = !m_flag;
        m_lastDay = day;
    }
    return m_flag ? QStringLiteral("#98bff0") : QStringLiteral("#e0e8f8");
}
