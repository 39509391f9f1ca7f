/*
 * Makes bold push buttons for the report forms, each owned by the given parent widget and never
 * auto-default.
 */
#include "reports/FormButtons.h"

#include <QPushButton>

QPushButton* FormButtons::bold(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    QFont font = button->font();
    font.setWeight(QFont::Bold);
    button->setFont(font);
    button->setAutoDefault(false);
    return button;
}
