#pragma once

class PrefsGui;

// The two payment links: SnapScan (QR payments) and Semper (rooms and
// accounts). A group's tick switches its link on or off; its fields are
// saved only while it is ticked. Every change is recorded; the merchant id
// and the terminal id are the link's credentials, so their records say that
// they changed and never show them.
class PaymentLinks
{
public:
    explicit PaymentLinks(PrefsGui& form) : m_form(form) {}

    void fill();
    void save();

private:
    static void recordSwitch(bool on, const char* enabled, const char* disabled);

    PrefsGui& m_form;
    int m_shownPort = 0;
};
