#pragma once

#include "sales/tender/SnapScanClient.h"

#include <QPointer>

class SalesGui;
class TenderPanel;

// F12 on the receipt tab: asks the SnapScan service whether the selected
// invoice has been paid and, for a verified payment whose authorisation has
// not been used before, fills the EFT, tip and reference fields. The caller
// then takes the payment.
class SnapScanPayment
{
public:
    SnapScanPayment(SalesGui* form, TenderPanel* panel);

    // True when the fields hold a verified payment to take.
    bool verify();

    SnapScanClient client;

private:
    bool refuse(const QString& caption, const QString& text);

    QPointer<SalesGui> m_form;
    TenderPanel* m_panel;
};
