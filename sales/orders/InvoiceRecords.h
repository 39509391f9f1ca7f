#pragma once

#include "sales/orders/OrderLine.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The statements of an account's open invoice: finding it, its total, its
// waiter, and taking it apart again. Every value is bound.
class InvoiceRecords
{
public:
    // The account's open invoice: the highest-numbered one with status 'P';
    // 0 when it has none; nullopt after a reported failure.
    static std::optional<int> openInvoice(int account);
    // `invoice` when it is an open invoice of the account, else 0.
    static std::optional<int> openInvoiceNumbered(int account, int invoice);
    // Whether an invoice numbered `invoice` stands, in any state; nullopt
    // after a reported failure.
    static std::optional<bool> exists(int invoice);
    // Whether `invoice` is a bill of the account, closed, whose lines are
    // `lines` (code and quantity, in any order): a sale billed elsewhere,
    // told from another invoice that came to have its number. nullopt
    // after a reported failure.
    static std::optional<bool> closedWithLines(int invoice, int account,
                                               const QList<QPair<QString, double>>& lines);

    // A stored line as a screen's line is matched with it.
    struct StoredLine
    {
        QString code;
        QString description;
        double quantity = 0.0;
    };
    // The lines of `invoice`, in any state; nullopt after a reported
    // failure.
    static std::optional<QList<StoredLine>> linesOf(int invoice);

    struct Totals
    {
        double total = 0.0; // sum of the line amounts
        double tax1 = 0.0;  // first tax of the lines that carry it
        double tax2 = 0.0;
    };
    // The saved lines' amounts and both taxes (each rounded to cents line
    // by line). Zero for invoice 0; a failure reads as no lines.
    static Totals totals(int invoice);

    // The waiter named on the invoice, and that person's code and initials.
    struct Waiter
    {
        QString name;
        QString code;
        QString initials;
    };
    static Waiter waiterOf(int invoice);
    // The person with this login code; nullopt when there is none.
    static std::optional<Waiter> personWithCode(const QString& code);

    // Takes an open invoice of the account apart in one transaction under
    // the invoice lock, so that no till adds to it, posts it or takes it
    // apart between the look-up and the delete: reads its lines (newest
    // first), gives their stock back, and deletes its line, return and
    // invoice rows. With `only` given, that invoice and no other, and only
    // while it is still open; else the account's open invoice. *invoice
    // gets its number, 0 when there is none open. nullopt after a reported
    // failure (nothing changed). A copy of the order is kept (EditCopy)
    // until the lines are saved again. A line whose docket this till
    // claimed but never printed leaves unmarked, its claim ended: saved
    // again, it goes on its docket. With `actionKey`, the action's mark
    // (CommitMark, of kind `markKind`) is written in the same transaction.
    // One the engine broke off to end a deadlock runs again once.
    static std::optional<QList<OrderLine>> takeApart(int account, int* invoice, int only = 0,
                                                     const QString& actionKey = {},
                                                     const QString& markKind = {});

    // A line as the window shows it, from its columns as stored (numbers in
    // the C locale, in OrderLine's column order).
    static OrderLine lineFromStored(const QStringList& stored);

private:
    static std::optional<QList<OrderLine>> takeApartOnce(int account, int* invoice, int only,
                                                         const QString& actionKey, const QString& markKind);
    // The lines of `invoice` this till claimed for a docket that it knows
    // never went out; nullopt after a reported failure.
    static std::optional<QList<int>> ownUnprintedDocketLines(int invoice);
};
