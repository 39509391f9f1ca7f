/*
 * Upper-cases the text in the locale tillLocale() returns, then refuses it with a beep when it is
 * longer than m_maxLength.
 */
#include "core/widgets/LimitValidator.h"

#include "core/base/Globals.h"

#include <QApplication>

LimitValidator::LimitValidator(QObject* parent, const char* name, int maxLength)
    : QValidator(parent), m_maxLength(maxLength)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

LimitValidator::~LimitValidator() = default;

QValidator::State LimitValidator::validate(QString& input, int& pos) const
{
    // The cursor at 1 with a leading blank means the first character just typed is a blank; the
    // text is emptied as well as refused.
    if (pos == 1 && input.startsWith(QLatin1Char(' '))) {
        input.clear();
        pos = 0;
        QApplication::beep();
        return Invalid;
    }
    input = tillLocale().toUpper(input);
    if (input.size() > m_maxLength) {
        QApplication::beep();
        return Invalid;
    }
    return Acceptable;
}
