#pragma once

#include "sales/tender/SnapScanClient.h"

#include <QByteArray>

// What a verify answer means for the till. Only a complete transfer with
// HTTP 200 and a well-formed "completed" body is a payment; the amounts
// are whole cents within what a money column holds, and a total below the
// required amount is a part payment without tip.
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
        Failed
    };

    struct Outcome
    {
        Kind kind = CommunicationError;
        long status = 0;
        qint64 totalCents = 0;
        qint64 tipCents = 0;
        QByteArray authCode;
    };

    // The longest authorisation code that fits the receipt's reference
    // column after "SnapScan Auth: ".
    static constexpr int maxAuthCodeLength = 49;
    static constexpr qint64 maxCents = 9999999999LL; // DECIMAL(10,2)

    static Outcome read(const SnapScanClient::Response& response);
};
