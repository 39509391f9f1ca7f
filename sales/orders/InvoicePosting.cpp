#include "sales/orders/InvoicePosting.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/CommitMark.h"
#include "core/db/ConflictRetry.h"
#include "core/db/Ledger.h"
#include "core/db/LockedTransaction.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillClaims.h"
#include "core/db/TillPresence.h"
#include "core/db/TransactionGuard.h"
#include "core/db/UnsureActions.h"
#include "documents/DocPrint.h"
#include "sales/orders/BoundText.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/InvoiceDocument.h"
#include "sales/orders/InvoiceReopening.h"
#include "sales/orders/KitchenDocket.h"
#include "sales/orders/ScratchLines.h"
#include "sales/orders/UnsureBills.h"
#include "sales/orders/UnsureDockets.h"
#include "sales/orders/VoidCommand.h"
#include "till/LostWriteNote.h"
#include "till/PressOutcome.h"
#include "till/Utility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlError>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

bool modePrints(int mode)
{
    return mode == 0 || mode == 1 || mode == 2;
}

// A bill this till printed and could not post: its claim and record
// (PrintedBill) hold what is posted; the one place keeps the address its
// document went to.
const QString kPosting = QStringLiteral("posting");

} // namespace

InvoicePosting::InvoicePosting()
{
    // Posted meanwhile by a till that took its claim over (this one was
    // found stopped): nothing of it is left to this till.
    UnsureActions::setFinisher(kPosting, [](const UnsureActions::Entry& entry) {
        QSqlQuery quiet;
        if (ClaimRecovery::isPosted(entry.item, &quiet) != std::optional<bool>(true))
            return false;
        tellPosted(entry.item);
        return true;
    });
}

void InvoicePosting::tellPosted(int invoice)
{
    // Its box said the till posts it: now it says it did.
    tellOnceOver(
        tr("Invoice # %1, printed before the connection to the database went, is posted now.").arg(invoice));
}

QString InvoicePosting::ledgerCode(int documentMode)
{
    return documentMode == 1   ? QStringLiteral("Q")
           : documentMode == 2 ? QStringLiteral("RF")
                               : QStringLiteral("I");
}

int InvoicePosting::nextSequence()
{
    const auto stored = SqlStatement::scalar(QStringLiteral("SELECT SequenceNo FROM SysInfo"));
    return stored && stored->isValid() ? SqlNumber::toInt(*stored) + 1 : 1;
}

int InvoicePosting::drawSequence()
{
    return ConflictRetry::run([] {
        LockedTransaction lock({QStringLiteral("SysInfo")});
        if (!lock.isActive()) {
            SqlStatement::report(lock.error());
            return 0;
        }
        if (!SqlStatement::run(QStringLiteral("UPDATE SysInfo SET SequenceNo=SequenceNo+1")))
            return 0;
        const auto stored = SqlStatement::scalar(QStringLiteral("SELECT SequenceNo FROM SysInfo"));
        if (!stored)
            return 0;
        const int sequence = stored->isValid() ? SqlNumber::toInt(*stored) : 1;
        if (!lock.commit()) {
            SqlStatement::report(lock.error());
            return 0;
        }
        return sequence;
    });
}

void InvoicePosting::returnSequence(int sequence)
{
    SqlStatement::run(QStringLiteral("UPDATE SysInfo SET SequenceNo=SequenceNo-1 WHERE SequenceNo=?"),
                      {sequence});
}

bool InvoicePosting::askTendered(int invoice, double* tendered, bool* missing)
{
    *tendered = 0.0;
    *missing = false;
    const auto account =
        SqlStatement::scalar(QStringLiteral("SELECT AccountNumber FROM Invoice WHERE MyNumber=?"), {invoice});
    if (!account)
        return false;
    if (!account->isValid()) {
        qDebug("I Can't locate Invoice # %d", invoice);
        *missing = true;
        return false;
    }
    const auto name = SqlStatement::scalar(
        QStringLiteral("SELECT UPPER(Name) FROM Clients WHERE AccountNumber=?"), {*account});
    if (!name)
        return false;
    if (name->toString().startsWith(tr("TABLE ")))
        return true;
    *tendered = m_askChange ? m_askChange() : 0.0;
    return *tendered >= 0.0;
}

