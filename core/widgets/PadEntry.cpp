#include "core/widgets/PadEntry.h"

#include "core/base/Globals.h"
#include "core/widgets/KeypadParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

PadEntry::PadEntry(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    KeypadParts::initPictures();
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("PadEntry"));
    Q_UNUSED(modal); // the keypad is always modal
    setModal(true);

    PadEntryLayout = KeypadParts::makeGrid(this, QStringLiteral("PadEntryLayout"));

    const QFont buttonFont = KeypadParts::keyFont(this);

    KeypadParts::addDigitGrid(this, PadEntryLayout, buttonFont, digitButtons);

    const KeypadParts::CaptionRow caption = KeypadParts::makeCaptionRow(this);
    layout2 = caption.layout;
    logoLable = caption.logo;
    textLabel1 = caption.text;
    PadEntryLayout->addLayout(layout2, 0, 0, 1, 3);

    const KeypadParts::EntryRow entryRow = KeypadParts::makeEntryRow(this, buttonFont);
    layout3 = entryRow.layout;
    pushButton12 = entryRow.clear;
    lineEdit1 = entryRow.entry;
    lineEdit1->setAlignment(Qt::AlignRight);
    PadEntryLayout->addLayout(layout3, 5, 0, 1, 3);

    digitButtons[0] = KeypadParts::makeZeroKey(this, buttonFont);
    PadEntryLayout->addWidget(digitButtons[0], 4, 0);
    pushButton13 = KeypadParts::makeButton(this, QStringLiteral("pushButton13"), buttonFont);
    pushButton13->setAutoDefault(true);
    PadEntryLayout->addWidget(pushButton13, 4, 1);
    pushButton11 = KeypadParts::makeOkKey(this, buttonFont);
    PadEntryLayout->addWidget(pushButton11, 4, 2);

    languageChange();
    resize(QSize(262, 400).expandedTo(minimumSizeHint()));

    connect(digitButtons[1], &QPushButton::clicked, this, &PadEntry::num1);
    connect(digitButtons[2], &QPushButton::clicked, this, &PadEntry::num2);
    connect(digitButtons[3], &QPushButton::clicked, this, &PadEntry::num3);
    connect(digitButtons[4], &QPushButton::clicked, this, &PadEntry::num4);
    connect(digitButtons[5], &QPushButton::clicked, this, &PadEntry::num5);
    connect(digitButtons[6], &QPushButton::clicked, this, &PadEntry::num6);
    connect(digitButtons[7], &QPushButton::clicked, this, &PadEntry::num7);
    connect(digitButtons[8], &QPushButton::clicked, this, &PadEntry::num8);
    connect(digitButtons[9], &QPushButton::clicked, this, &PadEntry::num9);
    connect(digitButtons[0], &QPushButton::clicked, this, &PadEntry::num0);
    connect(pushButton11, &QPushButton::clicked, this, &PadEntry::accept);
    connect(pushButton12, &QPushButton::clicked, lineEdit1, &QLineEdit::clear);
    connect(pushButton13, &QPushButton::clicked, this, &PadEntry::dot);

    KeypadParts::setKeyTabOrder(lineEdit1, digitButtons, pushButton11, pushButton12);
    setTabOrder(pushButton12, pushButton13);
}

PadEntry::~PadEntry() = default;

QString PadEntry::value()
{
    return lineEdit1->text();
}

void PadEntry::clearEntry()
{
    lineEdit1->clear();
}

void PadEntry::setMode(int mode)
{
    struct Row
    {
        const char* picture;
        const char* caption;
    };
    static const Row rows[] = {
        {":/keypads/cash.png", QT_TR_NOOP("Cash Amount")},
        {":/keypads/card.png", QT_TR_NOOP("C/Card Amount")},
        {":/keypads/cheque.png", QT_TR_NOOP("Cheque Amount")},
        {":/keypads/eft.png", QT_TR_NOOP("Eft Amount")},
        {":/keypads/coupon.png", QT_TR_NOOP("Coupon Amount")},
        {":/keypads/tip.png", QT_TR_NOOP("Tip Amount")},
    };
    const Row& row = rows[mode >= 0 && mode <= 4 ? mode : 5];
    logoLable->setPixmap(QPixmap(QString::fromLatin1(row.picture)));
    textLabel1->setText(tr(row.caption));
}

void PadEntry::languageChange()
{
    setWindowTitle(tr("Brovanel"));
    const std::array<QString, 10> digits = {tr("0"), tr("1"), tr("2"), tr("3"), tr("4"),
                                            tr("5"), tr("6"), tr("7"), tr("8"), tr("9")};
    for (int digit = 0; digit <= 9; ++digit) {
        digitButtons[digit]->setText(digits[digit]);
        digitButtons[digit]->setShortcut(QKeySequence(digits[digit]));
    }
    pushButton12->setText(tr("CLR"));
    pushButton12->setShortcut(QKeySequence());
    pushButton11->setText(tr("OK"));
    pushButton11->setShortcut(QKeySequence(tr("Return")));
    pushButton13->setText(decimalSeparator());
    pushButton13->setShortcut(QKeySequence());
    logoLable->setText(QString());
    textLabel1->setText(QString());
}

// The amount goes to fields that are read in the user's locale, so the
// point button writes that locale's separator (a comma where amounts are
// written 12,50).
QString PadEntry::decimalSeparator() const
{
    return tillLocale().decimalPoint();
}

void PadEntry::appendDigit(int digit)
{
    lineEdit1->setText(lineEdit1->text() + QChar(u'0' + digit));
}

void PadEntry::dot()
{
    const QString separator = decimalSeparator();
    const QString text = lineEdit1->text();
    if (text.contains(separator))
        return;
    lineEdit1->setText(text + separator);
}

void PadEntry::num1()
{
    appendDigit(1);
}

void PadEntry::num2()
{
    appendDigit(2);
}

void PadEntry::num3()
{
    appendDigit(3);
}

void PadEntry::num4()
{
    appendDigit(4);
}

void PadEntry::num5()
{
    appendDigit(5);
}

void PadEntry::num6()
{
    appendDigit(6);
}

void PadEntry::num7()
{
    appendDigit(7);
}

void PadEntry::num8()
{
    appendDigit(8);
}

void PadEntry::num9()
{
    appendDigit(9);
}

void PadEntry::num0()
{
    appendDigit(0);
}
