#pragma once

#include <QColor>
#include <QLatin1String>
#include <QPalette>

class QLabel;
class QLayout;
class QSpacerItem;
class QWidget;

// The small steps a hand-written form repeats for its widgets: object
// names, named layouts with their margin and spacing, right-aligned
// captions, bold text, palette colours and stretching spacers.
class FormParts
{
public:
    template <typename Widget> static Widget* named(Widget* widget, const char* name)
    {
        widget->setObjectName(QLatin1String(name));
        return widget;
    }

    template <typename Layout> static Layout* layout(const char* name, int margin, int spacing)
    {
        auto* made = new Layout;
        made->setObjectName(QLatin1String(name));
        setGaps(made, margin, spacing);
        return made;
    }

    static void setGaps(QLayout* layout, int margin, int spacing);
    // A caption aligned right and centred vertically.
    static QLabel* rightLabel(QWidget* parent, const char* name);
    static void setBold(QWidget* widget);
    static void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
    static QSpacerItem* horizontalStretch();
    static QSpacerItem* verticalStretch();
};
