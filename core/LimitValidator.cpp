/*
 * Upper-cases whatever is typed and rejects, with a beep, text longer than the limit or a space
 * typed as the first character.
 */
#include "LimitValidator.h"

#include "Globals.h"
#include "Utility.h"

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
    // Cursor at 1 with a leading space means the space was the first key typed; the field is
    // emptied.
    if (pos == 1 && input.startsWith(QLatin1Char(' '))) {
        input.clear();
        pos = 0;
        QApplication::beep();
        return Invalid;
    }
    // The default locale serves until utility exists.
    input = (utility ? utility->locale : QLocale()).toUpper(input);
    if (input.size() > m_maxLength) {
        QApplication::beep();
        return Invalid;
    }
    return Acceptable;
}
