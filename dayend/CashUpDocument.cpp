/*
 * Provides the helpers that every cash-up document shares. writeHead fills the head element
 * through the DocumentWriter, using the scope, the settings and the global utility object. The
 * static formatters turn money, text and client accounts into the strings the documents store.
 * money rounds through cents before it formats, and asWritten escapes through quoted before it
 * keeps the text, so every document gets the same rounding and escaping. clientNames reads Clients
 * once, so callers can look up each account with nameOf instead of running a statement per row.
 */
#include "dayend/CashUpDocument.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "dayend/CashUpScope.h"
#include "documents/DocumentText.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cmath>

void CashUpDocument::writeHead(DocumentWriter& doc, const CashUpScope& scope, const QString& type,
                               bool taxNames)
{
    doc.open(QStringLiteral("head"));
    doc.add(QStringLiteral("type"), type);
    doc.add(QStringLiteral("printer"), QStringLiteral("Mail"));
    // The logo entry is written only when the Mail printer group's mode setting is "logo"; its
    // value is already escaped markup.
    if (settings->text(QString(SettingsKeys::MailPrinterGroup) + SettingsKeys::PrinterMode) ==
        QLatin1String("logo"))
        doc.add(QStringLiteral("logo"), QStringLiteral("&lt;img src=PrintLogo&gt;"));
    const QString day = quoted(scope.day().toString(Qt::TextDate));
    // A replay of any document but cashup5 splits the two days. For example, a replay of the 3rd
    // run on the 10th puts the 3rd in summary and the 10th in date, while its cashup5 gets the 3rd
    // in both.
    if (!scope.isReplay() || type == QLatin1String("cashup5")) {
        doc.add(QStringLiteral("date"), day);
        doc.add(QStringLiteral("summary"), day);
    } else {
        doc.add(QStringLiteral("summary"), day);
        doc.add(QStringLiteral("date"), quoted(scope.today().toString(Qt::TextDate)));
    }
    const QStringList lines = utility->addressLines();
    // Keys count from 1 (aline1, aline2, ...), and with no address lines none are written.
    for (int i = 0; i < lines.size(); ++i)
        doc.add(QStringLiteral("aline%1").arg(i + 1), quoted(lines.at(i)));
    if (taxNames) {
        doc.add(QStringLiteral("tax1name"), quoted(utility->tax1Name));
        doc.add(QStringLiteral("tax2name"), quoted(utility->tax2Name));
    }
    doc.add(QStringLiteral("auto"), scope.isReplay() ? QStringLiteral("no") : QStringLiteral("nocancel"));
    const QDateTime now = QDateTime::currentDateTime();
    doc.add(QStringLiteral("printtime"),
            quoted(now.toString(QCoreApplication::translate("Utility", "hh:mm:ss"))));
    doc.add(QStringLiteral("printdate"),
            quoted(now.toString(QCoreApplication::translate("Utility", "yyyy-MM-dd"))));
    doc.close();
}

double CashUpDocument::cents(double value)
{
    // std::round rounds halves away from zero. For example, -0.004 becomes -0.0 here, which equals
    // 0.0, so the next line returns plain 0.0.
    const double rounded = std::round(value * 100.0) / 100.0;
    return rounded == 0.0 ? 0.0 : rounded; // no negative zero
}

QString CashUpDocument::money(double value)
{
    return utility->formatNumber(cents(value), 2);
}

QString CashUpDocument::quoted(const QString& text)
{
    return utility->xmlQuote(text, false);
}

QString CashUpDocument::asWritten(const QString& text)
{
    return DocumentText::keptAsText(quoted(text));
}

std::optional<CashUpDocument::Names> CashUpDocument::clientNames()
{
    SqlStatement clients(QStringLiteral("SELECT AccountNumber, Name FROM Clients"));
    if (!clients.exec())
        return std::nullopt;
    Names names;
    while (clients.next())
        names.insert(SqlNumber::toInt(clients.value(0)), clients.value(1).toString());
    return names;
}

QString CashUpDocument::nameOf(const Names& names, int account, const QString& cash)
{
    // A missing account yields an empty string from QHash::value, while any negative account
    // yields `cash`.
    return account < 0 ? cash : names.value(account);
}

std::pair<int, int> CashUpDocument::numberRange(const QList<QSqlRecord>& rows, int column)
{
    // Because first is greater than last, range reads such as InvoiceNumber>=0 AND <=-1 match
    // nothing.
    if (rows.isEmpty())
        return {0, -1};
    return {SqlNumber::toInt(rows.first().value(column)), SqlNumber::toInt(rows.last().value(column))};
}
