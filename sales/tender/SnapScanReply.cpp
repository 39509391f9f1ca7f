#include "sales/tender/SnapScanReply.h"

#include "sales/tender/JsonNode.h"

#include <cmath>
#include <memory>

namespace {

// A whole number of cents (cut toward zero) within the money columns' range.
bool readCents(const JsonNode* node, qint64* cents)
{
    if (!node || !node->isNumber())
        return false;
    const double value = std::trunc(node->asNumber());
    if (!std::isfinite(value) || value < 0 || value > double(SnapScanReply::maxCents))
        return false;
    *cents = qint64(value);
    return true;
}

} // namespace

SnapScanReply::Outcome SnapScanReply::read(const SnapScanClient::Response& response)
{
    Outcome outcome;
    outcome.status = response.status;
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
    const JsonNode* auth = root->child("auth_code");
    if (!readCents(root->child("total_amount"), &total) ||
        !readCents(root->child("required_amount"), &required) || !auth || !auth->isString() ||
        auth->asString().isEmpty() || auth->asString().size() > maxAuthCodeLength)
        return outcome;
    outcome.kind = Paid;
    outcome.totalCents = total;
    outcome.tipCents = total > required ? total - required : 0;
    outcome.authCode = auth->asString();
    return outcome;
}
