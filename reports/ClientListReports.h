#pragma once

#include "reports/BuiltReport.h"

// The lists of accounts and open business: every client with the contact
// details, the unpaid invoices of the accounts in debt, the returnable
// items not yet back, and the orders still open.
class ClientListReports
{
public:
    static BuiltReport allClients(const ReportProgress& progress = {});
    // NothingFound when no account in debt has an unpaid invoice.
    static BuiltReport outstandingInvoices(const ReportProgress& progress = {});
    static BuiltReport returnables(const ReportProgress& progress = {});
    // NothingFound when no order is open.
    static BuiltReport pendingOrders(const ReportProgress& progress = {});
};
