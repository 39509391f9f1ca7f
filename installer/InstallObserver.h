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
    // A statement failed; the run goes on with the next one. `caption`
    // names the step, `text` says in the wizard's words what failed, with
    // the server's answer after them.
    virtual void statementFailed(const QString& /*caption*/, const QString& /*text*/,
                                 const QString& /*statement*/)
    {
    }
    // Something the user must do or know before the run goes on.
    virtual void notice(const QString& /*caption*/, const QString& /*text*/) {}
    // A question the run cannot go on without; no answer is a no.
    virtual bool confirm(const QString& /*caption*/, const QString& /*text*/) { return false; }
};
