/*
 * Numeric keypad dialog built on DigitKeypad for a code or number made of digits. The constructor
 * lays digitButtons[0] and pushButton11 into the bottom row and starts the field masked. setMode
 * then swaps the picture, caption and masking for one of three entries.
 */
#include "core/widgets/NumEntry.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

NumEntry::NumEntry(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : DigitKeypad(parent, name, QStringLiteral("NumEntry"), flags)
{
    Q_UNUSED(modal); // the keypad is always modal
    NumEntryLayout = buildKeys(QStringLiteral("NumEntryLayout"));
    NumEntryLayout->addWidget(digitButtons[0], 4, 0);
    // pushButton11 spans columns 1 and 2 of row 4, finishing the row that digitButtons[0] starts
    // at column 0.
    NumEntryLayout->addWidget(pushButton11, 4, 1, 1, 2);
    // Masked from the start, as mode 0 shows it, so a waiter's code is hidden even if setMode is
    // never called.
    lineEdit1->setEchoMode(QLineEdit::Password);

    languageChange();
    // Starts at 274x400 but never smaller than the layout's minimum.
    resize(QSize(274, 400).expandedTo(minimumSizeHint()));
}

NumEntry::~NumEntry() = default;

void NumEntry::setMode(int mode)
{
    switch (mode) {
    case 0:
        logoLable->setPixmap(QPixmap(QStringLiteral(":/keypads/waiter.png")));
        lineEdit1->setEchoMode(QLineEdit::Password);
        textLabel1->setText(tr("Waiter Code"));
        break;
    case 1:
        logoLable->setPixmap(QPixmap(QStringLiteral(":/keypads/table.png")));
        lineEdit1->setEchoMode(QLineEdit::Normal);
        textLabel1->setText(tr("Table No."));
        break;
    // Any mode other than 0 or 1, negatives included, shows the invoice entry.
    default:
        logoLable->setPixmap(QPixmap(QStringLiteral(":/keypads/notepad.png")));
        lineEdit1->setEchoMode(QLineEdit::Normal);
        textLabel1->setText(tr("Invoice No."));
        break;
    }
}

void NumEntry::languageChange()
{
    retranslateKeys();
}
