#include "prefs/ChangeRecord.h"

#include "core/base/Globals.h"
#include "till/Utility.h"

#include <QCoreApplication>

void ChangeRecord::write(const QString& action, const QString& oldValue, const QString& newValue)
{
    utility->logAction(action, detail(oldValue, newValue), utility->currentUser, '2');
}

QString ChangeRecord::detail(const QString& oldValue, const QString& newValue)
{
    // Both markers at once, so a value holding "%2" stays as it is.
    return QCoreApplication::translate("Prefs", "Old:'%1' New:'%2'").arg(oldValue, newValue);
}
