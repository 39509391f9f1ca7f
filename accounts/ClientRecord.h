#pragma once

#include <QCoreApplication>
#include <QString>

// A client account's record as the Client tab holds it, checked against
// what the Clients columns can keep before it is written.
struct ClientRecord
{
    Q_DECLARE_TR_FUNCTIONS(Sales)

public:
    QString name;
    QString shipping;
    QString postal;
    QString email;
    QString idNo;
    QString phone;
    QString fax;
    QString cell;
    QString notes;
    QString vatNo;
    bool badDebt = false;
    bool keepCredit = false;
    int priceTier = 0;
    double merchDiscount = 0.0;
    double otherDiscount = 0.0;

    // The highest discount the columns hold (DECIMAL(5,3)).
    static constexpr double MaxDiscount = 99.999;

    // Every text upper-cased, as the accounts are kept.
    ClientRecord upperCased() const;
    // Why the record cannot be stored (a text longer than its column, an
    // e-mail address that is not one, a discount out of range); empty when
    // it can.
    QString refusal() const;

    // A mailbox address "local@domain.tld" without blanks, brackets or
    // quotes: what a mail can be sent to.
    static bool isEmailAddress(const QString& address);
};
