#pragma once

#include <QString>

// The action-log row of a change the preferences save noticed: the change's
// own text as the action, "Old:'<stored>' New:'<new>'" as the detail, under
// the logged-in user, status '2'.
class ChangeRecord
{
public:
    static void write(const QString& action, const QString& oldValue, const QString& newValue);
    static QString detail(const QString& oldValue, const QString& newValue);
};
