#pragma once

#include <QString>

class QWidget;

// A value the preferences refuse to save: the field that holds it and the
// message that says why. The dialog shows the message and puts the focus
// on the field; nothing is saved.
struct FieldRefusal
{
    QWidget* field = nullptr;
    QString message;
};
