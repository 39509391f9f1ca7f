#pragma once

#include <QVariantList>

// The rows of the action log (Actions). A row is written the moment it is
// logged, on the till's one connection: inside a transaction that stands
// it is part of the change it records and commits with it; otherwise it
// commits at once. A row never waits for a later action or a dialog's
// answer, so a till that stops loses none of its log and the rows of all
// tills stand in the order they happened.
class ActionLog
{
public:
    // MyDate, Action, Who, Info, Status, as the Actions columns take them.
    // False when the statement failed (reported through SqlStatement).
    bool add(const QVariantList& row);
};