InvoicePosting::Claim InvoicePosting::takeOpen(int invoice)
{
    // The status and the claim's row in one transaction: another till
    // never sees the one without the other. `Invoice` is written before
    // the claims' table, in the order a till's lock takes them, so the two
    // never wait on each other in a circle.
    return ConflictRetry::run([invoice] {
        QSqlQuery failure;
        TransactionGuard transaction;
        SqlStatement take(QStringLiteral("UPDATE Invoice SET Status='C' WHERE MyNumber=? AND Status='P'"),
                          {invoice});
        take.keepFailureIn(&failure);
        if (!take.exec()) {
            transaction.rollback();
            SqlStatement::report(failure);
            return Claim::Failed;
        }
        if (take.rowsAffected() != 1)
            return Claim::Elsewhere; // not open: the caller looks why
        if (TillClaims::add(QString::fromLatin1(TillClaims::bill), invoice, {0}, &failure) &&
            (!transaction.isActive() || transaction.commit()))
            return Claim::Taken;
        transaction.rollback();
        SqlStatement::report(failure);
        return Claim::Failed;
    });
}

InvoicePosting::Claim InvoicePosting::claim(int invoice, bool reprint)
{
    // A second round follows a bill handed back from a till that stopped.
    for (int round = 0; round < 2; ++round) {
        const Claim taken = takeOpen(invoice);
        if (taken != Claim::Elsewhere)
            return taken;
        const auto status =
            SqlStatement::scalar(QStringLiteral("SELECT Status FROM Invoice WHERE MyNumber=?"), {invoice});
        if (!status)
            return Claim::Failed;
        if (!status->isValid()) {
            qDebug("I Can't locate Invoice # %d", invoice);
            return Claim::Missing;
        }
        const auto claims = TillClaims::find(QString::fromLatin1(TillClaims::bill), invoice);
        if (!claims)
            return Claim::Failed;
        if (status->toString() == QLatin1String("C") && !claims->isEmpty()) {
            // Printing at another till: waited for while it runs.
            if (round == 0 && ClaimRecovery::isStoppedHolder(claims->first())) {
                ClaimRecovery::recoverBills(invoice);
                continue;
            }
            MessageBox::warning(mainWidget(), tr("Brovanel - Print Bill"),
                                tr("Invoice # %1 is being printed at another till").arg(invoice));
            return Claim::Elsewhere;
        }
        const auto posted = ClaimRecovery::isPosted(invoice);
        if (!posted)
            return Claim::Failed;
        if (status->toString() == QLatin1String("C") && !*posted && round == 0 &&
            ClaimRecovery::reopenUnclaimedBill(invoice))
            continue;
        if (reprint && *posted)
            return Claim::Posted;
        const QString text = *posted ? tr("Invoice # %1 has been printed at another till")
                                     : tr("Invoice # %1 is being printed at another till");
        MessageBox::warning(mainWidget(), tr("Brovanel - Print Bill"), text.arg(invoice));
        return Claim::Elsewhere;
    }
    return Claim::Elsewhere;
}

void InvoicePosting::giveBack(int invoice)
{
    // Not on paper: should the give-back fail (the database gone, the
    // go-ahead's record perhaps standing with its answer lost), this till
    // knows, and gives the bill back once the database answers instead of
    // posting it as printed.
    if (!giveBackClaim(invoice))
        UnsureBills::noteNotOut(invoice);
}

bool InvoicePosting::giveBackClaim(int invoice)
{
    // Only a claim that is still this till's: one taken over from it
    // meanwhile is the other till's to end. A cash sale keeps its own row
    // until it is taken apart onto the screen: a till that stops in
    // between leaves a claimed sale, removed or kept and named by the next
    // till, never an open one nobody names. The tables are taken as a
    // till's save or posting takes them: holding the claims' table while
    // waiting for `Invoice` would close a circle with such a lock.
    return ConflictRetry::run([invoice] {
        LockedTransaction lock({QStringLiteral("Invoice"), QString::fromLatin1(TillClaims::table)});
        if (!lock.isActive()) {
            SqlStatement::report(lock.error());
            return false;
        }
        QSqlQuery failure;
        const auto removed =
            TillClaims::remove(QString::fromLatin1(TillClaims::bill), invoice, {0}, &failure);
        if (!removed) {
            lock.rollback();
            SqlStatement::report(failure);
            return false;
        }
        if (*removed == 0)
            return true;
        // A print that failed after its go-ahead takes its record back.
        if (!PrintedBill::drop(invoice, TillPresence::current().token()) ||
            !SqlStatement::run(
                QStringLiteral("UPDATE Invoice SET Status='P' WHERE MyNumber=? AND Status='C'"), {invoice}))
            return false; // reported, said once the lock is undone
        if (lock.commit())
            return true;
        SqlStatement::report(lock.error());
        return false;
    });
}

