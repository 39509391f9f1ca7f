#pragma once

#include <QList>
#include <QVariantList>

// The rows of the action log (Actions). A row is written at once, unless a
// batch stands: then the rows wait and are written together, in one
// statement, when the outermost batch ends: one commit for a till action's
// rows instead of one each. A row keeps the time it was logged at.
//
// A batch spans one till action (a key like F7 and what follows from it);
// rows logged before a dialog of the action wait for its answer, none wait
// for the next action.
class ActionLog
{
public:
    // MyDate, Action, Who, Info, Status, as the Actions columns take them.
    void add(const QVariantList& row);

    void beginBatch() { ++m_batches; }
    // Writes the waiting rows once the outermost batch ends; a failure is
    // reported through SqlStatement.
    void endBatch();
    int waiting() const { return int(m_waiting.size()); }

private:
    bool write(const QList<QVariantList>& rows);

    int m_batches = 0;
    QList<QVariantList> m_waiting;
};
