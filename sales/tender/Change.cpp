/*
 * Builds the cash-tendered dialog by hand: an amount field with a money validator, up to six
 * bank-note buttons whose pictures and values come from settings, and Process and Cancel buttons.
 * Each note button adds its configured value to the amount. Process or Return accepts the dialog,
 * and Cancel writes -1 and rejects it. getAmount() runs a fresh dialog modally and reads the field
 * only when it was accepted.
 */
#include "sales/tender/Change.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/base/TillPalettes.h"
#include "core/widgets/MoneyValidator.h"
#include "till/Utility.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>

Change::Change(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("Change"));
    setModal(modal);

    // Grid rows: 0 holds the label and amount field, 1 the note buttons between two spacers, 2 a
    // rule, and 3 Cancel at the left and Process at the right.
    ChangeLayout = new QGridLayout(this);
    ChangeLayout->setObjectName(QStringLiteral("ChangeLayout"));
    ChangeLayout->setContentsMargins(11, 11, 11, 11);
    ChangeLayout->setSpacing(6);

    // Created in the keyboard focus order.
    QPushButton** const notes[] = {&pushButton1, &pushButton2, &pushButton3,
                                   &pushButton4, &pushButton5, &pushButton6};
    layout13 = new QHBoxLayout;
    layout13->setObjectName(QStringLiteral("layout13"));
    layout13->setContentsMargins(0, 0, 0, 0);
    layout13->setSpacing(6);
    layout13->addItem(new QSpacerItem(31, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The array holds the addresses of the member pointers, so the loop assigns pushButton1 to
    // pushButton6 in order; i = 0 gives the object name "pushButton1".
    for (int i = 0; i < 6; ++i) {
        *notes[i] = new QPushButton(this);
        (*notes[i])->setObjectName(QStringLiteral("pushButton%1").arg(i + 1));
        layout13->addWidget(*notes[i]);
    }
    layout13->addItem(new QSpacerItem(31, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));

    line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("line1"));
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);

    CashAmountEdit = new QLineEdit(this);
    CashAmountEdit->setObjectName(QStringLiteral("CashAmountEdit"));
    QFont amountFont(QStringLiteral("Luxi Mono"), 28);
    amountFont.setStyleHint(QFont::Monospace);
    CashAmountEdit->setFont(amountFont);
    CashAmountEdit->setAlignment(Qt::AlignRight);

    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    textLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    pushButton7 = new QPushButton(this);
    pushButton7->setObjectName(QStringLiteral("pushButton7"));
    QFont bold = pushButton7->font();
    bold.setWeight(QFont::Bold);
    pushButton7->setFont(bold);
    pushButton8 = new QPushButton(this);
    pushButton8->setObjectName(QStringLiteral("pushButton8"));

    ChangeLayout->addItem(new QSpacerItem(5, 26, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 0, 1, 2);
    ChangeLayout->addWidget(textLabel1, 0, 2);
    ChangeLayout->addWidget(CashAmountEdit, 0, 3, 1, 2);
    ChangeLayout->addLayout(layout13, 1, 0, 1, 5);
    ChangeLayout->addWidget(line1, 2, 0, 1, 5);
    ChangeLayout->addWidget(pushButton8, 3, 0);
    ChangeLayout->addItem(new QSpacerItem(350, 16, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 1, 1, 3);
    ChangeLayout->addWidget(pushButton7, 3, 4);

    // Runs before the resize so the size hint includes the label and button texts; the 543x144
    // start is expanded to at least that hint.
    languageChange();
    resize(QSize(543, 144).expandedTo(minimumSizeHint()));

    connect(pushButton1, &QPushButton::clicked, this, &Change::fastCash1);
    connect(pushButton2, &QPushButton::clicked, this, &Change::fastCash2);
    connect(pushButton3, &QPushButton::clicked, this, &Change::fastCash3);
    connect(pushButton4, &QPushButton::clicked, this, &Change::fastCash4);
    connect(pushButton5, &QPushButton::clicked, this, &Change::fastCash5);
    connect(pushButton6, &QPushButton::clicked, this, &Change::fastCash6);
    connect(pushButton7, &QPushButton::clicked, this, &Change::accept);
    connect(CashAmountEdit, &QLineEdit::returnPressed, this, &Change::accept);
    connect(pushButton8, &QPushButton::clicked, this, &Change::cancel);
    init();
}

Change::~Change() = default;

void Change::init()
{
    CashAmountEdit->setValidator(new MoneyValidator(this));
    pushButton7->setPalette(TillPalettes::current().paleGreen);
    pushButton8->setPalette(TillPalettes::current().red);
    for (int note = 1; note <= 6; ++note) {
        QPushButton* button = noteButton(note);
        const QString logo = settings->text(SettingsKeys::bankNoteLogo(note));
        // A note with no logo setting is hidden, so only configured notes show, and its value
        // setting is never read because its button cannot be clicked.
        if (logo.isEmpty()) {
            button->hide();
            continue;
        }
        const QPixmap picture(logo);
        button->setFixedSize(picture.size());
        button->setIcon(picture);
        button->setIconSize(picture.size());
    }
}

void Change::languageChange()
{
    setWindowTitle(tr("Brovanel"));
    for (int note = 1; note <= 6; ++note)
        noteButton(note)->setText(QString());
    // The field starts at 0.00 whenever the texts are set, which is the base the note buttons add
    // to.
    CashAmountEdit->setText(tr("0.00"));
    textLabel1->setText(tr("Change for"));
    pushButton7->setText(tr("F8 Process"));
    pushButton8->setText(tr("Cancel"));
}

QPushButton* Change::noteButton(int note) const
{
    QPushButton* const buttons[] = {pushButton1, pushButton2, pushButton3,
                                    pushButton4, pushButton5, pushButton6};
    // note must be 1 to 6; note 1 maps to pushButton1 at index 0.
    return buttons[note - 1];
}

void Change::addBankNote(int note)
{
    const double value = settings->decimal(SettingsKeys::bankNoteValue(note));
    // Reads the typed amount, adds the note's configured value and writes the total back with two
    // decimals, e.g. 10.00 plus a 50 note gives 60.00; focus returns to the field so Return then
    // accepts.
    CashAmountEdit->setText(utility->formatNumber(utility->toDouble(CashAmountEdit->text()) + value, 2));
    CashAmountEdit->setFocus();
}

void Change::fastCash1()
{
    addBankNote(1);
}

void Change::fastCash2()
{
    addBankNote(2);
}

void Change::fastCash3()
{
    addBankNote(3);
}

void Change::fastCash4()
{
    addBankNote(4);
}

void Change::fastCash5()
{
    addBankNote(5);
}

void Change::fastCash6()
{
    addBankNote(6);
}

void Change::cancel()
{
    // Writes -1 into the field before rejecting, the same value getAmount returns for any cancel.
    CashAmountEdit->setText(QStringLiteral("-1"));
    reject();
}

double Change::getAmount()
{
    // A dialog without a parent, on the stack; its field is read after exec returns and before the
    // dialog is destroyed.
    Change dialog;
    // Escape and the window's close button cancel as the Cancel button does.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Only an accepted dialog's text is parsed; Escape and the close button reject without calling
    // cancel, so the -1.0 comes from here and not from the field.
    return accepted ? utility->toDouble(dialog.CashAmountEdit->text()) : -1.0;
}
