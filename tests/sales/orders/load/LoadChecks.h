#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the tills of a multi-till run left, checked against the database:
//   - no order line is lost or doubled, and the stock adds up;
//   - every bill and receipt number is used once (printed, posted, drawn),
//     and every receipt posted is printed;
//   - every bill's ledger row is the total printed on it and the sum of its
//     lines, every order is on one bill, and every bill is paid once, by a
//     receipt for what it settled;
//   - no docket line is printed twice or left out;
//   - no two tills held the scratch table at once;
//   - every till finished, and no action failed without a word (a deadlock,
//     a serialization failure or a locked SQLite file swallowed): every
//     order saved or a box shown, every item rung up in the action log;
//   - every box a till showed is one a till on a busy database may show:
//     a deadlock the engine broke an action off for is taken again, not
//     shown (those shown, and locked SQLite files shown, are counted).
class LoadChecks
{
public:
    // A printed document: its number, the total printed on it, its text.
    struct Printed
    {
        int number = 0;
        QString total;
        QString text;
    };
    // One hold of the scratch table by a till (steady clock, ns).
    struct Hold
    {
        int till = 0;
        qint64 from = 0;
        qint64 to = 0;
    };
    struct Logs
    {
        QStringList orders;                  // "<mark> <account> <code>:<quantity>..."
        QList<QPair<int, QString>> messages; // till, text
        QList<QPair<int, QString>> silent;   // till, what
        QList<Hold> holds;
        QList<Printed> bills;
        QList<Printed> receipts;
        QList<Printed> dockets;
        int tills = 0;
        QStringList unfinished; // tills that failed or did not finish, and why
    };
    struct Result
    {
        QString name;
        QStringList faults; // empty when the check holds
        QString note;       // what was counted
        bool ok() const { return faults.isEmpty(); }
    };

    explicit LoadChecks(const Logs& logs) : m_logs(logs) {}

    Result lines() const;
    Result numbers() const;
    Result ledger() const;
    Result dockets() const;
    Result scratchTable() const;
    Result noSilentFailure() const;
    Result boxes() const;

    // The documents in a printer's file, each starting at a line that
    // matches `start` (its first capture the number).
    static QList<Printed> documentsIn(const QString& file, const QString& start);
    // Whether a till on a busy database may show this box.
    static bool expectedMessage(const QString& text);

private:
    const Logs& m_logs;
};
