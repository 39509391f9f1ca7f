#pragma once

#include <QSqlDatabase>
#include <QString>

// The print document of one Receipt row, of type "receipt" or "refund", for
// the document printer. A new receipt (its ledger row not yet posted) shows
// the balance that remains after it and puts tendered and change on the pole;
// a reprint takes its figures from the row.
class ReceiptDocument
{
public:
    struct Built
    {
        QString text;  // empty when the receipt or its client could not be read
        QString email; // the document's recipient
    };

    static Built build(int number, bool isNew, double tendered, double change, double tip,
                       QSqlDatabase db = QSqlDatabase::database());
};
