#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

// Voiding a posted invoice or receipt at the till: asks for the reason
// (again while none is given), then voids the document. The work of the
// Utility services voidInvoice and voidReceipt; the user's VoidInvoice or
// VoidReceipt right is checked here too, whoever calls.
class VoidCommand
{
    Q_DECLARE_TR_FUNCTIONS(Utility)

public:
    explicit VoidCommand(QWidget* parent);

    // True when the document was voided.
    bool voidInvoice(int invoice);
    bool voidReceipt(int receipt);

private:
    // The reason typed; a null text when the user cancelled.
    QString askReason(const QString& caption, const QString& label, const QString& missing);
    void reportNotPosted(const QString& caption, const QString& text);

    QWidget* m_parent;
};