bool InvoicePosting::printInvoice(int invoice, bool reprint, double* total, double* tax1, double* tax2,
                                  bool computeOnly)
{
    const int mode = utility->documentMode;
    const bool printing = !computeOnly && modePrints(mode);
    // A failure said on the way to the paper (a docket's, the number's)
    // stops the print: its box says the bill was not printed.
    const quint64 saidBefore = SqlStatement::reportedFailures();
    std::optional<LostWriteNote> unprinted;
    if (printing && mode == 0)
        unprinted.emplace(tr("Its bill was not printed: Print Bill prints it once the database answers."));
    // What an earlier action of this till left unfinished is finished
    // first; the claims made from here on are this action's own. A first
    // look the database failed stops the print.
    if (!computeOnly && !ClaimRecovery::finishOwn())
        return false;
    const TillClaims::Action action;
    // An order (F7) shows no document and asks no figures: it only sends
    // its dockets, so its bill is not built (a scratch table made and
    // dropped, on MySQL a handful of commits, for nothing).
    if (mode == 3 && !computeOnly && !reprint && !total && !tax1 && !tax2) {
        sendDockets(invoice);
        return false;
    }

    // The change question belongs to a bill that is really printed; its
    // Cancel stops the bill.
    double tendered = 0.0;
    if (printing && mode == 0 && !reprint &&
        settings->readBoolEntry(QStringLiteral("/Global/TakeOutChange"), false)) {
        bool missing = false;
        if (!askTendered(invoice, &tendered, &missing))
            return missing;
    }

    // A first print owns its invoice before it reads the lines or draws a
    // number. A reprint of a document never posted (reopened, or left by a
    // till that stopped while it printed it) is its first print: it is
    // claimed and posted like one, so the paper and the ledger stay one
    // set; a reprint of a posted one changes nothing another till could.
    if (printing && !TillPresence::current().ensure())
        return false;
    bool claimed = false;
    if (printing) {
        switch (claim(invoice, reprint)) {
        case Claim::Taken:
            // Open again: what this till knew of an earlier print of it is
            // settled.
            UnsureBills::forget(invoice);
            claimed = true;
            break;
        case Claim::Posted:
            break;
        case Claim::Elsewhere:
        case Claim::Missing:
        case Claim::Failed:
            return false;
        }
    }
    const bool again = reprint && !claimed;
    // Billing (a bill's first print, also from a reprint of one never
    // posted) sends the order's lines not yet on a docket first, those a
    // stopped till left unsent among them: a billed line always reaches its
    // kitchen or bar.
    if (claimed && mode == 0)
        sendDockets(invoice);

    int sequence = 0;
    if (!again)
        sequence = claimed ? drawSequence() : nextSequence();
    if (!again && sequence == 0) {
        if (claimed)
            giveBack(invoice);
        return false;
    }

    InvoiceDocument::Totals totals;
    QString document = InvoiceDocument::build(invoice, again, tendered, sequence, &totals);
    // A reprint shows its preview, first print or not.
    if (reprint && claimed && !document.isEmpty())
        document = InvoiceDocument::withoutAutoPrint(document);
    if (total)
        *total = totals.total;
    if (tax1)
        *tax1 = totals.tax1;
    if (tax2)
        *tax2 = totals.tax2;
    if (printing && !document.isEmpty() && !totals.fits) {
        // Lines from several tills can add up past what one bill may post.
        MessageBox::warning(mainWidget(), tr("Brovanel - Print Bill"),
                            tr("Invoice # %1 comes to more than the till keeps (%2)")
                                .arg(invoice)
                                .arg(utility->formatNumber(SqlNumber::maxMoney, 2)));
        returnSequence(sequence);
        if (claimed)
            giveBack(invoice);
        return false;
    }
    if (document.isEmpty() || !printing) {
        if (claimed) {
            returnSequence(sequence);
            giveBack(invoice);
        }
        if (!computeOnly && !document.isEmpty() && mode == 3 && !reprint)
            sendDockets(invoice);
        return false;
    }

    // A till judged stopped while its preview stood open (too slow) may
    // find its bill handed back, or printed at another till: asked right
    // before the paper goes out, which cannot be taken back. Going out, the
    // bill is recorded as on paper with what its posting posts.
    bool claimLost = false;
    const PrintedBill::Record record{invoice, mode, sequence, totals.total, totals.rounding};
    const auto stillClaimed = [record, &claimLost] {
        return PrintedBill::recordIfClaimed(record, &claimLost);
    };
    if (SqlStatement::reportedFailures() != saidBefore) {
        SqlStatement::tellHeld(QSqlDatabase::database()); // a failure a transaction kept back: said now
        if (!again)
            returnSequence(sequence);
        if (claimed)
            giveBack(invoice);
        return false;
    }
    DocPrint* printer = utility->docPrint;
    if (claimed)
        printer->loadDocument(document, stillClaimed);
    else
        printer->loadDocument(document);
    const bool printed = printer->run(false) != 0;
    if (printed && !printer->withdrawn())
        unprinted.reset(); // on paper: what follows says what became of it
    if (printer->withdrawn()) {
        returnSequence(sequence);
        if (claimLost)
            tellOnceOver(tr("Invoice # %1 was taken over by another till while this till was not "
                            "answering: nothing was printed.")
                             .arg(invoice));
        else
            giveBack(invoice); // the check failed (reported): the bill stays open
        return false;
    }
    if (!printed) {
        if (claimed) {
            returnSequence(sequence);
            giveBack(invoice);
        }
        return false;
    }
    return post(invoice, claimed, sequence, printer->emailAddress, totals.total, totals.rounding);
}

