#pragma once

#include "TillFixture.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

// Rows of the order desk for tests on every engine: clients, invoices and
// their lines, ledger rows, stock. Keys are given explicitly (from 100 up),
// so no test depends on how an engine numbers new rows.
class OrdersFixture
{
public:
    static bool addClient(int account, const QString& name);
    static bool addInvoice(int number, int account, const QString& status,
                           const QString& waiter = QStringLiteral(""));
    // A line of InvoiceItem (or of InvoiceItemArchive when archived).
    static bool addLine(int lineNumber, int invoice, const QString& code, double quantity,
                        const QString& description, bool returnable = false, bool archived = false,
                        int dtr = 0);
    // A ledger row dated `date` ("yyyy-MM-dd", a time may follow), today when empty.
    static bool addJournal(int account, const QString& code, double amount, int number, int crossRef = 0,
                           bool archived = false, const QString& date = QString(), double rounding = 0.0);
    static bool addItem(const QString& code, const QString& department, double stock, int rank = 0);
    static bool addReturn(int invoice, int line, const QString& status = QStringLiteral("O"));

    static QString text(const QString& sql, const QVariantList& values = {});
    static double number(const QString& sql, const QVariantList& values = {});
    static int count(const QString& table, const QString& where = QStringLiteral("1=1"),
                     const QVariantList& values = {});
};

// Answers the text input dialogs as they come up, one text per dialog; a
// null text cancels. Message boxes go through the message-box test hooks.
class InputAnswerer : public QObject
{
public:
    explicit InputAnswerer(const QStringList& texts);
    QStringList texts;
    int shown = 0;

private:
    void poll();
};
