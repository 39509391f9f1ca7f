#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

// A posted bill that a cash up has counted and Change Invoice has taken
// back: what that cash up counted of it, kept so that the next cash up
// counts it back out. Without this the bill posted again counted in full a
// second time, although only the difference had moved.
//
// One row of the table `billreversals` (made on first use) per bill taken
// back: InvoiceNumber, AccountNumber, MyDate (when it was taken back), the
// removed ledger row's Amount and Rounding, the sums of its lines' Cost and
// of their prices by tax flags (Tax1Price: first tax only, Tax2Price:
// second only, BothPrice: both), the invoice's two rates Tax1 and Tax2,
// Status, which runs as a ledger row's does ('' until a cash up claims it,
// then the claim's status, then 'P' once that cash up has posted), and
// ChangeId, which names the Change Invoice that made it: only that change,
// dropped unchanged, takes it back.
class BillReversals
{
public:
    static constexpr const char* table = "billreversals";
    // The name of a change whose reversal went into a table without
    // ChangeId (see ensure()).
    static constexpr const char* unnamedChange = "-";

    // Makes the table when it is missing, and gives a table made before
    // changes were named its ChangeId where this till may (a MySQL till has
    // no ALTER right: such a table works on without names until the
    // installer is run over the database). Run outside a transaction: a
    // server commits around a CREATE or an ALTER.
    static bool ensure(QSqlDatabase db = QSqlDatabase::database());
    // Whether the table has its ChangeId column.
    static bool namesChanges(QSqlDatabase db = QSqlDatabase::database());

    // Records the reversal of `invoice`, whose posted ledger row of
    // `amount` and `rounding` on `account` is being removed, with its lines
    // and rates as they stand. Run in the transaction that removes the row,
    // with the invoice's tables and this one locked. The new change's name,
    // nullopt after a reported failure.
    static std::optional<QString> add(int invoice, int account, const QVariant& amount,
                                      const QVariant& rounding, QSqlDatabase db = QSqlDatabase::database());

    // Removes the reversal `change` made of `invoice` while no cash up has
    // claimed it: the rows removed (0 once a cash up has counted it out),
    // nullopt after a reported failure. Run with this table locked.
    static std::optional<int> dropUncounted(int invoice, const QString& change,
                                            QSqlDatabase db = QSqlDatabase::database());
};
