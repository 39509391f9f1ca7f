/*
 * Small helpers that each set one thing on a widget or layout, or make a new spacer for the
 * caller's layout to own.
 */
#include "core/widgets/FormParts.h"

#include <QLabel>
#include <QLayout>
#include <QSpacerItem>
#include <QWidget>

void FormParts::setGaps(QLayout* layout, int margin, int spacing)
{
    // The same margin on all four sides.
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
}

QLabel* FormParts::rightLabel(QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void FormParts::setBold(QWidget* widget)
{
    QFont font = widget->font();
    // Only the weight changes; the widget's family and size stay.
    font.setWeight(QFont::Bold);
    widget->setFont(font);
}

void FormParts::setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QSpacerItem* FormParts::horizontalStretch()
{
    // Prefers 20 by 16 pixels and grows only sideways; verticalStretch swaps both the sizes and
    // the policies to grow only downwards.
    return new QSpacerItem(20, 16, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QSpacerItem* FormParts::verticalStretch()
{
    return new QSpacerItem(16, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
}
