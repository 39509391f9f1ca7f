#pragma once

#include "sales/orders/PostedBill.h"

#include <QMap>
#include <QString>
#include <QStringList>

// What order entry needs of the main window besides its form: the
// item-entry state (kept under the window's member names, so the window's
// own code reads and sets them as before) and the window's operations that
// an order step leads to. The main window derives from it.
class OrderWindow
{
public:
    virtual ~OrderWindow();

    // The next line's item: set by a look-up, carried into the line.
    QString itemCode;
    QString itemDepartment;
    QString itemUnit;
    double itemCost = 0.0;
    bool itemReturnable = false;
    QString itemDtr;
    bool itemLoaded = false; // the entry fields hold a catalogue item
    int linePrinted = 0;     // docket mark of the next line
    // Counted mark of the next line: a line taken back into the entry
    // fields keeps it through every change made there.
    QString lineCounted;
    QStringList itemComboCodes;
    bool compositionChoices = false;
    bool priceFromBarcode = false;
    bool quantityFromBarcode = false;

    // Rights and settings, refreshed by the window's upkeep.
    bool allowUnValidated = false;
    bool qtyCheck = true;

    // Translated category text -> category keyword.
    QMap<QString, QString> categoryNames;
    QString clientMerchDiscount;
    QString clientOtherDiscount;
    // Number of an open invoice taken apart for editing; -1 for none.
    int keptInvoiceNumber = -1;
    // Whether this till's copy of that invoice (EditCopy) is still to be
    // ended by a save.
    bool holdsEditCopy = false;
    // What that invoice was posted with when Change Invoice took it back
    // (invoice 0 when it was an open order).
    PostedBill keptPosting;

    // The window's own operations.
    virtual void nextCustomer() = 0;
    virtual void showDocumentHistory() = 0;
    virtual void showReceiptFor(int account) = 0;
    virtual void lockClientChoice() = 0;
    virtual void switchCategory(int category) = 0;
    // Touch mode: the menu bar is hidden.
    virtual bool touchMode() const = 0;
};