void InvoicePosting::tellClaimLost(const QString& text)
{
    MessageBox::warning(mainWidget(), tr("Brovanel - Print Bill"), text);
}

void InvoicePosting::tellOnceOver(const QString& text)
{
    // Shown once the press's work is over, so that the upkeep under the
    // box may finish what it tells of (post the bill once the database
    // answers, whoever is at the till).
    TillClaims::Action::afterwards([text] { tellClaimLost(text); });
}

bool InvoicePosting::sendDockets(int invoice, bool atOnce, const QList<int>& claimedHere)
{
    QList<int> unsent = claimedHere;
    bool settled = true;
    for (int role : {1, 2}) {
        if (KitchenDocket::roleOff(role))
            continue;
        const KitchenDocket::Docket docket = KitchenDocket::build(invoice, role, atOnce, unsent);
        for (int line : docket.lines)
            unsent.removeAll(line);
        settled = sendDocket(docket) && !docket.failed && settled;
    }
    // No docket has them (their printer is off now): claimed no longer.
    if (!unsent.isEmpty())
        settled = KitchenDocket::giveBack(invoice, unsent) && settled;
    if (settled)
        UnsureDockets::forgetUnsent(invoice);
    return settled;
}

bool InvoicePosting::documentPrinterBusy()
{
    return utility->docPrint && utility->docPrint->isVisible();
}

void InvoicePosting::sendRepeats(int invoice, const QList<int>& lines, const KitchenDocket::FirstSent& first)
{
    QList<int> left = lines;
    for (int role : {1, 2}) {
        if (KitchenDocket::roleOff(role))
            continue;
        const std::optional<KitchenDocket::Docket> docket =
            KitchenDocket::buildRepeat(invoice, role, left, first);
        if (!docket)
            return; // reported: they stay claimed for the next round
        for (int line : docket->lines)
            left.removeAll(line);
        sendDocket(*docket);
    }
    // No printer takes them now (its role off, the line gone): claimed no
    // longer, as any line whose printer is off.
    if (!left.isEmpty())
        KitchenDocket::giveBack(invoice, left);
}

