#pragma once

#include "till/AccountsService.h"

#include <QPointer>
#include <QWidget>

// The client account work the Utility object's members of these names do:
// the statement, the statement and renewal runs (their questions and
// progress on `window`), the month's interest and the trails, each on the
// current account where it takes one.
class Accounts : public AccountsService
{
public:
    explicit Accounts(QWidget* window);

    void statement(int mode) override;
    void mailStatements() override;
    void mailRenewals() override;
    void updateInterest() override;
    void journalTrail() override;
    void auditTrail() override;

private:
    QPointer<QWidget> m_window;
};
