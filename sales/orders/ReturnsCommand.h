#pragma once

#include <QCoreApplication>
#include <QString>

class QStatusBar;
class QWidget;

// The Returns command of the main window: asks for an invoice number, lists
// the invoice's returnable lines and, once the user confirms, marks its
// returns as brought back. Nothing else changes: no stock, no ledger row.
class ReturnsCommand
{
    Q_DECLARE_TR_FUNCTIONS(Sales)

public:
    ReturnsCommand(QWidget* parent, QStatusBar* statusBar);
    void run();

private:
    QString askNumber();
    bool confirm(int invoice);

    QWidget* m_parent;
    QStatusBar* m_statusBar;
};
