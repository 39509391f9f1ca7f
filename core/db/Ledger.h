#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>

#include <optional>

// The account ledger (Journal): the codes its rows carry and the balance of
// an account. The money of a row is Amount minus Rounding; a positive sum is
// owed to the business, receipts are stored negative. JournalArchive holds
// settled history and never counts in a balance.
class Ledger
{
public:
    // Journal.Description codes.
    static constexpr const char* invoice = "I";
    static constexpr const char* quote = "Q";
    static constexpr const char* refund = "RF";
    static constexpr const char* receipt = "R";
    static constexpr const char* voidedInvoice = "VI";
    static constexpr const char* voidedReceipt = "VR";
    static constexpr const char* interest = "IA";
    // Journal.Status of a row a cash up has posted, and of one a running
    // cash up has claimed (it counts the row once it posts it).
    static constexpr const char* postedStatus = "P";
    static constexpr const char* claimedStatus = "U";

    // What the account owes: its Journal rows but VR, VI and Q, and but IA
    // unless withInterest. 0 for an account without rows; nullopt after a
    // failed statement (reported through SqlStatement).
    static std::optional<double> balance(int account, bool withInterest,
                                         QSqlDatabase db = QSqlDatabase::database());
    // The balances of many accounts in one statement (the table picker's
    // tables): each as balance() gives it; an account without rows has none
    // in the map. nullopt after a failed statement.
    static std::optional<QHash<int, double>> balances(const QList<int>& accounts, bool withInterest,
                                                      QSqlDatabase db = QSqlDatabase::database());
    // The balance with interest less the money of the account's invoice row
    // (code I) for `invoice`.
    static std::optional<double> balanceWithout(int account, int invoice,
                                                QSqlDatabase db = QSqlDatabase::database());
};
