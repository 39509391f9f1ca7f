#pragma once

#include "InstallObserver.h"

#include <QStringList>

// Keeps what an installation reports, for the tests to check.
class RecordingObserver : public InstallObserver
{
public:
    void phaseChanged(const QString& text) override { phases << text; }
    void progressTotal(int total) override { totals << total; }
    void progressValue(int value) override { lastValue = value; }
    void statementFailed(const QString&, const QString&, const QString& statement) override
    {
        failedStatements << statement;
    }
    void notice(const QString&, const QString& text) override { notices << text; }

    QStringList phases;
    QList<int> totals;
    int lastValue = -1;
    QStringList failedStatements;
    QStringList notices;
};
