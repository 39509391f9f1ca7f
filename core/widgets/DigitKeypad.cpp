/*
 * Builds and drives a modal touch keypad. The constructor registers the keypad pictures and names
 * the dialog. buildKeys takes the keys, caption row and entry row from KeypadParts, places the two
 * rows and connects every key. retranslateKeys then gives the keys their captions and shortcuts.
 * It uses the buttons and labels that buildKeys stores, so a keypad has to call buildKeys first.
 * Each digit slot appends its digit to the entry line, and value and clearEntry read and empty
 * that line.
 */
#include "core/widgets/DigitKeypad.h"

#include "core/widgets/KeypadParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DigitKeypad::DigitKeypad(QWidget* parent, const char* name, const QString& defaultName, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    KeypadParts::initPictures();
    // The caller's name is used when given; a null name falls back to defaultName.
    setObjectName(name ? QString::fromLatin1(name) : defaultName);
    setModal(true);
}

DigitKeypad::~DigitKeypad() = default;

QFont DigitKeypad::keyFont() const
{
    return KeypadParts::keyFont(this);
}

QGridLayout* DigitKeypad::buildKeys(const QString& gridName)
{
    QGridLayout* grid = KeypadParts::makeGrid(this, gridName);
    const QFont font = keyFont();
    // addDigitGrid fills indices 1 to 9 and the next line fills index 0; neither the 0 key nor OK
    // is placed in the grid here.
    KeypadParts::addDigitGrid(this, grid, font, digitButtons);
    digitButtons[0] = KeypadParts::makeZeroKey(this, font);
    pushButton11 = KeypadParts::makeOkKey(this, font);

    const KeypadParts::CaptionRow caption = KeypadParts::makeCaptionRow(this);
    layout2 = caption.layout;
    logoLable = caption.logo;
    textLabel1 = caption.text;
    // The caption spans the three key columns in row 0, above key rows 1 to 3; the entry row goes
    // in row 5, leaving row 4 to the keypad.
    grid->addLayout(layout2, 0, 0, 1, 3);

    const KeypadParts::EntryRow entryRow = KeypadParts::makeEntryRow(this, font);
    layout3 = entryRow.layout;
    pushButton12 = entryRow.clear;
    lineEdit1 = entryRow.entry;
    grid->addLayout(layout3, 5, 0, 1, 3);

    using Slot = void (DigitKeypad::*)();
    // Indexed by digit, so digitButtons[d] is connected to num d; the order here must match.
    const std::array<Slot, 10> digitSlots = {
        &DigitKeypad::num0, &DigitKeypad::num1, &DigitKeypad::num2, &DigitKeypad::num3, &DigitKeypad::num4,
        &DigitKeypad::num5, &DigitKeypad::num6, &DigitKeypad::num7, &DigitKeypad::num8, &DigitKeypad::num9};
    for (int digit = 0; digit <= 9; ++digit)
        connect(digitButtons[digit], &QPushButton::clicked, this, digitSlots[digit]);
    connect(pushButton11, &QPushButton::clicked, this, &DigitKeypad::accept);
    // CLR empties the line directly, so an override of clearEntry is not run by CLR.
    connect(pushButton12, &QPushButton::clicked, lineEdit1, &QLineEdit::clear);

    KeypadParts::setKeyTabOrder(lineEdit1, digitButtons, pushButton11, pushButton12);
    return grid;
}

void DigitKeypad::retranslateKeys()
{
    setWindowTitle(tr("Brovanel"));
    const std::array<QString, 10> digits = {tr("0"), tr("1"), tr("2"), tr("3"), tr("4"),
                                            tr("5"), tr("6"), tr("7"), tr("8"), tr("9")};
    for (int digit = 0; digit <= 9; ++digit) {
        digitButtons[digit]->setText(digits[digit]);
        // A key's shortcut is its own translated caption, so typing that digit on a keyboard
        // clicks the key.
        digitButtons[digit]->setShortcut(QKeySequence(digits[digit]));
    }
    pushButton11->setText(tr("OK"));
    pushButton11->setShortcut(QKeySequence(tr("Return")));
    pushButton12->setText(tr("CLR"));
    // An empty sequence leaves CLR with no shortcut.
    pushButton12->setShortcut(QKeySequence());
    logoLable->setText(QString());
    textLabel1->setText(QString());
}

QString DigitKeypad::value()
{
    return lineEdit1->text();
}

void DigitKeypad::clearEntry()
{
    lineEdit1->clear();
}

void DigitKeypad::appendDigit(int digit)
{
    // u'0' + digit gives the digit's character, e.g. 7 gives '7'; it is always appended at the
    // end, wherever the cursor is.
    lineEdit1->setText(lineEdit1->text() + QChar(u'0' + digit));
}

void DigitKeypad::num1()
{
    appendDigit(1);
}

void DigitKeypad::num2()
{
    appendDigit(2);
}

void DigitKeypad::num3()
{
    appendDigit(3);
}

void DigitKeypad::num4()
{
    appendDigit(4);
}

void DigitKeypad::num5()
{
    appendDigit(5);
}

void DigitKeypad::num6()
{
    appendDigit(6);
}

void DigitKeypad::num7()
{
    appendDigit(7);
}

void DigitKeypad::num8()
{
    appendDigit(8);
}

void DigitKeypad::num9()
{
    appendDigit(9);
}

void DigitKeypad::num0()
{
    appendDigit(0);
}
