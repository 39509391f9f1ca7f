#pragma once

#include "sales/tender/SnapScanClient.h"

#include <QByteArray>

// What a verify answer means for the till. Only a complete transfer with
// HTTP 200 and a well-formed "completed" body is a payment; its amounts
// are whole cents, and amounts beyond what the till keeps (or below 0) are
// an answer of their own; a total below the required amount is a part
// payment without tip. Whether its authorisation code can be recorded is
// the payment step's question.
class SnapScanReply
{
public:
    enum Kind
    {
        Paid,
        MerchantError,      // HTTP 400
        NotPaid,            // HTTP 404
        CommunicationError, // anything else that is not a readable 200
        Pending,
        Failed,
        AmountOutOfRange // completed, for an amount the till cannot keep
    };

    struct Outcome
    {
        Kind kind = CommunicationError;
        long status = 0;
        qint64 totalCents = 0;
        qint64 tipCents = 0;
        QByteArray authCode;
        double amount = 0.0; // the amount out of range, as sent
    };

    // SqlNumber::maxMoney in cents.
    static constexpr qint64 maxCents = 2147483647LL;

    static Outcome read(const SnapScanClient::Response& response);
};
