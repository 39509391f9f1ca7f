#pragma once

#include <QString>

// What a database installation reports while it runs. The wizard shows it;
// tests and tools may ignore it.
class InstallObserver
{
public:
    virtual ~InstallObserver() = default;

    virtual void phaseChanged(const QString& /*text*/) {}
    virtual void progressTotal(int /*total*/) {}
    virtual void progressValue(int /*value*/) {}
    // A statement failed; the run goes on with the next one.
    virtual void statementFailed(const QString& /*driverText*/, const QString& /*databaseText*/,
                                 const QString& /*statement*/)
    {
    }
    // Something the user must do or know before the run goes on.
    virtual void notice(const QString& /*caption*/, const QString& /*text*/) {}
};
