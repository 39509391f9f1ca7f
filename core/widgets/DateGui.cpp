/*
 * Builds the widgets of a date selection dialog: minus and plus year buttons and a date edit at
 * the top, twelve month buttons in a titled box, and a bold OK button below. The constructor wires
 * the clicks and date edits to virtual slots that do nothing here, so a subclass that overrides
 * them gives the dialog its behaviour. languageChange() sets every visible text.
 */
#include "core/widgets/DateGui.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

DateGui::DateGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("DateGui"));
    setModal(modal);

    auto* dialogLayout = new QVBoxLayout(this);
    dialogLayout->setContentsMargins(11, 11, 11, 11);
    dialogLayout->setSpacing(6);

    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(6);
    // toolButton2 is the minus button and sits to the left of toolButton1, the plus button.
    toolButton2 = new QToolButton(this);
    toolButton2->setObjectName(QStringLiteral("toolButton2"));
    toolButton1 = new QToolButton(this);
    toolButton1->setObjectName(QStringLiteral("toolButton1"));
    dateEdit1 = new QDateEdit(this);
    dateEdit1->setObjectName(QStringLiteral("dateEdit1"));
    topRow->addWidget(toolButton2);
    topRow->addWidget(toolButton1);
    topRow->addStretch();
    topRow->addWidget(dateEdit1);
    dialogLayout->addLayout(topRow);

    buttonGroup1 = new QGroupBox(this);
    buttonGroup1->setObjectName(QStringLiteral("buttonGroup1"));
    auto* monthGrid = new QGridLayout(buttonGroup1);
    monthGrid->setSpacing(6);
    // The group is not a widget; it only numbers the month buttons for idClicked.
    monthGroup = new QButtonGroup(buttonGroup1);
    for (int month = 0; month < 12; ++month) {
        auto* button = new QToolButton(buttonGroup1);
        button->setObjectName(QStringLiteral("Button%1").arg(month + 1));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Four rows of three: month 7 (Aug.) goes to row 2, column 1.
        monthGrid->addWidget(button, month / 3, month % 3);
        // The id is the month counted from 0, which is what monthSelect() receives.
        monthGroup->addButton(button, month);
        monthButtons[month] = button;
    }
    dialogLayout->addWidget(buttonGroup1);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->setSpacing(6);
    pushButton15 = new QPushButton(this);
    pushButton15->setObjectName(QStringLiteral("pushButton15"));
    QFont boldFont = pushButton15->font();
    boldFont.setWeight(QFont::Bold);
    pushButton15->setFont(boldFont);
    bottomRow->addWidget(pushButton15);
    bottomRow->addStretch();
    dialogLayout->addLayout(bottomRow);

    languageChange();
    resize(QSize(267, 197).expandedTo(minimumSizeHint()));

    // These pointers name virtual functions, so a click reaches the subclass's override.
    connect(toolButton1, &QToolButton::clicked, this, &DateGui::incYear);
    connect(toolButton2, &QToolButton::clicked, this, &DateGui::decYear);
    connect(monthGroup, &QButtonGroup::idClicked, this, &DateGui::monthSelect);
    // OK is the only button and always accepts; Escape still rejects, as in any QDialog.
    connect(pushButton15, &QPushButton::clicked, this, &DateGui::accept);
    connect(dateEdit1, &QDateEdit::dateChanged, this, &DateGui::dateChanged);
}

DateGui::~DateGui() = default;

void DateGui::languageChange()
{
    setWindowTitle(tr("Date Selection"));
    toolButton2->setText(tr("-"));
    toolButton1->setText(tr("+"));
    // A placeholder that DateDialog::refresh() overwrites with the held year and month.
    buttonGroup1->setTitle(tr("buttonGroup1"));
    const std::array<QString, 12> months = {tr("Jan."), tr("Feb."), tr("March"), tr("April"),
                                            tr("May"),  tr("June"), tr("July"),  tr("Aug."),
                                            tr("Sep."), tr("Oct."), tr("Nov."),  tr("Dec.")};
    // The array order matches the button ids, so button 0 shows "Jan.".
    for (int month = 0; month < 12; ++month)
        monthButtons[month]->setText(months[month]);
    pushButton15->setText(tr("OK"));
}

// The four slots do nothing here; DateDialog overrides them.
void DateGui::incYear() {}

void DateGui::decYear() {}

void DateGui::monthSelect(int) {}

void DateGui::dateChanged(const QDate&) {}
