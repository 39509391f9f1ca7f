#pragma once

#include "core/db/UnsureActions.h"
#include "sales/tender/ReceiptDocument.h"
#include "sales/tender/ReceiptStore.h"
#include "sales/tender/SemperPosting.h"

#include <QPointer>
#include <QString>

#include <functional>

class SalesGui;
class SemperSession;
class TenderPanel;

// Takes the payment the tender panel shows for the current account: checks
// the figures, offers the Semper pick when the EFT amount goes to a room or
// account, writes the receipt with its ledger row and the invoices it
// settles in one transaction, prints it (a closed preview withdraws it and
// keeps its number for the next receipt), posts the sale to Semper, readies
// the window, opens the drawer and shows the change.
class ReceiptProcessor
{
public:
    struct Hooks
    {
        // Readies the window for the next customer (the window's clear()).
        std::function<void()> nextCustomer;
        // Whether the window is in touch mode (its menu bar hidden).
        std::function<bool()> touchMode;
    };

    ReceiptProcessor(SalesGui* form, TenderPanel* panel, SemperSession* semper, int* heldNumber, Hooks hooks);

    // fromSnapScan: the EFT figure is a verified SnapScan payment, never a
    // room or account charge.
    void process(bool fromSnapScan);

    // The till's loop learnt what became of a payment whose answer was
    // lost (UnsureActions, its kind ReceiptStore::PaymentKind): one that
    // stood is finished as the next payment press would finish it (its
    // receipt, the log, Semper, the drawer; the panel's figures go when it
    // still shows that account) and said; one that did not is said when
    // the waiter was told the till would. True when settled.
    bool finishLearnt(const UnsureActions::Entry& entry);

    // A payment whose rows are written, with what finishing it takes.
    struct Taken
    {
        ReceiptStore::Receipt receipt;
        double change = 0.0;
        double tip = 0.0;
        bool everythingSettled = false;
        bool semperCharge = false;
        SemperPosting::Sale sale;
        QString accountName; // as the panel showed it
    };

private:
    bool zeroRefused(double net, int account);
    // The picked room or account; empty when the charge was abandoned.
    QString pickSemperEntry();
    // The sale to post for the picked entry: the settled invoices' totals
    // and taxes, as the invoice service computes them.
    SemperPosting::Sale semperSale(const QString& entry, const QList<int>& settled) const;
    bool postToSemper(SemperPosting::Sale sale, int number);
    ReceiptStore::Receipt receiptFromPanel(double* change, double* tip) const;
    void readyForNext(bool everythingSettled, int account);
    void showChange(double change, double tip, const QString& waiter);

    enum class Recorded
    {
        Withdrawn, // its preview closed: the rows are gone, the number kept
        Stands,
        SemperFailed // it stands; the charge to Semper failed (shown)
    };
    // A payment whose rows are written: its receipt printed (a closed
    // preview withdraws it), the log and Semper.
    Recorded record(int number, const Taken& taken, const ReceiptDocument::Built& document);
    // What a payment does once its rows are written: record(), the window
    // readied, the drawer and the change.
    void finish(int number, const Taken& taken, const ReceiptDocument::Built& document);
    // A payment that failed may have been taken with its answer lost (the
    // connection dropped): it waits among the till's unsure actions, and
    // the next payment asks for its mark by its own key first, and finishes
    // it when it was taken (the till's loop forgets one that was not). True
    // when the panel's payment is to be taken now; false when that one was
    // finished, when no look can tell any more (the cashier is told what
    // to check and decides) or the look failed (reported).
    bool settleUnsurePayment();
    // A payment that stood, finished where the panel does not show it to
    // be finished as the press finishes it, and the cashier told: at a
    // press for another account (`atPress`: the panel keeps that account's
    // figures, which this press did not take), or by the till's loop.
    void finishForAnother(int number, const Taken& taken, const ReceiptDocument::Built& document,
                          bool atPress);

    QPointer<SalesGui> m_form;
    TenderPanel* m_panel;
    SemperSession* m_semper;
    int* m_heldNumber;
    Hooks m_hooks;
};
