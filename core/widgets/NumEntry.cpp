#include "core/widgets/NumEntry.h"

#include "core/widgets/KeypadParts.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

NumEntry::NumEntry(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    KeypadParts::initPictures();
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("NumEntry"));
    Q_UNUSED(modal); // the keypad is always modal
    setModal(true);

    NumEntryLayout = KeypadParts::makeGrid(this, QStringLiteral("NumEntryLayout"));

    const QFont buttonFont = KeypadParts::keyFont(this);

    KeypadParts::addDigitGrid(this, NumEntryLayout, buttonFont, digitButtons);
    digitButtons[0] = KeypadParts::makeZeroKey(this, buttonFont);
    NumEntryLayout->addWidget(digitButtons[0], 4, 0);

    pushButton11 = KeypadParts::makeOkKey(this, buttonFont);
    NumEntryLayout->addWidget(pushButton11, 4, 1, 1, 2);

    const KeypadParts::CaptionRow caption = KeypadParts::makeCaptionRow(this);
    layout2 = caption.layout;
    logoLable = caption.logo;
    textLabel1 = caption.text;
    NumEntryLayout->addLayout(layout2, 0, 0, 1, 3);

    const KeypadParts::EntryRow entryRow = KeypadParts::makeEntryRow(this, buttonFont);
    layout3 = entryRow.layout;
    pushButton12 = entryRow.clear;
    lineEdit1 = entryRow.entry;
    lineEdit1->setEchoMode(QLineEdit::Password);
    NumEntryLayout->addLayout(layout3, 5, 0, 1, 3);

    languageChange();
    resize(QSize(274, 400).expandedTo(minimumSizeHint()));

    connect(digitButtons[1], &QPushButton::clicked, this, &NumEntry::num1);
    connect(digitButtons[2], &QPushButton::clicked, this, &NumEntry::num2);
    connect(digitButtons[3], &QPushButton::clicked, this, &NumEntry::num3);
    connect(digitButtons[4], &QPushButton::clicked, this, &NumEntry::num4);
    connect(digitButtons[5], &QPushButton::clicked, this, &NumEntry::num5);
    connect(digitButtons[6], &QPushButton::clicked, this, &NumEntry::num6);
    connect(digitButtons[7], &QPushButton::clicked, this, &NumEntry::num7);
    connect(digitButtons[8], &QPushButton::clicked, this, &NumEntry::num8);
    connect(digitButtons[9], &QPushButton::clicked, this, &NumEntry::num9);
    connect(digitButtons[0], &QPushButton::clicked, this, &NumEntry::num0);
    connect(pushButton11, &QPushButton::clicked, this, &NumEntry::accept);
    connect(pushButton12, &QPushButton::clicked, lineEdit1, &QLineEdit::clear);

    KeypadParts::setKeyTabOrder(lineEdit1, digitButtons, pushButton11, pushButton12);
}

NumEntry::~NumEntry() = default;

QString NumEntry::value()
{
    return lineEdit1->text();
}

void NumEntry::clearEntry()
{
    lineEdit1->clear();
}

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
    default:
        logoLable->setPixmap(QPixmap(QStringLiteral(":/keypads/notepad.png")));
        lineEdit1->setEchoMode(QLineEdit::Normal);
        textLabel1->setText(tr("Invoice No."));
        break;
    }
}

void NumEntry::languageChange()
{
    setWindowTitle(tr("Brovanel"));
    const std::array<QString, 10> digits = {tr("0"), tr("1"), tr("2"), tr("3"), tr("4"),
                                            tr("5"), tr("6"), tr("7"), tr("8"), tr("9")};
    for (int digit = 0; digit <= 9; ++digit) {
        digitButtons[digit]->setText(digits[digit]);
        digitButtons[digit]->setShortcut(QKeySequence(digits[digit]));
    }
    pushButton11->setText(tr("OK"));
    pushButton11->setShortcut(QKeySequence(tr("Return")));
    pushButton12->setText(tr("CLR"));
    pushButton12->setShortcut(QKeySequence());
    logoLable->setText(QString());
    textLabel1->setText(QString());
}

void NumEntry::appendDigit(int digit)
{
    lineEdit1->setText(lineEdit1->text() + QChar(u'0' + digit));
}

void NumEntry::num1()
{
    appendDigit(1);
}

void NumEntry::num2()
{
    appendDigit(2);
}

void NumEntry::num3()
{
    appendDigit(3);
}

void NumEntry::num4()
{
    appendDigit(4);
}

void NumEntry::num5()
{
    appendDigit(5);
}

void NumEntry::num6()
{
    appendDigit(6);
}

void NumEntry::num7()
{
    appendDigit(7);
}

void NumEntry::num8()
{
    appendDigit(8);
}

void NumEntry::num9()
{
    appendDigit(9);
}

void NumEntry::num0()
{
    appendDigit(0);
}
