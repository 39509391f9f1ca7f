#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

class QWidget;

// One processed cash up at a time across the tills of a database. The
// claim is the table `cashupclaim`: only one till's CREATE of it can
// succeed, on every engine, and its one row names the till holding it, since
// when, and a token of that cash up. The holder drops the table when it is
// done (the end of the scope), unless another till has taken the claim over
// meanwhile, which is possible only after asking the user: a till that
// stopped during its cash up leaves its claim standing. The row also names
// the holder's TillPresence token, so the question tells a holder known to
// have stopped (and then offers taking over first) from one that may still
// run; a takeover writes a line in the action log.
class CashUpClaim
{
public:
    static constexpr const char* table = "cashupclaim";

    enum class Attempt
    {
        Taken,
        HeldElsewhere,
        Failed // error() tells why
    };
    struct Holder
    {
        QString host;  // empty when the holder has not written its row
        QString since; // "yyyy-MM-dd hh:mm"
        QString token; // which cash up of that till
        QString till;  // the holder's TillPresence token
    };

    explicit CashUpClaim(QSqlDatabase db = QSqlDatabase::database());
    ~CashUpClaim();
    CashUpClaim(const CashUpClaim&) = delete;
    CashUpClaim& operator=(const CashUpClaim&) = delete;

    // Takes the claim for this till, or tells the user who holds it and
    // offers to take it over; false when it was not taken (told, or
    // reported).
    bool take(QWidget* window);

    // One attempt without a question, as till `host`.
    Attempt tryTake(const QString& host);
    // Takes over the claim `holder` holds, as till `host`; HeldElsewhere
    // when it has changed hands since it was read.
    Attempt takeOver(const Holder& holder, const QString& host);
    // The holder of a claim that stands (empty when none can be read).
    Holder holder() const;
    // Gives the claim up; nothing when it is not held (or was taken over).
    void release();

    bool isHeld() const { return m_held; }
    const QSqlQuery& error() const { return m_error; }
    // Whether any till holds a claim now.
    static bool standing(QSqlDatabase db = QSqlDatabase::database());

private:
    bool writeHolder(const QString& host);
    bool exec(const QString& statement, const QVariantList& values = {}, int* affected = nullptr);

    QSqlDatabase m_db;
    QSqlQuery m_error;
    QString m_token;
    bool m_held = false;
};
