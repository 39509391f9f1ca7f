/*
 * Turns one verify response into a SnapScanReply outcome. The HTTP status decides first, then the
 * body's "status" string, then the auth code, then the two amounts, and each check returns at
 * once. An Outcome starts as CommunicationError, so every early return that sets no kind reports
 * that.
 */
#include "sales/tender/SnapScanReply.h"

#include "sales/tender/JsonNode.h"

#include <cmath>
#include <memory>

namespace {

enum class Cents
{
    Read,
    Missing,   // absent or no number
    OutOfRange // below 0 or beyond what the till keeps
};

// A whole number of cents (cut toward zero).
Cents readCents(const JsonNode* node, qint64* cents, double* sent)
{
    if (!node || !node->isNumber())
        return Cents::Missing;
    *sent = node->asNumber();
    // trunc cuts toward zero: 1234.9 becomes 1234, and -0.5 becomes -0, which is not below 0 and
    // reads as 0 cents.
    const double value = std::trunc(*sent);
    // isfinite turns away NaN and infinity; maxCents is the upper bound.
    if (!std::isfinite(value) || value < 0 || value > double(SnapScanReply::maxCents))
        return Cents::OutOfRange;
    *cents = qint64(value);
    return Cents::Read;
}

} // namespace

SnapScanReply::Outcome SnapScanReply::read(const SnapScanClient::Response& response)
{
    Outcome outcome;
    outcome.status = response.status;
    // 400 and 404 are decided before the transfer is checked, so they count even when the body did
    // not arrive whole.
    if (response.status == 400) {
        outcome.kind = MerchantError;
        return outcome;
    }
    if (response.status == 404) {
        outcome.kind = NotPaid;
        return outcome;
    }
    if (!response.transferred || response.status != 200)
        return outcome;

    // constData gives a NUL-terminated buffer for the parser.
    const std::unique_ptr<JsonNode> root(parseJson(response.body.constData()));
    if (!root || !root->isObject() || !root->hasChild("status"))
        return outcome;
    const QByteArray status = root->child("status")->asString();
    if (status == "pending") {
        outcome.kind = Pending;
        return outcome;
    }
    if (status != "completed") {
        outcome.kind = Failed;
        return outcome;
    }

    qint64 total = 0;
    qint64 required = 0;
    double sent = 0.0;
    const JsonNode* auth = root->child("auth_code");
    // The auth code is checked before the amounts, so a reply with no code is a CommunicationError
    // even when its amounts are out of range.
    if (!auth || !auth->isString() || auth->asString().isEmpty())
        return outcome;
    // sent holds the value last read, so an AmountOutOfRange outcome reports the amount that
    // failed; total_amount is read first.
    for (const auto& [key, cents] :
         {std::pair{"total_amount", &total}, std::pair{"required_amount", &required}}) {
        switch (readCents(root->child(key), cents, &sent)) {
        case Cents::Read:
            break;
        case Cents::Missing:
            return outcome;
        case Cents::OutOfRange:
            outcome.kind = AmountOutOfRange;
            outcome.amount = sent;
            return outcome;
        }
    }
    outcome.kind = Paid;
    outcome.totalCents = total;
    // Total 11250 and required 10000 give a tip of 1250. A total of 9000 below the required amount
    // gives a tip of 0 (a part payment).
    outcome.tipCents = total > required ? total - required : 0;
    outcome.authCode = auth->asString();
    return outcome;
}
