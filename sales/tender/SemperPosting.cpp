/*
 * Builds the Semper posting text for a sale: the tags come from the form (batch or the older one)
 * and from whether the picked entry is an account or a guest, and the fields follow in a fixed
 * comma-separated order. Text taken from the entry and the waiter passes through cleanField(),
 * amounts through amount(), and the result is encoded as Latin-1.
 */
#include "sales/tender/SemperPosting.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsCatalogue.h"
#include "core/base/SettingsKeys.h"

#include <QStringList>

bool SemperPosting::isAccount(const QString& entry)
{
    // "A1,Acme" is an account; "101,Smith,J" is a guest, and so is an entry with no comma.
    return entry.count(QLatin1Char(',')) == 1;
}

QString SemperPosting::cleanField(const QString& field)
{
    QString clean;
    clean.reserve(field.size());
    for (const QChar c : field) {
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(',') || c.unicode() < 0x20 ||
            c.unicode() == 0x7F)
            continue;
        clean.append(c);
    }
    return clean;
}

QString SemperPosting::amount(double value)
{
    // Rounds to two decimals, then trims only after a point: 115.50 gives "115.5", 100.00 gives
    // "100." then "100", and −0.001 gives "-0.00", then "-0", sent as "0".
    QString text = QString::number(value, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString SemperPosting::terminalSetting(bool newVersion)
{
    return settings->readEntry(SettingsKeys::SemperTerm, SettingsCatalogue::semperTerminal(newVersion));
}

QByteArray SemperPosting::posting(const Sale& sale)
{
    const QStringList parts = sale.entry.split(QLatin1Char(','));
    const QString first = cleanField(parts.value(0));
    const QString second = cleanField(parts.value(1));
    const bool account = isAccount(sale.entry);
    // Tax-inclusive totals have both taxes taken out: totals 115 with tax1 15 and tax2 0 give a
    // net of 100.
    const double net = sale.taxInclusive ? sale.totals - (sale.tax1 + sale.tax2) : sale.totals;

    QString text;
    if (sale.newVersion)
        text =
            QStringLiteral("<BATCH>") + (account ? QStringLiteral("<ACCSALE>") : QStringLiteral("<GSTSALE>"));
    else
        text = account ? QStringLiteral("<ACCTRN>") : QStringLiteral("<GSTTRN>");
    // The entry's second field is written first and its first field later; a guest's third field
    // is not sent.
    text += second + QLatin1Char(',');
    // The format writes a space after the date's comma, e.g. "05/03/2024, 14:07:09,".
    text += sale.when.toString(QStringLiteral("dd/MM/yyyy, hh:mm:ss,"));
    // The terminal follows ", 0," with no separator of its own, and in the batch form the waiter
    // follows the terminal directly.
    text += QString::number(sale.receipt) + QLatin1Char(',') + amount(net) + QLatin1Char(',') +
            amount(sale.tax1 + sale.tax2) + QLatin1Char(',') + first + QStringLiteral(", 0,") + sale.terminal;
    if (sale.newVersion)
        text += cleanField(sale.waiter) + QStringLiteral(",All,Meals") +
                (account ? QStringLiteral("<ACCSALEEOF>") : QStringLiteral("<GSTSALEEOF>")) +
                QStringLiteral("<BATCHEOF>");
    else
        text += QStringLiteral(", 0<EOF>");
    // Characters outside Latin-1 become '?' in the bytes sent.
    return text.toLatin1();
}
