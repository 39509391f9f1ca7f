#pragma once

#include "sales/orders/KitchenDocket.h"
#include "sales/orders/PrintedBill.h"
#include "till/InvoicingService.h"

#include <QList>
#include <QSqlQuery>

#include <functional>
#include <optional>

// Printing and posting a saved invoice: the take-away change question, the
// document, the printer, the dockets for lines not yet on one, and, once the
// document really printed, the invoice closed and posted to the ledger in
// one transaction (status 'C', the ledger row, the renewal reminder).
//
// A document about to be printed for the first time claims its invoice
// first (status 'P' to 'C', with the claim's row in TillClaims naming this
// till, in one transaction, which an order being saved to it waits for):
// from then on no till adds to it, takes it apart or prints it too, so the
// document, the lines it covers and the ledger row it posts (its own
// total) are one set. A preview closed without printing opens the invoice
// again; the posting ends the claim in its own transaction.
//
// A till that stopped while it printed (killed, switched off, its preview
// left open) leaves the bill claimed and unposted. Another till that meets
// it (F8 or a reprint of it) finds the claiming till stopped
// (TillPresence), hands the bill back (ClaimRecovery, with a line in the
// action log) and prints it as a first print: claimed, numbered and posted
// once. A claim of a running till is refused as before ("Invoice # N is
// being printed at another till"). A reprint of a document never posted is
// always its first print; a reprint of a posted one posts nothing.
//
// A till that was only slow (its preview open past the limit, a frozen
// machine) may find on waking that another till handed its claim on: right
// before the bill or a docket goes to the printer, and again when the bill
// is posted, the claim must still name this till, else nothing is printed
// or posted, the waiter is told, and the window shows what the database
// holds. A docket prints only the lines still claimed here.
//
// The same check records that the bill goes on paper, with what its
// posting posts (PrintedBill); a print that fails takes the record back
// with the claim. A posting that fails after the paper went out (the
// server gone, the disk full) leaves the bill printed, claimed and
// unposted: the waiter is told that it is posted once the database
// answers, and this till posts it as printed at its next order or bill or
// its upkeep (ClaimRecovery). Should the till stop first, the till that
// takes over its claim posts it as printed; it is never printed twice.
//
// Billing a bill sends the order's lines not yet on a docket first (those
// a stopped till left among them), so no billed line misses the kitchen.
// A docket that may or may not have gone out (its till stopped after its
// go-ahead) is printed again, marked as a possible repeat.
//
// A printed document takes the next sequence number; previews, kitchen
// orders and compute-only calls show the number it would take and use none.
class InvoicePosting : public InvoicingService
{
public:
    InvoicePosting();

    bool printInvoice(int invoice, bool reprint, double* total, double* tax1, double* tax2,
                      bool computeOnly) override;
    QString invoiceDocument(int invoice, bool reprint, double tendered, double* total, double* tax1,
                            double* tax2) override;
    void previewBill(int invoice) override;
    bool makeTemp(int invoice, bool withArchive) override;
    // The voids (VoidCommand) and Change Invoice's reopening
    // (InvoiceReopening), their boxes over the main window.
    void voidInvoice(int invoice) override;
    void voidReceipt(int receipt) override;
    bool reopenInvoice(int invoice) override;
    // Sends the order's lines not yet on a docket, a docket for each printer
    // role that is not off; `atOnce`: printed without their preview.
    // `claimedHere`: lines already marked and claimed by this till (taken
    // over from a stopped one) that go too. False when the database failed
    // on the way (reported) and lines may be left unsent; true forgets
    // that this till owed the order its dockets (UnsureDockets).
    static bool sendDockets(int invoice, bool atOnce = false, const QList<int>& claimedHere = {});
    // Prints `lines` again, claimed here and handed toward the printer
    // before by a till that stopped: at once, on a docket of their own for
    // each printer role that is not off, marked as a possible repeat of
    // what `first` sent; their claims end once they are on paper.
    static void sendRepeats(int invoice, const QList<int>& lines, const KitchenDocket::FirstSent& first);
    // The document printer shows a document now: nothing else can print.
    static bool documentPrinterBusy();