bool InvoicePosting::sendDocket(KitchenDocket::Docket docket)
{
    bool told = false;
    UnsureDockets::forget(docket.invoice, docket.lines);
    while (!docket.text.isEmpty()) {
        // A till judged stopped while the docket's preview stood open (too
        // slow) may find some of its lines handed on: asked right before
        // the paper goes out, and only the lines still this till's print.
        // Going out, the lines are recorded as handed toward the printer.
        std::optional<QList<int>> held;
        bool recorded = false;
        const auto allStillClaimed = [&] {
            recorded = KitchenDocket::recordIfClaimed(docket, &held);
            if (recorded)
                held = docket.lines;
            return recorded;
        };
        // Held between the go-ahead and the paper (a printer that blocks,
        // a frozen till), it may have been taken for stopped meanwhile and
        // its lines printed at another till as a possible repeat: asked
        // again once the printer is open. Paper of its own after that
        // repeat, plain or marked, would be cooked a second time.
        std::optional<QList<int>> stillHanded;
        const auto stillHandedHere = [&] { return KitchenDocket::stillHanded(docket, &stillHanded); };
        utility->docPrint->loadDocument(docket.text, allStillClaimed, stillHandedHere);
        const bool printed = utility->docPrint->run(false) != 0;
        if (!utility->docPrint->withdrawn()) {
            if (!printed)
                return giveBackUnsent(docket);
            endSent(docket);
            return true;
        }
        if (recorded)
            return withdrawnAtPrinter(docket, stillHanded);
        if (!held) { // the check failed (reported): nothing printed, whatever it recorded
            giveBackUnsent(docket);
            return false;
        }
        if (!told)
            tellClaimLost(tr("Lines of the docket of invoice # %1 were taken over by another till while this "
                             "till was not answering: they were not printed here.")
                              .arg(docket.invoice));
        told = true;
        docket = KitchenDocket::narrowed(docket, *held);
    }
    return true;
}

bool InvoicePosting::withdrawnAtPrinter(const KitchenDocket::Docket& docket,
                                        const std::optional<QList<int>>& stillHanded)
{
    if (!stillHanded) { // the look failed (reported): nothing printed
        giveBackUnsent(docket);
        return false;
    }
    if (stillHanded->size() < docket.lines.size())
        tellClaimLost(tr("Lines of the docket of invoice # %1 were taken over by another till while this "
                         "till was not answering: they were not printed here.")
                          .arg(docket.invoice));
    if (stillHanded->isEmpty())
        return true;
    // Not printed here, though still this till's: the next round sends them.
    giveBackUnsent(KitchenDocket::narrowed(docket, *stillHanded));
    return false;
}

void InvoicePosting::endSent(const KitchenDocket::Docket& docket)
{
    // On paper: should the claims not end (the database gone), this till
    // knows, and ends them once it answers.
    if (!KitchenDocket::sent(docket.invoice, docket.lines))
        UnsureDockets::note(docket.invoice, docket.lines, UnsureDockets::Paper::Out);
}

bool InvoicePosting::giveBackUnsent(const KitchenDocket::Docket& docket)
{
    // A possible repeat stays claimed here and is printed again at the next
    // round: its lines may never have reached the kitchen.
    if (docket.repeat)
        return true;
    // Not on paper: should the give-back fail, this till knows, and gives
    // the lines back once the database answers (the go-ahead's record may
    // stand, its answer lost).
    if (KitchenDocket::giveBack(docket.invoice, docket.lines))
        return true;
    UnsureDockets::note(docket.invoice, docket.lines, UnsureDockets::Paper::NotOut);
    return false;
}

bool InvoicePosting::post(int invoice, bool claimed, int sequence, const QString& email, double total,
                          double rounding)
{
    if (!claimed)
        return closeReprinted(invoice, email);
    const PrintedBill::Record printed{invoice, utility->documentMode, sequence, total, rounding};
    switch (writePosting(printed, email, TillPresence::current().token())) {
    case Posting::Posted:
        PressOutcome::done(tr("Invoice # %1 is printed and posted.").arg(invoice));
        return true;
    case Posting::Missing:
        return false;
    case Posting::TakenOver:
        // A till that found this one stopped (it had stood still too long)
        // took the claim over with the record, and posts the bill.
        tellOnceOver(tr("Invoice # %1 was taken over by another till and is posted there").arg(invoice));
        return false;
    case Posting::Failed:
        break;
    }
    // The paper is out: the bill stays claimed here with its record and is
    // posted as printed once the database answers, never printed again.
    // One box says so; the database's own words went to the log.
    UnsureActions::Entry unposted;
    unposted.kind = kPosting;
    unposted.key = CommitMark::newKey();
    unposted.marked = false;
    unposted.item = invoice;
    unposted.detail = email;
    UnsureActions::keep(unposted);
    PressOutcome::done(
        tr("Invoice # %1 is printed: this till posts it once the database answers. Do not print "
           "it again.")
            .arg(invoice));
    tellOnceOver(tr("Invoice # %1 is printed but could not be posted. This till posts it as printed once "
                    "the database answers: do not print it again.")
                     .arg(invoice));
    return true;
}

