#pragma once

#include <QString>

// What the till's services hand to tendering: the receipt document and the
// printing of a receipt. Tendering installs its implementation in the
// Utility object (Utility::setTenderService), whose specified members of
// these names call it.
class TenderService
{
public:
    virtual ~TenderService() = default;

    virtual QString receiptDocument(int number, bool isNew, double tendered, double change, double tip) = 0;
    virtual bool recordReceipt(int number, bool isNew, double tendered, double change, double tip,
                               bool semperPosted) = 0;
};
