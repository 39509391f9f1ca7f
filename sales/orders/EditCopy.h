#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

// A copy of an open order taken apart for editing (Edit, Change Invoice).
// Taking it apart removes the invoice, its lines and their stock from the
// database into the till's window, where they stay until the order is
// saved; a till that stops meanwhile (killed, switched off) would lose the
// order. So the taking apart keeps a copy in `tilledits` in its own
// transaction, the save that writes the lines back removes it in its own,
// and the order of a till that has stopped is put back from its copy by the
// next till (ClaimRecovery). A copy whose order left the screen while its
// drop failed is finished by its own till once the database answers
// (UnsureCopies).
//
// One row per line: Till (the holder's token), Item (the invoice), Line
// (0: the invoice's account, waiter, taxes and date; 1..n: the lines in the
// order they are saved, each column as stored), Host, Since and Fields (a
// JSON array of texts). The table is made with the claims' tables
// (TillPresence::ensure()).
class EditCopy
{
public:
    static constexpr const char* table = "tilledits";
    // No order has more lines than this; a longer copy is not put back.
    static constexpr int MaxLines = 5000;
    // The kinds of the mark (CommitMark) a till leaves when it ends a
    // stopped till's cash sale copy: dropped with nothing of it sent, or
    // kept as an open order once a line was. The mark's key is the copy's
    // own (fateKey()), so its till, should it come back with the sale on
    // its screen, finds what became of it; one left from an earlier copy
    // of the same holder and number is replaced.
    static constexpr const char* DroppedKind = "copy dropped";
    static constexpr const char* KeptKind = "copy kept";

    struct Header
    {
        int account = 0;
        QString waiter;
        double tax1 = 0.0;
        double tax2 = 0.0;
        QString date; // the invoice's date as stored
    };

    struct Copy
    {
        QString till;
        QString host;
        int invoice = 0;
        Header header;
        QList<QStringList> lines; // each OrderLine::ColumnCount texts as stored
    };

    // Keeps this till's copy of `invoice`: run inside the transaction that
    // takes it apart, with this table locked.
    static bool keep(int invoice, const Header& header, const QList<QStringList>& lines);
    // Removes the copy of `invoice` that `till` holds (this till's when
    // empty): the number of rows removed, nullopt after a failure (kept in
    // *failure when one is given, else reported). Run inside the
    // transaction that saves the lines back.
    static std::optional<int> drop(int invoice, const QString& till = {}, QSqlQuery* failure = nullptr);
    // The copies held by tills that have stopped (on `invoice` only, when
    // given). A copy that does not read back whole is left where it is,
    // with a warning. Run outside a transaction.
    static QList<Copy> ofStoppedTills(int invoice = 0);
    // This till's copy of `invoice`; nullopt when it has none or it does
    // not read back whole.
    static std::optional<Copy> ofThisTill(int invoice);
    // The copy of `invoice` that `till` holds (this till's when empty), as
    // ofThisTill(). A failure sets *failed and is kept in *failure when
    // they are given (the look stays quiet), else reported.
    static std::optional<Copy> ofTill(const QString& till, int invoice, bool* failed = nullptr,
                                      QSqlQuery* failure = nullptr);
    // The key of the mark that tells what became of the copy of `invoice`
    // that `till` held: the same for every till that computes it.
    static QString fateKey(const QString& till, int invoice);
    // Moves the copy of `invoice` that `fromTill` holds to this till, for a
    // till that knows by its action's own key that it made the copy under
    // a token it has since left (found stopped and started afresh): the
    // rows moved, 0 when another till put the order back first; nullopt
    // after a reported failure.
    static std::optional<int> adopt(int invoice, const QString& fromTill);

private:
    static std::optional<Copy> read(const QString& till, int invoice, const QString& host,
                                    bool* failed = nullptr, QSqlQuery* failure = nullptr);
};
