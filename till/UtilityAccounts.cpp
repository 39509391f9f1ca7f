// The Utility object's client account members: entries into client
// accounts, which installs the work with setAccountsService(). Without it
// nothing is done.
#include "till/AccountsService.h"
#include "till/Utility.h"

void Utility::statement(int mode)
{
    if (m_accounts)
        m_accounts->statement(mode);
}

void Utility::mailStatements()
{
    if (m_accounts)
        m_accounts->mailStatements();
}

void Utility::mailRenewals()
{
    if (m_accounts)
        m_accounts->mailRenewals();
}

void Utility::updateInterest()
{
    if (m_accounts)
        m_accounts->updateInterest();
}

void Utility::journalTrail()
{
    if (m_accounts)
        m_accounts->journalTrail();
}

void Utility::auditTrail()
{
    if (m_accounts)
        m_accounts->auditTrail();
}
