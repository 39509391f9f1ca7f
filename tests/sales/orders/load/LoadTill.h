#pragma once

#include "TestDatabase.h"
#include "TillFixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <optional>

class Sales;

// One till of a multi-till run, in a process of its own with its own
// connection: the real window rings up `orders` orders on the shared tables
// and the cash account, sends them to the kitchen (F7), bills some (F8) and
// takes their payments, then bills and pays whatever is still open. Its log
// (log.txt in its folder) tells the run what it did, one line each:
//   ORDER <mark> <account> <code>:<quantity>...   an order rung up
//   MESSAGE <text>                                a box the till showed
//   SILENT <what>                                 an action that neither did its work nor said why
//   HOLD <from> <to>                              the scratch table held (steady clock, ns)
//   DONE                                          the last line of a till that finished
class LoadTill
{
public:
    LoadTill(int index, int orders, const QString& folder);
    ~LoadTill();

    int run(const TestDatabaseInfo& info);

    // The start of a till process: runs the till the environment names
    // (as LoadRun starts it) and gives its exit code; nothing when this
    // process is not a till.
    static std::optional<int> runIfStarted();

private:
    void write(const QString& line);
    // Logs the boxes shown since the last call; whether there were any.
    bool noteMessages();
    void recordHolds();
    void choose(const QString& name);
    void enter(const QString& code, int quantity);
    void ringUp(QRandomGenerator& random, const QString& name, const QString& mark);
    bool billAndPay(const QString& name);

    int m_index;
    int m_orders;
    QString m_folder;
    QFile m_log;
    TillWindowFixture<Sales> m_till;
    Sales* w = nullptr;
};
