/*
 * Amount keypad built on DigitKeypad, with an extra pushButton13 in row 4 between digitButtons[0]
 * and pushButton11 that appends the user's decimal separator. setMode picks the picture and
 * caption for a tender kind from a fixed table. languageChange retranslates the keys and relabels
 * the separator button.
 */
#include "core/widgets/PadEntry.h"

#include "core/base/Globals.h"
#include "core/widgets/KeypadParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

PadEntry::PadEntry(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : DigitKeypad(parent, name, QStringLiteral("PadEntry"), flags)
{
    Q_UNUSED(modal); // the keypad is always modal
    PadEntryLayout = buildKeys(QStringLiteral("PadEntryLayout"));
    // The amount is shown aligned to the right.
    lineEdit1->setAlignment(Qt::AlignRight);
    PadEntryLayout->addWidget(digitButtons[0], 4, 0);
    pushButton13 = KeypadParts::makeButton(this, QStringLiteral("pushButton13"), keyFont());
    pushButton13->setAutoDefault(true);
    PadEntryLayout->addWidget(pushButton13, 4, 1);
    PadEntryLayout->addWidget(pushButton11, 4, 2);

    // Must follow the creation of pushButton13, since languageChange sets that button's text.
    languageChange();
    resize(QSize(262, 400).expandedTo(minimumSizeHint()));

    // dot appends the separator, so the button adds it at most once per amount.
    connect(pushButton13, &QPushButton::clicked, this, &PadEntry::dot);
    setTabOrder(pushButton12, pushButton13);
}

PadEntry::~PadEntry() = default;

void PadEntry::setMode(int mode)
{
    struct Row
    {
        const char* picture;
        const char* caption;
    };
    // QT_TR_NOOP only marks the captions for translation; tr translates them when a mode is
    // chosen, in the language then in use.
    static const Row rows[] = {
        {":/keypads/cash.png", QT_TR_NOOP("Cash Amount")},
        {":/keypads/card.png", QT_TR_NOOP("C/Card Amount")},
        {":/keypads/cheque.png", QT_TR_NOOP("Cheque Amount")},
        {":/keypads/eft.png", QT_TR_NOOP("Eft Amount")},
        {":/keypads/coupon.png", QT_TR_NOOP("Coupon Amount")},
        {":/keypads/tip.png", QT_TR_NOOP("Tip Amount")},
    };
    // Modes 0 to 4 index their own row and every other value falls to row 5, the tip. For example,
    // mode 3 shows the EFT picture, while mode 9 or -1 shows the tip.
    const Row& row = rows[mode >= 0 && mode <= 4 ? mode : 5];
    logoLable->setPixmap(QPixmap(QString::fromLatin1(row.picture)));
    textLabel1->setText(tr(row.caption));
}

void PadEntry::languageChange()
{
    retranslateKeys();
    pushButton13->setText(decimalSeparator());
    // Clears any shortcut, so the button has no key shortcut after its text is set.
    pushButton13->setShortcut(QKeySequence());
}

// The amount goes to fields that are read in the user's locale, so the
// point button writes that locale's separator (a comma where amounts are
// written 12,50).
QString PadEntry::decimalSeparator() const
{
    return tillLocale().decimalPoint();
}

void PadEntry::dot()
{
    const QString separator = decimalSeparator();
    const QString text = lineEdit1->text();
    // A second press does nothing: with "12,5" in a comma locale the text already holds the
    // separator.
    if (text.contains(separator))
        return;
    // Always appends at the end of the text, wherever the cursor stands.
    lineEdit1->setText(text + separator);
}
