#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <bitset>
#include <optional>

class QWidget;

// The rights a user may hold: one 'Y'/'N' column of Personel each.
enum class Right
{
    MailStatement,
    EmailRuns,
    Backup,
    CashUp,
    MonthEnd,
    ReceiveStock,
    PurgeClient,
    MergeClient,
    Inventory,
    Departments,
    Suppliers,
    Stock,
    Reports,
    AuditTrail,
    JornalTrail,
    ViewStatement,
    Discount,
    Preferences,
    TaxControl,
    PriceOveride,
    AllowUnValidated,
    ViewActions,
    CashOnlyLock,
    Refunds,
    CashDate,
    ModifyClient,
    ViewDocuments,
    StockPriceAdjust,
    StockPriceView,
    StickyCash,
    VoidReceipt,
    VoidInvoice,
};

// A user's rights as read from Personel, and the one place that reads and
// checks them: the upkeep reads them all, a command checks its own right
// afresh before it runs (the widget's enabled state is not enough).
class Rights
{
public:
    static constexpr int Count = 32;

    // The Personel column of a right.
    static QString column(Right right);

    // The user's rights; a user without a Personel row holds none. Nullopt
    // when the statement fails: the failure is reported, or kept in
    // *failure when one is given.
    static std::optional<Rights> read(const QString& user, QSqlQuery* failure = nullptr,
                                      QSqlDatabase db = QSqlDatabase::database());

    // Whether `user` holds `right`, read afresh. Nobody logged in ("noone")
    // holds nothing; Admin always holds Preferences. A failing statement is
    // reported, sets *failed and counts as no right.
    static bool held(const QString& user, Right right, bool* failed = nullptr);
    // held(), and a refusal box over `parent` when the right is missing.
    static bool check(QWidget* parent, const QString& user, Right right);

    // No rights at all.
    Rights() = default;
    bool has(Right right) const { return m_held.test(static_cast<std::size_t>(right)); }

private:
    std::bitset<Count> m_held;
};