    // Asks for the cash tendered at a take-away sale; a negative answer is
    // a cancel. The window installs the change dialog; without one nothing
    // is asked.
    void setChangeAsker(std::function<double()> asker) { m_askChange = std::move(asker); }

    // The ledger code of a printed document of this mode: I, Q or RF.
    static QString ledgerCode(int documentMode);

    // The sequence number the next printed document takes, without taking it.
    static int nextSequence();

    // A bill that `holder` (this till, or a stopped till whose claim still
    // names it) printed and did not post: posted as printed, its claim and
    // its record ended, in one transaction (this till's own with the address
    // its document went to). False when another till posted it first, or
    // after a failure (logged; tried again at the next look).
    static bool postPrinted(const PrintedBill::Record& printed, const QString& holder);

private:
    enum class Claim
    {
        Taken,
        Posted,    // a reprint of a posted document: nothing to claim
        Elsewhere, // printing or printed at another till (told)
        Missing,   // the invoice is gone
        Failed     // reported
    };
    // Claims the invoice for a first print; one that a stopped till left
    // claimed is handed back and claimed here.
    static Claim claim(int invoice, bool reprint);
    // 'P' to 'C' with this till's claim row; Elsewhere when not open.
    static Claim takeOpen(int invoice);
    // The claim given back (its record dropped, the invoice open again);
    // what fails is kept in UnsureBills.
    static void giveBack(int invoice);
    static bool giveBackClaim(int invoice);

    bool askTendered(int invoice, double* tendered, bool* missing);
    // Takes the next sequence number for a document about to be printed;
    // 0 after a reported failure.
    static int drawSequence();
    // Gives an unused number back, unless another till drew after it.
    static void returnSequence(int sequence);
    // Prints a docket, or the part of it still claimed by this till; false
    // when the database failed on the way, or lines still this till's
    // were given back unprinted.
    static bool sendDocket(KitchenDocket::Docket docket);
    // A docket withdrawn at its printer's opening: taken over meanwhile,
    // its lines are another till's to print (told); those still this
    // till's are given back unprinted.
    static bool withdrawnAtPrinter(const KitchenDocket::Docket& docket,
                                   const std::optional<QList<int>>& stillHanded);
    // The docket's claims ended once it is on paper, or given back when it
    // is not; what fails is kept in UnsureDockets.
    static void endSent(const KitchenDocket::Docket& docket);
    // False when the database failed (noted).
    static bool giveBackUnsent(const KitchenDocket::Docket& docket);
    // Tells the waiter that a claim this till relied on is another till's
    // now; the caller shows what the database holds.
    static void tellClaimLost(const QString& text);
    // The same once no action of this till runs any more: for a box that
    // tells what the press's work came to.
    static void tellOnceOver(const QString& text);
    // A bill printed whose posting failed, posted since (here or by a till
    // that took it over): said.
    static void tellPosted(int invoice);
    // Posts the printed document: its total and cash rounding go to the
    // ledger as printed when it claimed its invoice (its first print), and
    // the claim ends; false when the claim was taken over meanwhile (told).
    // A claimed document whose posting fails is posted later (told).
    bool post(int invoice, bool claimed, int sequence, const QString& email, double total, double rounding);
    // A reprint of a posted document: closed again, nothing posted.
    static bool closeReprinted(int invoice, const QString& email);

    enum class Posting
    {
        Posted,
        TakenOver, // the claim no longer names `holder`
        Missing,   // the invoice is gone
        Failed     // logged, the database's own words
    };
    // The ledger row of a printed first print, the invoice closed with its
    // number (and `email`, when given) and the claim with its record ended
    // while they still name `holder`, in one transaction (run again once
    // when the engine broke it off to end a deadlock).
    static Posting writePosting(const PrintedBill::Record& printed, const std::optional<QString>& email,
                                const QString& holder);
    static Posting writePostingOnce(const PrintedBill::Record& printed, const std::optional<QString>& email,
                                    const QString& holder);
    // The renewal reminder of a bill's first line that carries renewal days.
    static bool addRenewalReminder(int invoice, int account, QSqlQuery* failure);

    std::function<double()> m_askChange;
};
