#include "core/widgets/MoneyValidator.h"

#include "core/base/Globals.h"

#include <QApplication>
#include <QDebug>
#include <QLocale>

namespace {

QLocale userLocale()
{
    return tillLocale();
}

QValidator::State refuse()
{
    QApplication::beep();
    return QValidator::Invalid;
}

} // namespace

MoneyValidator::MoneyValidator(QObject* parent, const char* name) : QValidator(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

MoneyValidator::~MoneyValidator() = default;

// Taken from the locale itself rather than guessed from a formatted sample:
// a guess took '.' for the decimal separator of every locale it did not know
// (French, Swiss), so "12.5" passed there and was then read as 0.
MoneyValidator::Separators MoneyValidator::separators(const QLocale& locale)
{
    Separators found;
    found.decimal = locale.decimalPoint().at(0);
    if (!(locale.numberOptions() & QLocale::OmitGroupSeparator) && !locale.groupSeparator().isEmpty())
        found.thousands = locale.groupSeparator().at(0);
    return found;
}

QValidator::State MoneyValidator::validate(QString& input, int& pos) const
{
    if (pos <= 0)
        return Acceptable;

    const QLocale locale = userLocale();
    const Separators separator = separators(locale);

    const QChar before = pos <= input.size() ? input.at(pos - 1) : QChar();
    const bool allowed = before == separator.decimal || before.isDigit() ||
                         (!separator.thousands.isNull() && before == separator.thousands);
    if (!allowed)
        return refuse();

    if (input.count(separator.decimal) > 1)
        return refuse();

    if (locale.toDouble(input) < 0)
        return refuse();

    const int lastDecimal = input.lastIndexOf(separator.decimal);
    if (lastDecimal >= 0 && input.size() - lastDecimal > 3)
        return refuse();
    return Acceptable;
}

void MoneyValidator::fixup(QString& input) const
{
    const QLocale locale = userLocale();
    const Separators separator = separators(locale);

    if (locale.toDouble(input) < 0) {
        const int sign = input.indexOf(locale.negativeSign());
        if (sign >= 0)
            input.remove(sign, locale.negativeSign().size());
        else
            input.remove(0, 1);
    }
    // Read in the user's format: a plain C conversion read "12,50" as 0 in
    // a locale with a decimal comma.
    const double value = locale.toDouble(input);

    const QString thousandsText = separator.thousands.isNull() ? QString() : QString(separator.thousands);
    qDebug().noquote()
        << QStringLiteral("Decimal %1  Thousand %2").arg(QString(separator.decimal), thousandsText);

    const bool hasThousands = !separator.thousands.isNull() && input.contains(separator.thousands);
    if (input.count(separator.decimal) == 1 || hasThousands) {
        input = locale.toString(value, 'f', 2);
        return;
    }
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    input = plain.toString(value, 'f', QLocale::FloatingPointShortest);
}
