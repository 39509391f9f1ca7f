/*
 * Runs the statement mailing for every client. It asks for confirmation and a mode, reads the
 * client list, then walks that list under a progress pass, making each owing client the current
 * account and producing that client's statement through Statement::statement. Each outcome is
 * counted in a Tally and each failure is named. summary turns the tally into the closing message.
 * Outside preview the document printer stays unattended for the whole run, and after one mail
 * time-out the run attempts no further statements.
 */
#include "accounts/StatementRun.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/Ledger.h"
#include "core/db/SqlStatement.h"
#include "core/widgets/LongPass.h"
#include "documents/DocPrint.h"
#include "documents/Smtp.h"
#include "till/Utility.h"

namespace {

// Statements go to accounts that owe more than this.
constexpr double Threshold = 1.0;
// Failures named in the closing message; the rest are counted.
constexpr int FailuresShown = 15;

// One entry of the run's list: the account to make current, and the name used in the progress
// label and in failure lines.
struct Client
{
    int account;
    QString name;
};

// Keeps the document printer unattended for the run's life.
class Unattended
{
public:
    explicit Unattended(bool on) : m_on(on)
    {
        if (m_on)
            utility->docPrint->setUnattended(true);
    }
    // Undoes only what the constructor did, and only while the printer still exists, so a preview
    // run leaves the printer's setting alone.
    ~Unattended()
    {
        if (m_on && utility->docPrint)
            utility->docPrint->setUnattended(false);
    }
    Unattended(const Unattended&) = delete;
    Unattended& operator=(const Unattended&) = delete;

private:
    bool m_on;
};

} // namespace

void StatementRun::mailStatements(QWidget* parent, const QDateTime& now)
{
    const QString caption = tr("Mail Statements");
    // Any answer other than index 0, the Yes button, cancels the run; negative answers cancel too.
    if (MessageBox::ask(
            parent, QMessageBox::Information, caption,
            tr("Confirm that you wish to print statements for mailing\nThis may take a few minutes"),
            {tr("&Yes"), tr("&No")}, 1, -1) != 0) {
        MessageBox::information(parent, caption, tr("Operation cancelled"));
        return;
    }
    // A negative answer is clamped to 0, so the run falls back to Preview. The index then serves
    // as the Statement::Mode value and as the index into modeNames.
    const int mode =
        qMax(0, MessageBox::ask(parent, QMessageBox::Information, tr("Brovanel - Mail Statements"),
                                tr("Please select the mode for statements"),
                                {tr("Pre&view"), tr("&Print"), tr("&Email")}, 1, 0));
    // QT_TR_NOOP only marks the names for translation; tr() on the next line translates the chosen
    // one.
    const char* const modeNames[] = {QT_TR_NOOP("Preview"), QT_TR_NOOP("Print"), QT_TR_NOOP("Email")};
    utility->logAction(tr("Mail Statements"), tr(modeNames[mode]), QString(), '0');

    // When run returns nullopt no summary is shown, because that case has already been reported or
    // another long pass holds the screen.
    const std::optional<Tally> tally = run(parent, mode, now);
    if (tally)
        MessageBox::information(parent, caption, summary(mode, *tally));
}