bool InvoicePosting::closeReprinted(int invoice, const QString& email)
{
    const auto owner =
        SqlStatement::row(QStringLiteral("SELECT AccountNumber FROM Invoice WHERE MyNumber=?"), {invoice});
    if (!owner)
        return false;
    if (owner->isEmpty()) {
        qDebug("I Can't locate Invoice # %d", invoice);
        return false;
    }
    return SqlStatement::run(QStringLiteral("UPDATE Invoice SET Status='C',Email=? WHERE MyNumber=?"),
                             {boundText(email), invoice});
}

bool InvoicePosting::postPrinted(const PrintedBill::Record& printed, const QString& holder)
{
    // This till's own, also under a token it had before it was found
    // stopped: the bill's address is kept by its invoice.
    std::optional<QString> email;
    const std::optional<UnsureActions::Entry> unposted = UnsureActions::find(kPosting, printed.invoice);
    if (unposted)
        email = std::any_cast<QString>(unposted->detail);
    const Posting posting = writePosting(printed, email, holder);
    if (unposted && posting != Posting::Failed) {
        UnsureActions::forget(unposted->key);
        if (posting != Posting::Missing)
            tellPosted(printed.invoice);
    }
    return posting == Posting::Posted;
}

InvoicePosting::Posting InvoicePosting::writePosting(const PrintedBill::Record& printed,
                                                     const std::optional<QString>& email,
                                                     const QString& holder)
{
    return ConflictRetry::run([&] { return writePostingOnce(printed, email, holder); });
}

InvoicePosting::Posting InvoicePosting::writePostingOnce(const PrintedBill::Record& printed,
                                                         const std::optional<QString>& email,
                                                         const QString& holder)
{
    const int invoice = printed.invoice;
    QSqlQuery kept;
    QSqlQuery* failure = &kept;
    const auto failed = [invoice](const QSqlQuery& query) {
        if (!ConflictRetry::keepsQuiet(query.lastError()))
            qWarning("Invoice %d: its posting failed: %s", invoice, qPrintable(query.lastError().text()));
        return Posting::Failed;
    };
    const auto step = [failure](const QString& text, const QVariantList& values) {
        SqlStatement statement(text, values);
        statement.keepFailureIn(failure);
        return statement.exec();
    };
    int account = 0;
    {
        LockedTransaction lock({QStringLiteral("Invoice"), QStringLiteral("InvoiceItem"),
                                QStringLiteral("Journal"), QStringLiteral("DTRHistory"),
                                QString::fromLatin1(TillClaims::table)});
        if (!lock.isActive())
            return failed(lock.error());
        // Nothing is posted for an invoice that is no longer there.
        std::optional<QSqlRecord> owner;
        if (!SqlStatement::firstRow(QStringLiteral("SELECT AccountNumber FROM Invoice WHERE MyNumber=?"),
                                    {invoice}, &owner, failure))
            return failed(kept);
        if (!owner || owner->isEmpty()) {
            qDebug("I Can't locate Invoice # %d", invoice);
            return Posting::Missing;
        }
        account = SqlNumber::toInt(owner->value(0));

        // The claim ends with the posting, only while it still names the
        // till that printed the bill: of two tills posting a stopped
        // till's bill, one does.
        const auto ended = TillClaims::drop(QString::fromLatin1(TillClaims::bill), invoice, holder, failure);
        if (!ended)
            return failed(kept);
        if (*ended == 0)
            return Posting::TakenOver;
        if (!PrintedBill::drop(invoice, holder, failure))
            return failed(kept);
        const bool closed =
            email
                ? step(QStringLiteral("UPDATE Invoice SET Status='C',Email=?,SequenceNo=? WHERE MyNumber=?"),
                       {boundText(*email), printed.sequence, invoice})
                : step(QStringLiteral("UPDATE Invoice SET Status='C',SequenceNo=? WHERE MyNumber=?"),
                       {printed.sequence, invoice});
        if (!closed)
            return failed(kept);
        // At most one ledger row of its code per invoice, whatever is
        // repeated: read and written under the lock every posting takes.
        std::optional<QSqlRecord> ledgerRow;
        if (!SqlStatement::firstRow(
                QStringLiteral("SELECT MyNumber FROM Journal WHERE MyNumber=? AND Description=?"),
                {invoice, ledgerCode(printed.mode)}, &ledgerRow, failure))
            return failed(kept);
        const bool postedBefore = ledgerRow && !ledgerRow->isEmpty();
        const QString now = SqlDialect::dateTimeText(QDateTime::currentDateTime());
        if (!postedBefore &&
            !step(QStringLiteral(
                      "INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,Rounding,MyNumber) "
                      "VALUES (?,?,?,?,?,?)"),
                  {account, ledgerCode(printed.mode), now, SqlNumber::money(printed.total),
                   SqlNumber::money(printed.rounding), invoice}))
            return failed(kept);
        if (postedBefore)
            qWarning("Invoice %d: posted before; no second ledger row", invoice);
        if (!postedBefore && printed.mode == 0 && !addRenewalReminder(invoice, account, failure))
            return failed(kept);
        if (!lock.commit())
            return failed(lock.error());
    }
    if (printed.mode == 2)
        utility->logAction(tr("Refund"), tr("Account No %1, Doc No. %2").arg(account).arg(invoice), QString(),
                           '2');
    return Posting::Posted;
}

