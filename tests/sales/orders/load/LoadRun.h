#pragma once

#include "LoadChecks.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class OrderTill;
class QProcess;

// A multi-till run on one engine: a fresh database with a small shop, then
// `tills` tills, each a process of its own (this program started again, see
// LoadTill::runIfStarted), ringing up `orders` orders each at once; then
// what they left is read and checked.
class LoadRun
{
public:
    LoadRun(const QString& engine, int tills, int orders, const QString& folder);
    ~LoadRun();

    // The database and the shop (this process's connection is the one the
    // checks read through).
    TestStep setUp();
    // Starts the tills and waits for them, at most `timeoutMs`; false when
    // one failed or did not finish in time (error()).
    bool run(int timeoutMs);
    // run() in two halves, for a test that works on the database while the
    // tills sell: start() returns at once, finish() waits as run() does.
    void start();
    bool finish(int timeoutMs);
    // Whether a till started is still at work.
    bool running() const;
    QString error() const { return m_error; }
    qint64 elapsedMs() const { return m_elapsedMs; }
    int ordersDone() const { return int(m_logs.orders.size()); }

    // Every check of what the tills left.
    QList<LoadChecks::Result> check() const;

private:
    bool readLogs();

    QString m_engine;
    int m_tills;
    int m_orders;
    QString m_folder;
    std::unique_ptr<OrderTill> m_shop;
    QList<QProcess*> m_processes; // the tills, while they run
    LoadChecks::Logs m_logs;
    QString m_error;
    QElapsedTimer m_clock;
    qint64 m_elapsedMs = 0;
};
