#pragma once

#include <QString>

// What the till's services hand to order entry: printing and posting an
// invoice (with its dockets), its document, the bill preview, voiding a posted
// invoice or receipt, and reopening a posted bill. Order entry installs its
// implementation in the Utility object (Utility::setInvoicing), whose
// specified members of these names call it.
class InvoicingService
{
public:
    virtual ~InvoicingService() = default;

    virtual bool printInvoice(int invoice, bool reprint, double* total, double* tax1, double* tax2,
                              bool computeOnly) = 0;
    virtual QString invoiceDocument(int invoice, bool reprint, double tendered, double* total, double* tax1,
                                    double* tax2) = 0;
    virtual void previewBill(int invoice) = 0;
    virtual bool makeTemp(int invoice, bool withArchive) = 0;
    virtual void voidInvoice(int invoice) = 0;
    virtual void voidReceipt(int receipt) = 0;
    virtual bool reopenInvoice(int invoice) = 0;
};
