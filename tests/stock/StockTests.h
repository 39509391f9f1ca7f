#pragma once

// What the stock tests share: a data row for SQLite alone, the last
// message box, and the boxes of a failed test written out.

#include "core/base/MessageBox.h"

#include <QString>
#include <QtTest>

namespace StockTests {

// The engine column with one row, for what does not depend on the engine.
inline void sqliteOnly()
{
    QTest::addColumn<QString>("engineName");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
}

inline QString lastMessage()
{
    const QList<MessageBox::Record> boxes = MessageBox::history();
    return boxes.isEmpty() ? QString() : boxes.last().text;
}

// In cleanup(): the boxes a failed test saw, to tell why it failed.
inline void reportBoxesOfFailure()
{
    if (!QTest::currentTestFailed())
        return;
    for (const MessageBox::Record& r : MessageBox::history())
        qWarning("box: %s | %s", qPrintable(r.caption), qPrintable(r.text));
}

} // namespace StockTests
