#pragma once

#include "core/db/Ledger.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Which rows the five cash-up documents take.
//
// A cash up takes the open period: the ledger rows no cash up has posted
// and the invoice lines no cash up has counted, whatever their dates. A
// processed cash up first claims them (ledger rows get the status
// `claimedStatus`, lines the mark `beingCounted`), lists what it claimed and
// in the end posts and marks exactly that, so rows another till writes
// meanwhile wait for the next cash up. A preview claims nothing and lists
// what is open.
//
// The cash date replay takes the rows dated on one day, from each table and
// its archive, posted or not, counted or not.
class CashUpScope
{
public:
    // Journal.Status of a posted ledger row, and of one a running cash up
    // has claimed.
    static constexpr const char* postedStatus = Ledger::postedStatus;
    static constexpr const char* claimedStatus = Ledger::claimedStatus;
    // InvoiceItem.CashUp and InvoiceItemArchive.CashUp.
    static constexpr int notCounted = 0;
    static constexpr int counted = 1;
    static constexpr int beingCounted = 2;

    // The open period of a cash up run on `today`; `claimed` when a
    // processed cash up has claimed its rows.
    static CashUpScope openPeriod(const QDate& today, bool claimed);
    // One day of the cash date replay, run on `today`.
    static CashUpScope pastDay(const QDate& day, const QDate& today);

    bool isReplay() const { return m_replay; }
    // The day the documents are about (the cash up's own day, or the day
    // chosen for the replay), and the day they are printed.
    QDate day() const { return m_day; }
    QDate today() const { return m_today; }

    // The ledger tables read: Journal, and for the replay JournalArchive.
    QStringList ledgerTables() const;
    // The condition on a ledger table's rows, with its values.
    QString ledgerCondition() const;
    QVariantList ledgerValues() const;
    // The condition on an invoice line table's rows for the items sold.
    QString lineCondition() const;
    QVariantList lineValues() const;

    // `select` (which holds "%1" for the table and "%2" for the ledger
    // condition) once per ledger table, joined by UNION ALL (or by UNION,
    // which drops repeated rows), with the values for every part.
    QString overLedger(const QString& select, bool distinct = false) const;
    QVariantList ledgerValuesFor(const QVariantList& before, const QVariantList& after = {}) const;

private:
    bool m_replay = false;
    bool m_claimed = false;
    QDate m_day;
    QDate m_today;
};
