#pragma once

#include "accounts/Statement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

class QWidget;

// The statement run for the regular mailing: after a confirmation and the
// choice of a mode, the statement of every client whose balance (interest
// included) is above 1.00, in the order of the client names, with progress
// and a count at the end. In print and e-mail modes nobody waits on a
// statement that failed: the run goes on and names it at the end. A mail
// server that does not answer in time would hold every later statement for
// as long again, so the run sends nothing more after one time-out and names
// the rest as not sent; Cancel ends a wait on the server at once.
class StatementRun
{
    Q_DECLARE_TR_FUNCTIONS(Utility)

public:
    struct Tally
    {
        int done = 0;    // printed, mailed or (preview) shown
        int closed = 0;  // preview closed without printing or mailing
        int skipped = 0; // past the hand-over limit, skipped by the user
        int failed = 0;
        int notSent = 0;           // left out once the run stopped sending
        QStringList failures;      // "Account #n NAME: reason"
        bool stopped = false;      // cancelled by the user part of the way
        bool serverSilent = false; // the mail server did not answer in time
    };

    // The whole run from the menu: questions, statements, the count.
    static void mailStatements(QWidget* parent, const QDateTime& now = QDateTime::currentDateTime());
    // The statements of the run in `mode`; nullopt when the client list
    // could not be read (reported) or another long pass is running.
    static std::optional<Tally> run(QWidget* parent, int mode, const QDateTime& now);
    // The message that ends the run.
    static QString summary(int mode, const Tally& tally);
};
