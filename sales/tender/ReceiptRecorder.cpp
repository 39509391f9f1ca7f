#include "sales/tender/ReceiptRecorder.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "documents/DocPrint.h"
#include "sales/tender/ReceiptStore.h"
#include "till/Utility.h"

#include <QApplication>

bool ReceiptRecorder::print(const QString& document)
{
    DocPrint* printer = utility->docPrint;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    printer->loadDocument(document);
    QApplication::restoreOverrideCursor();
    return printer->run(false) != 0;
}

ReceiptRecorder::Outcome ReceiptRecorder::printNew(int number, const ReceiptDocument::Built& document)
{
    ReceiptStore store;
    if (!settings->flag(SettingsKeys::PrintReceipt)) {
        // Not printed: the receipt's own document names the recipient.
        store.storeEmail(number, document.email);
        return Stands;
    }
    if (!print(document.text))
        return store.withdraw(number) ? Withdrawn : WithdrawFailed;
    store.storeEmail(number, utility->docPrint->emailAddress);
    return Stands;
}

QString ReceiptRecorder::receiptDocument(int number, bool isNew, double tendered, double change, double tip)
{
    return ReceiptDocument::build(number, isNew, tendered, change, tip).text;
}

bool ReceiptRecorder::recordReceipt(int number, bool isNew, double tendered, double change, double tip,
                                    bool semperPosted)
{
    if (isNew)
        return printNew(number, ReceiptDocument::build(number, true, tendered, change, tip)) == Stands;
    // A reprint is printed, unless it is of a payment charged to a Semper
    // room or account and receipts are not printed.
    if (!semperPosted || settings->flag(SettingsKeys::PrintReceipt))
        reprint(number);
    return false;
}

void ReceiptRecorder::reprint(int number)
{
    const ReceiptDocument::Built document = ReceiptDocument::build(number, false, 0, 0, 0);
    if (!document.text.isEmpty()) // a receipt that cannot be read is not printed
        print(document.text);
}
