#pragma once

class QPushButton;
class QWidget;

// The buttons of the report forms.
class FormButtons
{
public:
    // A bold push button of that object name, not pressed by Return.
    static QPushButton* bold(QWidget* parent, const char* name);
};
