#pragma once

#include <QValidator>

// Upper-cases what is typed (in the user's locale), refuses a blank as the
// first character and limits the length. A refused change beeps.
class LimitValidator : public QValidator
{
    Q_OBJECT

public:
    LimitValidator(QObject* parent, const char* name, int maxLength);
    ~LimitValidator() override;

    State validate(QString& input, int& pos) const override;

private:
    int m_maxLength;
};
