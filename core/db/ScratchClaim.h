#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

class TillPresence;

// Who holds the scratch table (ScratchTable): one row of the claims table
// (TillClaims), Kind "scratch", written before the table is made and
// removed after it is dropped. Its key is the lock between tills; the row
// names the holder, so a till can take the table over from a till that
// stopped while holding it (TillPresence), on engines where a killed
// till's table stays behind (MariaDB commits its creation by itself, and a
// long hold is made outside a transaction everywhere).
class ScratchClaim
{
public:
    static constexpr const char* kind = "scratch";

    struct Holder
    {
        QString till;
        QString host;
    };

    // Writes the claim for `till`; false when another claim stands or the
    // statement failed (both kept in `query`).
    static bool take(const TillPresence& till, QSqlQuery& query);
    // The till that holds the claim now; nullopt when none does or it
    // cannot be read.
    static std::optional<Holder> holder(QSqlDatabase db);
    // Moves the claim to `till` when it still names `fromTill`: false when
    // it names another till by now (or the statement failed).
    static bool moveTo(const TillPresence& till, const QString& fromTill, QSqlDatabase db);
    // Removes the claim when it names `till`, or whoever's it is when
    // `till` is empty (Force).
    static bool remove(QSqlDatabase db, const QString& till = QString());
    // Removes the claim when it names `till`: 1 when it did, 0 when the
    // claim is another till's by now (or gone), nullopt after a failure.
    static std::optional<int> removeOwn(QSqlDatabase db, const QString& till);
    // Whether the claim names `till` now; with `locking` the row is locked
    // until the transaction ends, so that no till takes it over meanwhile.
    // nullopt after a failure.
    static std::optional<bool> isHeldBy(QSqlDatabase db, const QString& till, bool locking = false);
    // A condition (" AND EXISTS (...)", its values from namesTill()) that
    // lets a statement on the table write only while the claim names the
    // till: checked in the very statement that writes.
    static QString namesTillCondition();
    static QVariantList namesTill(const QString& till);
};