bool InvoicePosting::addRenewalReminder(int invoice, int account, QSqlQuery* failure)
{
    std::optional<QSqlRecord> renewal;
    if (!SqlStatement::firstRow(QStringLiteral("SELECT MyNumber,Code,DTR FROM InvoiceItem WHERE "
                                               "InvoiceNumber=? AND DTR<>0 ORDER BY MyNumber"),
                                {invoice}, &renewal, failure))
        return false;
    if (!renewal || renewal->isEmpty())
        return true;
    const QString due = QDate::currentDate()
                            .addDays(SqlNumber::toInt(renewal->value(2)))
                            .toString(QStringLiteral("yyyy-MM-dd"));
    SqlStatement reminder(
        QStringLiteral(
            "INSERT INTO DTRHistory (DateDue,InvoiceItemNumber,Code,AccountNumber) VALUES (?,?,?,?)"),
        {due, renewal->value(0), renewal->value(1), account});
    reminder.keepFailureIn(failure);
    return reminder.exec();
}

QString InvoicePosting::invoiceDocument(int invoice, bool reprint, double tendered, double* total,
                                        double* tax1, double* tax2)
{
    InvoiceDocument::Totals totals;
    const QString document =
        InvoiceDocument::build(invoice, reprint, tendered, reprint ? 0 : nextSequence(), &totals);
    if (total)
        *total = totals.total;
    if (tax1)
        *tax1 = totals.tax1;
    if (tax2)
        *tax2 = totals.tax2;
    return document;
}

void InvoicePosting::previewBill(int invoice)
{
    const QString document = InvoiceDocument::build(invoice, false, 0.0, nextSequence());
    utility->docPrint->loadDocument(InvoiceDocument::withoutAutoPrint(document));
    utility->docPrint->run(true);
}

bool InvoicePosting::makeTemp(int invoice, bool withArchive)
{
    return ScratchLines::take(invoice, withArchive);
}

void InvoicePosting::voidInvoice(int invoice)
{
    VoidCommand(mainWidget()).voidInvoice(invoice);
}

void InvoicePosting::voidReceipt(int receipt)
{
    VoidCommand(mainWidget()).voidReceipt(receipt);
}

bool InvoicePosting::reopenInvoice(int invoice)
{
    return InvoiceReopening::reopenForChange(invoice) == InvoiceReopening::Result::Reopened;
}
