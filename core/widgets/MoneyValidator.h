#pragma once

#include <QValidator>

class QLocale;

// Money amounts in the user's number format (the Utility object's locale):
// digits, the locale's decimal and thousands separators, one decimal
// separator, at most two decimals, never negative. Only the character
// before the cursor is checked; a change that leaves the cursor at the
// start passes unchecked. A refused change beeps and keeps the old text.
class MoneyValidator : public QValidator
{
    Q_OBJECT

public:
    explicit MoneyValidator(QObject* parent = nullptr, const char* name = nullptr);
    ~MoneyValidator() override;

    State validate(QString& input, int& pos) const override;
    // Drops a minus sign and rewrites the amount in the user's format:
    // two decimals when it has a decimal or thousands separator, else the
    // plain number (never in exponent notation).
    void fixup(QString& input) const override;

private:
    struct Separators
    {
        QChar decimal;
        QChar thousands; // null when the format writes no thousands separator
    };
    static Separators separators(const QLocale& locale);
};
