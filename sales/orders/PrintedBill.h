#pragma once

#include <QSqlQuery>
#include <QString>

#include <optional>

// What a till records right before a claimed bill, quote or refund goes
// to the printer: that it is on paper, with what its posting must post
// (the document's mode, its sequence number, its total and cash rounding).
// It lives in `tillclaims` next to the bill's claim row, one row a value
// (kinds "printed" with the sequence number, "printed mode", "printed
// total" and "printed rounding", money in cents, which the till keeps
// within an INTEGER), written and removed with the claim's own rows.
//
// From then on the bill is never printed again as a first print: should
// its posting fail (the server gone, the disk full) the till posts it once
// the database answers, and should the till stop first, the till that
// takes over its claim posts it as printed instead of reopening it.
class PrintedBill
{
public:
    struct Record
    {
        int invoice = 0;
        int mode = 0; // the document mode it printed in (bill, quote, refund)
        int sequence = 0;
        double total = 0.0;
        double rounding = 0.0;
    };

    // The go-ahead right before the paper goes out, in one transaction:
    // the bill's claim row still names this till (read locked), and the
    // record is written. False when the claim is no longer this till's
    // (*lost) or after a failure (reported). Broken off by the engine to
    // end a deadlock, it runs again once.
    static bool recordIfClaimed(const Record& record, bool* lost);
    // The record `till` wrote for `invoice`, read locked; nullopt after a
    // failure (kept in *failure), an empty record (invoice 0) when there
    // is none.
    static std::optional<Record> find(int invoice, const QString& till, QSqlQuery* failure = nullptr);
    // Removes the record naming `till`: the number of rows removed.
    static std::optional<int> drop(int invoice, const QString& till, QSqlQuery* failure = nullptr);

private:
    static bool recordOnce(const Record& record, bool* lost);
};
