#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The Semper protocol texts the till writes: the two list requests and the
// posting of a sale to a room (guest) or account, byte for byte.
class SemperPosting
{
public:
    static QByteArray guestListRequest() { return QByteArrayLiteral("<GST><EOF>"); }
    static QByteArray accountListRequest() { return QByteArrayLiteral("<ACC><EOF>"); }

    struct Sale
    {
        QString entry;       // the picked entry: "first,second" (account) or "first,second,name" (guest)
        int receipt = 0;     // receipt number
        double totals = 0.0; // S1: the settled invoices' totals with taxes
        double tax1 = 0.0;   // S2
        double tax2 = 0.0;   // S3
        bool taxInclusive = true;
        bool newVersion = false; // "/Global/Semper/NewVersion": the batch form
        QString terminal;        // "/Global/Semper/Term" (with its default applied)
        QString waiter;          // batch form only
        QDateTime when;
    };

    // An entry with exactly one comma is an account, any other a guest.
    static bool isAccount(const QString& entry);
    static QByteArray posting(const Sale& sale);
    // "/Global/Semper/Term" with the default of each form.
    static QString terminalSetting(bool newVersion);

    // A field that came from the server or a person, with the protocol's
    // framing characters ("<", ">", ",") and control characters removed, so
    // it cannot end a message or move the fields that follow it.
    static QString cleanField(const QString& field);
    // An amount as the protocol writes numbers: decimal with a point, no
    // trailing zeros, every cent kept ("100", "115.5", "12345.67").
    static QString amount(double value);
};
