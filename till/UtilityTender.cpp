// The Utility object's receipt members: entries into tendering, which
// installs the work with setTenderService(). Without it nothing is printed.
#include "till/TenderService.h"
#include "till/Utility.h"

QString Utility::receiptDocument(int number, bool isNew, double tendered, double change, double tip)
{
    return m_tender ? m_tender->receiptDocument(number, isNew, tendered, change, tip) : QString();
}

bool Utility::recordReceipt(int number, bool isNew, double tendered, double change, double tip,
                            bool semperPosted)
{
    return m_tender && m_tender->recordReceipt(number, isNew, tendered, change, tip, semperPosted);
}
