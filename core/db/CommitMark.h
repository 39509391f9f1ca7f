#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>

#include <optional>

// A set of writes that one transaction makes (an order saved, a payment
// taken) can be committed while the answer is lost with the connection:
// the till cannot tell then whether the writes stand, and tries the action
// again whole. A mark written in that transaction stands exactly when the
// writes do. The till keeps the mark's number with what it could not
// finish, and its next try asks first (stood()): writes that stood are not
// made again.
//
// One row of the table `tillmarks` (made with the claims' tables by
// TillPresence::ensure()): Till, Mark (the mark's number), Item (the thing
// written: the invoice, the receipt). Writing a mark removes the one this
// till wrote before it, so a running till keeps one.
class CommitMark
{
public:
    static constexpr const char* table = "tillmarks";

    // A number for one attempt, unique among this till's.
    static int next();
    // Writes mark `number` for `item` in the caller's transaction (after
    // TillPresence::current().ensure(): the table exists; MySQL's table
    // lock names it). A failure
    // is kept in *failure when one is given, else reported.
    static bool write(int number, int item, QSqlQuery* failure = nullptr,
                      QSqlDatabase db = QSqlDatabase::database());
    // The item of mark `number` when its writes stood, 0 when they did not;
    // nullopt after a reported failure.
    static std::optional<int> stood(int number, QSqlDatabase db = QSqlDatabase::database());
};
