#pragma once

// What the till's services hand to client accounts: the statement of the
// current account, the statement and renewal mailing runs, the month's
// interest on arrears and the two trails. Client accounts installs its
// implementation in the Utility object (Utility::setAccountsService), whose
// specified members of these names call it.
class AccountsService
{
public:
    virtual ~AccountsService() = default;

    virtual void statement(int mode) = 0;
    virtual void mailStatements() = 0;
    virtual void mailRenewals() = 0;
    virtual void updateInterest() = 0;
    virtual void journalTrail() = 0;
    virtual void auditTrail() = 0;
};