std::optional<StatementRun::Tally> StatementRun::run(QWidget* parent, int mode, const QDateTime& now)
{
    // The list first: the statements' dialogs come and go while it is used.
    QList<Client> clients;
    {
        SqlStatement query(
            QStringLiteral("SELECT AccountNumber, Name FROM Clients ORDER BY Name, AccountNumber"));
        if (!query.exec())
            return std::nullopt;
        while (query.next())
            clients.append({query.value(0).toInt(), query.value(1).toString()});
    }
    // The pass is sized to the client count. step(i) before each client and the final step(size)
    // after the loop fill it.
    LongPass pass(parent, tr("Brovanel - Mail Statements"), tr("Mailing Statements ..."), int(clients.size()),
                  true);
    if (!pass.isRunning())
        return std::nullopt;
    // Only print and e-mail modes make the printer unattended; preview still puts each statement
    // in front of the user.
    const Unattended unattended(mode != Statement::Preview);

    // Cancel must not wait for a silent mail server's time-out.
    QObject::connect(&pass, &LongPass::cancelled, &pass, &Smtp::cancelPending);

    Tally tally;
    // Adds one failure line; account 42 named NAME with reason R gives "Account #42 NAME: R".
    const auto name = [&tally](const Client& client, const QString& reason) {
        tally.failures << tr("Account #%1 %2: %3").arg(QString::number(client.account), client.name, reason);
    };
    for (qsizetype i = 0; i < clients.size(); ++i) {
        const Client& client = clients.at(i);
        pass.setLabel(tr("Mailing Statements ...") + QLatin1Char('\n') + client.name);
        // step returns false once the user has cancelled, and clients not yet reached are neither
        // counted nor named.
        if (!pass.step(int(i))) {
            tally.stopped = true;
            break;
        }
        const std::optional<double> balance = Ledger::balance(client.account, true);
        // Unreadable balances and balances of 1.00 or less are passed over silently; 1.00 exactly
        // gets no statement, while 1.01 does.
        if (!balance || *balance <= Threshold)
            continue;
        // Once one mail time-out has been seen, every later owing client is counted as not sent
        // and the server is never contacted again.
        if (tally.serverSilent) {
            ++tally.notSent;
            name(client, tr("not sent, the mail server did not answer"));
            continue;
        }
        // Statement::statement works on the current account, so this client must be made current
        // first.
        utility->setAccount(client.account);
        const Statement::Result result = Statement::statement(mode, now);
        switch (result.outcome) {
        case Statement::Result::Done:
            ++tally.done;
            break;
        case Statement::Result::Closed:
            ++tally.closed;
            break;
        case Statement::Result::Skipped:
            ++tally.skipped;
            break;
        case Statement::Result::Failed:
        case Statement::Result::NoAccount:
            // A failure that follows a Cancel, which ends a mail wait, is reported as not sent
            // rather than as failed.
            if (pass.wasCancelled()) {
                ++tally.notSent;
                name(client, tr("not sent, the run was cancelled"));
                break;
            }
            ++tally.failed;
            // An empty failure text means Statement has already shown its own error box.
            name(client, result.failure.isEmpty() ? tr("see the error shown") : result.failure);
            // Plain assignment is enough here. Once this is true, later clients stop at the
            // serverSilent check above and never reach this line again.
            tally.serverSilent = result.mailTimedOut;
            break;
        }
    }
    // Cancel pressed while the last statement was under way.
    tally.stopped = tally.stopped || pass.wasCancelled();
    // Completes the progress pass, also after an early break.
    pass.step(int(clients.size()));
    return tally;
}

QString StatementRun::summary(int mode, const Tally& tally)
{
    // A cancellation outranks a silent server, and a silent server outranks completion, when
    // choosing the first line.
    const QString outcome = tally.stopped        ? tr("Operation cancelled")
                            : tally.serverSilent ? tr("Mailing stopped: the mail server did not answer")
                                                 : tr("Operation completed");
    QStringList lines{outcome, QString()};
    if (mode == Statement::Preview) {
        // In preview, statements closed after being shown and statements acted on both count as
        // shown, and no other count is reported.
        lines << tr("Statements shown: %1").arg(tally.done + tally.closed);
        return lines.join(QLatin1Char('\n'));
    }
    lines << (mode == Statement::Email ? tr("Statements sent: %1") : tr("Statements printed: %1"))
                 .arg(tally.done);
    lines << tr("Statements failed: %1").arg(tally.failed);
    if (tally.notSent > 0)
        lines << tr("Statements not sent: %1").arg(tally.notSent);
    if (tally.closed > 0)
        lines << tr("Statements left in the preview: %1").arg(tally.closed);
    if (tally.skipped > 0)
        lines << tr("Statements skipped past the hand-over limit: %1").arg(tally.skipped);
    if (!tally.failures.isEmpty()) {
        lines << QString();
        // At most FailuresShown lines are listed; with 20 failures the first 15 appear, followed
        // by "... and 5 more".
        lines << tally.failures.mid(0, FailuresShown);
        if (tally.failures.size() > FailuresShown)
            lines << tr("... and %1 more").arg(tally.failures.size() - FailuresShown);
    }
    return lines.join(QLatin1Char('\n'));
}
