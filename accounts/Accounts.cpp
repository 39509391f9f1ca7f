/*
 * Forwards each AccountsService call to the class that does the work, giving the stored window to
 * the two mailing runs and the current account, rate and today's date to the interest update.
 */
#include "accounts/Accounts.h"

#include "accounts/AccountTrails.h"
#include "accounts/ArrearsInterest.h"
#include "accounts/RenewalLetters.h"
#include "accounts/Statement.h"
#include "accounts/StatementRun.h"
#include "core/base/Globals.h"
#include "till/Utility.h"

#include <QDate>

Accounts::Accounts(QWidget* window) : m_window(window) {}

void Accounts::statement(int mode)
{
    Statement::statement(mode);
}

void Accounts::mailStatements()
{
    StatementRun::mailStatements(m_window);
}

void Accounts::mailRenewals()
{
    RenewalLetters::mailRenewals(m_window);
}

void Accounts::updateInterest()
{
    ArrearsInterest::update(utility->account(), utility->arrearsInterest, QDate::currentDate());
}

void Accounts::journalTrail()
{
    AccountTrails::journalTrail();
}

void Accounts::auditTrail()
{
    AccountTrails::auditTrail();
}
