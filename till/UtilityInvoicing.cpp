// The Utility object's invoice members: entries into order entry, which
// installs the work with setInvoicing(). Without it nothing is printed.
#include "till/InvoicingService.h"
#include "till/Utility.h"

// Here tax1 and tax2 are output pointers that hide the member tax rates of the same names.
bool Utility::printInvoice(int invoice, bool reprint, double* total, double* tax1, double* tax2,
                           bool computeOnly)
{
    // With no service installed, the && stops before the call, so this returns false and never
    // writes through total, tax1 or tax2.
    return m_invoicing && m_invoicing->printInvoice(invoice, reprint, total, tax1, tax2, computeOnly);
}

QString Utility::invoiceDocument(int invoice, bool reprint, double tendered, double* total, double* tax1,
                                 double* tax2)
{
    // Without a service, callers get an empty QString and the output pointers are left as they
    // were.
    return m_invoicing ? m_invoicing->invoiceDocument(invoice, reprint, tendered, total, tax1, tax2)
                       : QString();
}

void Utility::previewBill(int invoice)
{
    if (m_invoicing)
        m_invoicing->previewBill(invoice);
}

bool Utility::makeTemp(int invoice, bool withArchive)
{
    // Returns false when no service is installed, the same as a failed copy.
    return m_invoicing && m_invoicing->makeTemp(invoice, withArchive);
}

void Utility::voidInvoice(int invoice)
{
    if (m_invoicing)
        m_invoicing->voidInvoice(invoice);
}

void Utility::voidReceipt(int receipt)
{
    if (m_invoicing)
        m_invoicing->voidReceipt(receipt);
}

bool Utility::reopenInvoice(int invoice)
{
    // A false result can mean either that the service refused or that none is installed.
    return m_invoicing && m_invoicing->reopenInvoice(invoice);
}
