// The four pages of the preferences form, widget by widget. Captions and
// tool tips are set by languageChange() (PrefsGui.cpp).

#include "prefs/PrefsGui.h"

#include "core/widgets/FormParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using FP = FormParts;

namespace {

// The widest texts the site row and the users' rows hold.
constexpr int SiteTextLength = 255;
// Caps Tax1Name, Tax2Name and the three tier name fields; the tax rate and markup fields have no
// limit.
constexpr int SiteNameLength = 25; // tax and price-tier names
// These two limits cap LineEdit30 and LineEdit31 in the users' group.
constexpr int UserInitialsLength = 10;
constexpr int UserCodeLength = 10;

// Creates a group box as a child of parent and passes it through FP::named with name; the caller
// then gives it a layout and places it in a page grid.
QGroupBox* group(QWidget* parent, const char* name)
{
    return FP::named(new QGroupBox(parent), name);
}

// A group laying its widgets out top to bottom, aligned to the top.
QVBoxLayout* columnOf(QGroupBox* box, int margin = 4, int spacing = 4)
{
    // Passing box to the constructor installs the layout on the box, so each group takes at most
    // one of columnOf, gridOf or rowOf.
    auto* layout = new QVBoxLayout(box);
    FP::setGaps(layout, margin, spacing);
    // AlignTop keeps the widgets packed at the top when the group is taller than its contents,
    // instead of spreading them down its height.
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

// The grid form of columnOf; the printer roles, the mail group and the logo pass 2 and 2 for
// tighter gaps than the default 4.
QGridLayout* gridOf(QGroupBox* box, int margin = 4, int spacing = 4)
{
    auto* layout = new QGridLayout(box);
    FP::setGaps(layout, margin, spacing);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

// The row form, used for the commission line, the report and preview sizes, the serial devices and
// the payment groups.
QHBoxLayout* rowOf(QGroupBox* box, int margin = 4, int spacing = 4)
{
    auto* layout = new QHBoxLayout(box);
    FP::setGaps(layout, margin, spacing);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

// setMaxLength caps both typed and programmatically set text, so a longer string passed to setText
// is truncated; for example, ALINE1 keeps at most its first 255 characters.
QLineEdit* textField(QWidget* parent, const char* name, int maxLength)
{
    auto* field = FP::named(new QLineEdit(parent), name);
    field->setMaxLength(maxLength);
    return field;
}

// Used for the three user buttons in GroupBox10 and for pushButton17.
QPushButton* boldButton(QWidget* parent, const char* name)
{
    auto* button = FP::named(new QPushButton(parent), name);
    FP::setBold(button);
    return button;
}

// The range is set before the value so the value is clamped to the new range and not to the
// default 0 to 99. Set the other way round, spinBox4_2's 652 would first become 99 and then stay
// there.
QSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int maximum, int value)
{
    auto* box = FP::named(new QSpinBox(parent), name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

// A check box of the permissions group, in the group's grid and its buttons.
QCheckBox* permission(QGroupBox* box, QButtonGroup* buttons, QGridLayout* grid, const char* name, int row,
                      int column, int rowSpan = 1)
{
    // The check box's parent is the group box; the button group only gathers it and gives it an
    // automatic negative id because no id is passed.
    auto* check = FP::named(new QCheckBox(box), name);
    buttons->addButton(check);
    // rowSpan is 2 only for checkBox38 and checkBox36, which keeps the two columns ending on the
    // same row.
    grid->addWidget(check, row, column, rowSpan, 1);
    return check;
}

// The widgets of one printer role: "Printer", its read-only name and the
// set-up button; "Mode", four exclusive radios and, but for the mail role,
// "Preview". Each goes to its member of the form under its object name.
template <typename Widget> struct Place
{
    // A pointer to a PrefsGui data member, so one table row can name which field of the form
    // receives the new widget; make() writes through it.
    Widget* PrefsGui::*member;
    const char* name;
};

// One row of the roles table in buildPrintersPage; buildRole turns it into a group box and fills
// the named members.
struct Role
{
    Place<QGroupBox> group;
    // Names the member that receives the role's QButtonGroup; buildRole creates that group itself.
    QButtonGroup* PrefsGui::*modes;
    Place<QLabel> printerLabel;
    Place<QLineEdit> field;
    Place<QPushButton> setup;
    Place<QLabel> modeLabel;
    // Listed in button-id order: radios[i] is added to the group with id i.
    Place<QRadioButton> radios[4];
    Place<QCheckBox> preview; // no member: no preview box
    // The index, 0 to 3, of the radio that starts checked. A value outside that range leaves every
    // radio unchecked, because the comparison in buildRole never matches.
    int checkedRadio;
};

template <typename Widget, typename... Args>
Widget* make(PrefsGui& form, const Place<Widget>& place, Args... args)
{
    // Constructs Widget from args, passes it through FP::named with the place's name and stores it
    // in the member the place points to. The value of the assignment, the new pointer, is returned
    // so the caller can keep configuring it.
    return form.*place.member = FP::named(new Widget(args...), place.name);
}

// Lays out row 0 as caption, read-only printer field and set-up button, and row 1 as mode caption,
// the four radios and the optional preview box. Column 1 stretches so the field and the radios
// take the spare width.
QGroupBox* buildRole(PrefsGui& form, QWidget* parent, const Role& role)
{
    // Only the group box takes the page as parent; every other widget of the role is a child of
    // box.
    QGroupBox* box = make(form, role.group, parent);
    QGridLayout* grid = gridOf(box, 2, 2);
    // The button group is a child of box, so it is destroyed along with it; exclusivity leaves at
    // most one of the four radios checked.
    auto* modes = form.*role.modes = new QButtonGroup(box);
    modes->setExclusive(true);

    QLabel* printerLabel = make(form, role.printerLabel, box);
    printerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLineEdit* field = make(form, role.field, box);
    // Read-only and without focus, the field cannot be typed into, but setText from code still
    // changes it.
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    FP::setColour(field, QPalette::Base, QColor(238, 238, 238));
    grid->addWidget(printerLabel, 0, 0);
    grid->addWidget(field, 0, 1);
    grid->addWidget(make(form, role.setup, box), 0, 2);

    QLabel* modeLabel = make(form, role.modeLabel, box);
    modeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Created without a parent; grid->addLayout below takes ownership of it.
    auto* radios = new QHBoxLayout;
    FP::setGaps(radios, 0, 4);
    for (int i = 0; i < 4; ++i) {
        QRadioButton* radio = make(form, role.radios[i], box);
        modes->addButton(radio, i);
        radios->addWidget(radio);
        // Each radio gets an explicit state, so exactly the one at checkedRadio starts checked
        // when that index is within 0 to 3.
        radio->setChecked(i == role.checkedRadio);
    }
    grid->addWidget(modeLabel, 1, 0);
    grid->addLayout(radios, 1, 1);
    // The mail role passes a null member, which skips the preview box and leaves column 2 of its
    // second row empty.
    if (role.preview.member) {
        QCheckBox* preview = make(form, role.preview, box);
        preview->setChecked(true);
        grid->addWidget(preview, 1, 2);
    }
    // Column 1 absorbs the extra width, so the captions and the set-up button keep their natural
    // size.
    grid->setColumnStretch(1, 1);
    return box;
}

// One slip-code page: the six attribute codes in pairs, then one row each
// for the rest. `fields` in the order of the page's rows.
struct SlipPage
{
    QWidget* page;
    QLineEdit* fields[11];
    QComboBox* bitImage;
    QList<QLabel*> captions;
};

// Rows 0 to 2 hold caption, field, caption, field in columns 0 to 3 for fields 0 to 5. Rows 3 to 7
// hold a caption and a field spanning columns 1 to 3 for fields 6 to 10. Row 8 holds the bit-image
// combo, and row 9 stretches to keep the rows at the top.
SlipPage buildSlipPage(QWidget* parent, const char* pageName, const char* const fieldNames[11],
                       const char* bitImageName)
{
    // Value-initialised, so every pointer in fields starts null before the loops fill them.
    SlipPage slip{};
    slip.page = FP::named(new QWidget(parent), pageName);
    auto* grid = new QGridLayout(slip.page);
    FP::setGaps(grid, 4, 4);
    // Each call creates one caption label, appends it to captions and returns it with its grid
    // cell; the captions list therefore follows the grid order.
    const auto caption = [&slip](int row, int column) {
        auto* label = new QLabel(slip.page);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText); // "&lt;/b&gt;" shows as the tag
        slip.captions << label;
        return std::pair{label, std::pair{row, column}};
    };
    int field = 0;
    // The field index follows row and column as row * 2 + column / 2; for example, row 2, column 2
    // gives field 5, the last of the paired codes.
    for (int row = 0; row < 3; ++row) {
        for (int column : {0, 2}) {
            auto [label, place] = caption(row, column);
            grid->addWidget(label, place.first, place.second);
            slip.fields[field] = FP::named(new QLineEdit(slip.page), fieldNames[field]);
            grid->addWidget(slip.fields[field], row, column + 1);
            ++field;
        }
    }
    // Continues the same counter, so rows 3 to 7 receive fields 6 to 10, each spanning columns 1
    // to 3.
    for (int row = 3; row < 8; ++row) {
        auto [label, place] = caption(row, 0);
        grid->addWidget(label, place.first, place.second);
        slip.fields[field] = FP::named(new QLineEdit(slip.page), fieldNames[field]);
        grid->addWidget(slip.fields[field], row, 1, 1, 3);
        ++field;
    }
    // The twelfth caption goes to row 8, beside the bit-image combo.
    auto [label, place] = caption(8, 0);
    grid->addWidget(label, place.first, place.second);
    slip.bitImage = FP::named(new QComboBox(slip.page), bitImageName);
    grid->addWidget(slip.bitImage, 8, 1, 1, 3);
    // Row 9 has nothing in it; its stretch takes the spare height of the page.
    grid->setRowStretch(9, 1);
    return slip;
}

} // namespace

// ---------------------------------------------------------------------------
// "&SysInfo": the site row's texts, taxes, price tiers and the language

void PrefsGui::buildSitePage()
{
    // Created without a parent, like the other page widgets.
    tab = FP::named(new QWidget, "tab");
    tabLayout = new QGridLayout(tab);
    tabLayout->setObjectName(QStringLiteral("tabLayout"));
    FP::setGaps(tabLayout, 4, 4);

    // groupBox20 holds ALINE1 only; it takes row 0 of column 0 at the end of this method.
    groupBox20 = group(tab, "groupBox20");
    ALINE1 = textField(groupBox20, "ALINE1", SiteTextLength);
    columnOf(groupBox20)->addWidget(ALINE1);

    GroupBox5 = group(tab, "GroupBox5");
    QSizePolicy addressPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    addressPolicy.setHorizontalStretch(1);
    GroupBox5->setSizePolicy(addressPolicy);
    QVBoxLayout* address = columnOf(GroupBox5);
    // The pointers to ALINE2 to ALINE7 and the name table run in the same order, so index i fills
    // ALINE(i + 2) under the matching name.
    QLineEdit** lines[] = {&ALINE2, &ALINE3, &ALINE4, &ALINE5, &ALINE6, &ALINE7};
    const char* lineNames[] = {"ALINE2", "ALINE3", "ALINE4", "ALINE5", "ALINE6", "ALINE7"};
    for (int i = 0; i < 6; ++i) {
        *lines[i] = textField(GroupBox5, lineNames[i], SiteTextLength);
        address->addWidget(*lines[i]);
    }

    GroupBox7 = group(tab, "GroupBox7");
    RecFooter = textField(GroupBox7, "RecFooter", SiteTextLength);
    columnOf(GroupBox7)->addWidget(RecFooter);

    GroupBox8 = group(tab, "GroupBox8");
    InvFooter1 = textField(GroupBox8, "InvFooter1", SiteTextLength);
    InvFooter2 = textField(GroupBox8, "InvFooter2", SiteTextLength);
    QVBoxLayout* invoice = columnOf(GroupBox8);
    invoice->addWidget(InvFooter1);
    invoice->addWidget(InvFooter2);

    GroupBox9 = group(tab, "GroupBox9");
    StatementFooter1 = textField(GroupBox9, "StatementFooter1", SiteTextLength);
    StatementFooter2 = textField(GroupBox9, "StatementFooter2", SiteTextLength);
    StatementFooter3 = textField(GroupBox9, "StatementFooter3", SiteTextLength);
    QVBoxLayout* statement = columnOf(GroupBox9);
    statement->addWidget(StatementFooter1);
    statement->addWidget(StatementFooter2);
    statement->addWidget(StatementFooter3);

    groupBox14 = group(tab, "groupBox14");
    HandOverFooter = textField(groupBox14, "HandOverFooter", SiteTextLength);
    columnOf(groupBox14)->addWidget(HandOverFooter);

    int row = 0;
    // Rows 0 to 5 of column 0, in the order listed.
    for (QGroupBox* box : {groupBox20, GroupBox5, GroupBox7, GroupBox8, GroupBox9, groupBox14})
        tabLayout->addWidget(box, row++, 0);

    // Created without a parent and placed in tabLayout at the end of this method.
    layout10 = FP::layout<QVBoxLayout>("layout10", 0, 4);
    groupBox18_3 = group(tab, "groupBox18_3");
    LangComboBox = FP::named(new QComboBox(groupBox18_3), "LangComboBox");
    columnOf(groupBox18_3)->addWidget(LangComboBox);
    layout10->addWidget(groupBox18_3);

    GroupBox6 = group(tab, "GroupBox6");
    QGridLayout* tax = gridOf(GroupBox6);
    textLabel1_11 = FP::rightLabel(GroupBox6, "textLabel1_11");
    TaxMode = FP::named(new QComboBox(GroupBox6), "TaxMode");
    TextLabel1 = FP::rightLabel(GroupBox6, "TextLabel1");
    TextLabel1->setWordWrap(true);
    Tax1 = FP::named(new QLineEdit(GroupBox6), "Tax1");
    TextLabel2 = FP::rightLabel(GroupBox6, "TextLabel2");
    TextLabel2->setWordWrap(true);
    Tax1Name = textField(GroupBox6, "Tax1Name", SiteNameLength);
    textLabel1 = FP::rightLabel(GroupBox6, "textLabel1");
    Tax2 = FP::named(new QLineEdit(GroupBox6), "Tax2");
    textLabel2 = FP::rightLabel(GroupBox6, "textLabel2");
    Tax2Name = textField(GroupBox6, "Tax2Name", SiteNameLength);
    // The width cap keeps the short tax fields from stretching across the right column.
    for (QLineEdit* field : {Tax1, Tax1Name, Tax2, Tax2Name})
        field->setMaximumWidth(100);
    tax->addWidget(textLabel1_11, 0, 0);
    tax->addWidget(TaxMode, 0, 1);
    tax->addWidget(TextLabel1, 1, 0);
    tax->addWidget(Tax1, 1, 1);
    tax->addWidget(TextLabel2, 2, 0);
    tax->addWidget(Tax1Name, 2, 1);
    // The expanding spacer on row 3 separates the first tax's rows from the second's and absorbs
    // extra height.
    tax->addItem(new QSpacerItem(16, 8, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    tax->addWidget(textLabel1, 4, 0);
    tax->addWidget(Tax2, 4, 1);
    tax->addWidget(textLabel2, 5, 0);
    tax->addWidget(Tax2Name, 5, 1);
    layout10->addWidget(GroupBox6);

    groupBox21 = group(tab, "groupBox21");
    QVBoxLayout* tiers = columnOf(groupBox21);
    // Each field pairs an address of one of this form's member pointers with the object name to
    // give the widget stored there.
    struct Tier
    {
        QGroupBox** box;
        const char* boxName;
        QLabel** nameLabel;
        const char* nameLabelName;
        QLineEdit** name;
        const char* nameName;
        QLabel** markupLabel;
        const char* markupLabelName;
        QLineEdit** markup;
        const char* markupName;
    };
    const Tier tierRows[] = {
        {&groupBox22, "groupBox22", &textLabel1_15, "textLabel1_15", &lineEdit55, "lineEdit55", &textLabel2_8,
         "textLabel2_8", &lineEdit56, "lineEdit56"},
        {&groupBox22_2, "groupBox22_2", &textLabel1_15_2, "textLabel1_15_2", &lineEdit57, "lineEdit57",
         &textLabel2_8_2, "textLabel2_8_2", &lineEdit58, "lineEdit58"},
        {&groupBox22_3, "groupBox22_3", &textLabel1_15_3, "textLabel1_15_3", &lineEdit59, "lineEdit59",
         &textLabel2_8_3, "textLabel2_8_3", &lineEdit60, "lineEdit60"},
    };
    // Builds the three tiers in table order, each as its own group stacked in groupBox21.
    for (const Tier& tier : tierRows) {
        QGroupBox* box = *tier.box = group(groupBox21, tier.boxName);
        QGridLayout* grid = gridOf(box);
        *tier.nameLabel = FP::rightLabel(box, tier.nameLabelName);
        *tier.name = textField(box, tier.nameName, SiteNameLength);
        *tier.markupLabel = FP::rightLabel(box, tier.markupLabelName);
        *tier.markup = FP::named(new QLineEdit(box), tier.markupName);
        (*tier.markup)->setAlignment(Qt::AlignRight);
        // The name sits on row 0 and the right-aligned field on row 1, each after its caption.
        grid->addWidget(*tier.nameLabel, 0, 0);
        grid->addWidget(*tier.name, 0, 1);
        grid->addWidget(*tier.markupLabel, 1, 0);
        grid->addWidget(*tier.markup, 1, 1);
        tiers->addWidget(box);
    }
    layout10->addWidget(groupBox21);
    // The stretch under the tiers keeps the three groups at the top of the column.
    layout10->addStretch(1);
    // Spans rows 0 to 5, matching the six groups in column 0.
    tabLayout->addLayout(layout10, 0, 1, 6, 1);
}

// ---------------------------------------------------------------------------
// "&Personnel": the users, their codes, commission, cash account, style and
// permissions

void PrefsGui::buildPersonnelPage()
{
    tab_2 = FP::named(new QWidget, "tab_2");
    tabLayout_2 = new QGridLayout(tab_2);
    tabLayout_2->setObjectName(QStringLiteral("tabLayout_2"));
    FP::setGaps(tabLayout_2, 2, 2);
    // One colour shared by GroupBox10 and GroupBox11.
    const QColor shade(206, 219, 239);

    GroupBox10 = group(tab_2, "GroupBox10");
    // Capped at 150 pixels, so the users' column stays narrow.
    GroupBox10->setMaximumWidth(150);
    FP::setColour(GroupBox10, QPalette::Window, shade);
    // Without auto-fill the Window colour in the palette is not painted, and the group would show
    // its parent's background.
    GroupBox10->setAutoFillBackground(true);
    QVBoxLayout* users = columnOf(GroupBox10);
    ListBox1 = FP::named(new QListWidget(GroupBox10), "ListBox1");
    QSizePolicy listPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    listPolicy.setVerticalStretch(1);
    ListBox1->setSizePolicy(listPolicy);
    // Stretch 1 gives the list all of the group's spare height, pushing the fields and buttons to
    // the bottom.
    users->addWidget(ListBox1, 1);
    // Created without a parent and added to the users' column after its four widgets are placed.
    Layout5 = FP::layout<QGridLayout>("Layout5", 0, 6);
    TextLabel3 = FP::rightLabel(GroupBox10, "TextLabel3");
    LineEdit30 = textField(GroupBox10, "LineEdit30", UserInitialsLength);
    TextLabel4 = FP::rightLabel(GroupBox10, "TextLabel4");
    LineEdit31 = textField(GroupBox10, "LineEdit31", UserCodeLength);
    FP::setColour(LineEdit31, QPalette::Text, QColor(149, 149, 149));
    Layout5->addWidget(TextLabel3, 0, 0);
    Layout5->addWidget(LineEdit30, 0, 1);
    Layout5->addWidget(TextLabel4, 1, 0);
    Layout5->addWidget(LineEdit31, 1, 1);
    users->addLayout(Layout5);
    PushButton14 = boldButton(GroupBox10, "PushButton14");
    PushButton15 = boldButton(GroupBox10, "PushButton15");
    PushButton16 = boldButton(GroupBox10, "PushButton16");
    users->addWidget(PushButton14);
    users->addWidget(PushButton15);
    users->addWidget(PushButton16);
    // Spans rows 0 to 4 of column 0.
    tabLayout_2->addWidget(GroupBox10, 0, 0, 5, 1);

    GroupBox11 = group(tab_2, "GroupBox11");
    FP::setColour(GroupBox11, QPalette::Window, shade);
    GroupBox11->setAutoFillBackground(true);
    QSizePolicy commissionPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    commissionPolicy.setHorizontalStretch(1);
    GroupBox11->setSizePolicy(commissionPolicy);
    QHBoxLayout* commission = rowOf(GroupBox11);
    LineEdit32 = FP::named(new QLineEdit(GroupBox11), "LineEdit32");
    LineEdit32->setMaximumWidth(100);
    TextLabel5 = FP::named(new QLabel(GroupBox11), "TextLabel5");
    TextLabel5->setAlignment(Qt::AlignVCenter);
    RadioButton1 = FP::named(new QRadioButton(GroupBox11), "RadioButton1");
    RadioButton2 = FP::named(new QRadioButton(GroupBox11), "RadioButton2");
    RadioButton1->setChecked(true);
    // The size policy with horizontal stretch shares the row's width between the two radios; both
    // stay disabled until something enables them.
    for (QRadioButton* basis : {RadioButton1, RadioButton2}) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHorizontalStretch(1);
        basis->setSizePolicy(policy);
        basis->setEnabled(false);
    }
    commission->addWidget(LineEdit32);
    commission->addWidget(TextLabel5);
    // Stretches separate the caption from the first radio and the two radios from each other.
    commission->addItem(FP::horizontalStretch());
    commission->addWidget(RadioButton1);
    commission->addItem(FP::horizontalStretch());
    commission->addWidget(RadioButton2);
    // Row 0, spanning columns 1 and 2.
    tabLayout_2->addWidget(GroupBox11, 0, 1, 1, 2);

    groupBox16 = group(tab_2, "groupBox16");
    CashAccComboBox = FP::named(new QComboBox(groupBox16), "CashAccComboBox");
    columnOf(groupBox16)->addWidget(CashAccComboBox);
    tabLayout_2->addWidget(groupBox16, 1, 1, 1, 2);

    groupBox17 = group(tab_2, "groupBox17");
    QVBoxLayout* style = columnOf(groupBox17);
    StyleComboBox = FP::named(new QComboBox(groupBox17), "StyleComboBox");
    checkBox34 = FP::named(new QCheckBox(groupBox17), "checkBox34");
    style->addWidget(StyleComboBox);
    style->addWidget(checkBox34);
    tabLayout_2->addWidget(groupBox17, 2, 1);
    pushButton17 = boldButton(tab_2, "pushButton17");
    FP::setColour(pushButton17, QPalette::ButtonText, Qt::black);
    tabLayout_2->addWidget(pushButton17, 3, 1);
    // The stretch on row 4 pushes the style group and pushButton17 up.
    tabLayout_2->addItem(FP::verticalStretch(), 4, 1);

    GroupB12 = group(tab_2, "GroupB12");
    GroupB12Buttons = new QButtonGroup(GroupB12);
    GroupB12Buttons->setObjectName(QStringLiteral("GroupB12Buttons"));
    // Not exclusive, so any number of boxes can be checked at once; the group serves to gather
    // clicks.
    GroupB12Buttons->setExclusive(false);
    QGridLayout* rights = gridOf(GroupB12, 4, 2);
    int row = 0;
    // Captures row by reference and moves it down by span after each box, so consecutive calls
    // fill column 0 from the top.
    const auto left = [&](const char* name, int span = 1) {
        QCheckBox* check = permission(GroupB12, GroupB12Buttons, rights, name, row, 0, span);
        row += span;
        return check;
    };
    CheckBox2 = left("CheckBox2");
    CheckBox3 = left("CheckBox3");
    CheckBox4 = left("CheckBox4");
    CheckBox5 = left("CheckBox5");
    checkBox29 = left("checkBox29");
    CheckBox6 = left("CheckBox6");
    checkBox32 = left("checkBox32");
    CheckBox9 = left("CheckBox9");
    CheckBox8 = left("CheckBox8");
    CheckBox10 = left("CheckBox10");
    CheckBox11 = left("CheckBox11");
    CheckBox22 = left("CheckBox22");
    checkBox33 = left("checkBox33");
    CheckBox27 = left("CheckBox27");
    CheckBox12 = left("CheckBox12");
    checkBox38 = left("checkBox38", 2);
    // Resetting row starts the right column at the top; the right lambda reads the same variable.
    row = 0;
    const auto right = [&](const char* name, int span = 1) {
        QCheckBox* check = permission(GroupB12, GroupB12Buttons, rights, name, row, 1, span);
        row += span;
        return check;
    };
    CheckBox13 = right("CheckBox13");
    CheckBox14 = right("CheckBox14");
    CheckBox15 = right("CheckBox15");
    CheckBox21 = right("CheckBox21");
    CheckBox16 = right("CheckBox16");
    CheckBox24 = right("CheckBox24");
    CheckBox25 = right("CheckBox25");
    CheckBox26 = right("CheckBox26");
    checkBox37 = right("checkBox37");
    CheckBox28 = right("CheckBox28");
    CheckBox29 = right("CheckBox29");
    CheckBox23 = right("CheckBox23");
    CheckBox7 = right("CheckBox7");
    checkBox35 = right("checkBox35");
    checkBox36 = right("checkBox36", 2);
    checkBox39 = right("checkBox39");
    // Row 2 of column 2, spanning rows 2 to 4 beside the style group, pushButton17 and the
    // stretch.
    tabLayout_2->addWidget(GroupB12, 2, 2, 3, 1);
}

// ---------------------------------------------------------------------------
// "Printers && &Email": the five printer roles, the logo, mail, page colours
// and the slip codes

void PrefsGui::buildPrintersPage()
{
    tab_3 = FP::named(new QWidget, "tab_3");
    tabLayout_3 = new QGridLayout(tab_3);
    tabLayout_3->setObjectName(QStringLiteral("tabLayout_3"));
    FP::setGaps(tabLayout_3, 2, 2);

    using G = PrefsGui;
    // Five roles: invoice, receipt, mail, label and kitchen; mail has no preview box, and label
    // and kitchen start with radio id 3 checked.
    const Role roles[] = {
        {{&G::InvoiceGroupBox, "InvoiceGroupBox"},
         &G::InvoiceModes,
         {&G::InvoicePrLabel, "InvoicePrLabel"},
         {&G::InvoicePr, "InvoicePr"},
         {&G::PushButton20_2, "PushButton20_2"},
         {&G::InvoiceModeLabel, "InvoiceModeLabel"},
         {{&G::radioButton3, "radioButton3"},
          {&G::radioButton4, "radioButton4"},
          {&G::radioButton5, "radioButton5"},
          {&G::radioButton27, "radioButton27"}},
         {&G::checkBox27, "checkBox27"},
         0},
        {{&G::GroupBox13, "GroupBox13"},
         &G::ReceiptModes,
         {&G::ReceiptPrLabel, "ReceiptPrLabel"},
         {&G::ReceiptPr, "ReceiptPr"},
         {&G::PushButton20, "PushButton20"},
         {&G::ReceiptModeLabel, "ReceiptModeLabel"},
         {{&G::radioButton6, "radioButton6"},
          {&G::radioButton7, "radioButton7"},
          {&G::radioButton8, "radioButton8"},
          {&G::radioButton28, "radioButton28"}},
         {&G::checkBox28, "checkBox28"},
         0},
        {{&G::GroupBox14, "GroupBox14"},
         &G::MailModes,
         {&G::MailPrLabel, "MailPrLabel"},
         {&G::MailPr, "MailPr"},
         {&G::PushButton21_2, "PushButton21_2"},
         {&G::MailModeLabel, "MailModeLabel"},
         {{&G::radioButton6_2, "radioButton6_2"},
          {&G::radioButton7_2, "radioButton7_2"},
          {&G::radioButton8_2, "radioButton8_2"},
          {&G::radioButton29, "radioButton29"}},
         {nullptr, nullptr},
         0},
        {{&G::GroupBox15, "GroupBox15"},
         &G::LabelModes,
         {&G::LabelPrLabel, "LabelPrLabel"},
         {&G::LabelPr, "LabelPr"},
         {&G::PushButton22, "PushButton22"},
         {&G::LabelModeLabel, "LabelModeLabel"},
         {{&G::radioButton21, "radioButton21"},
          {&G::radioButton7_2_2, "radioButton7_2_2"},
          {&G::radioButton8_2_2, "radioButton8_2_2"},
          {&G::radioButton29_2, "radioButton29_2"}},
         {&G::checkBox28_2, "checkBox28_2"},
         3},
        {{&G::GroupBox15_2, "GroupBox15_2"},
         &G::KitchenModes,
         {&G::KitchenPrLabel, "KitchenPrLabel"},
         {&G::KitchenPr, "KitchenPr"},
         {&G::PushButton22_2, "PushButton22_2"},
         {&G::KitchenModeLabel, "KitchenModeLabel"},
         {{&G::radioButton21_2, "radioButton21_2"},
          {&G::radioButton7_2_2_2, "radioButton7_2_2_2"},
          {&G::radioButton8_2_2_2, "radioButton8_2_2_2"},
          {&G::radioButton29_2_2, "radioButton29_2_2"}},
         {&G::checkBox28_2_2, "checkBox28_2_2"},
         3},
    };
    // The returned group box is not needed here, because make() has already stored every widget in
    // its member.
    for (const Role& role : roles)
        buildRole(*this, tab_3, role);

    groupBox15 = group(tab_3, "groupBox15");
    QGridLayout* mailGrid = gridOf(groupBox15, 2, 2);
    textLabel1_2 = FP::rightLabel(groupBox15, "textLabel1_2");
    SmtpServer = FP::named(new QLineEdit(groupBox15), "SmtpServer");
    textLabel2_2 = FP::rightLabel(groupBox15, "textLabel2_2");
    SmtpPort = spinBox(groupBox15, "SmtpPort", 1, 65535, 25);
    textLabel3 = FP::rightLabel(groupBox15, "textLabel3");
    EmailAddress = FP::named(new QLineEdit(groupBox15), "EmailAddress");
    mailGrid->addWidget(textLabel1_2, 0, 0);
    mailGrid->addWidget(SmtpServer, 0, 1);
    mailGrid->addWidget(textLabel2_2, 0, 2);
    mailGrid->addWidget(SmtpPort, 0, 3);
    mailGrid->addWidget(textLabel3, 1, 0);
    mailGrid->addWidget(EmailAddress, 1, 1, 1, 3);

    int row = 0;
    // The row order comes from this list and not from the roles table.
    for (QGroupBox* box : {InvoiceGroupBox, GroupBox13, GroupBox14, GroupBox15, GroupBox15_2, groupBox15})
        tabLayout_3->addWidget(box, row++, 0);

    GroupBox16 = group(tab_3, "GroupBox16");
    QGridLayout* logo = gridOf(GroupBox16, 2, 2);
    PixmapLabel1 = FP::named(new QLabel(GroupBox16), "PixmapLabel1");
    PixmapLabel1->setAlignment(Qt::AlignCenter);
    PixmapLabel1->setScaledContents(false);
    // The label keeps its own copy of the pixmap, so a later change to image0 does not reach it.
    PixmapLabel1->setPixmap(image0);
    PushButton23 = FP::named(new QPushButton(GroupBox16), "PushButton23");
    auto* browse = new QHBoxLayout;
    browse->addItem(FP::horizontalStretch());
    browse->addWidget(PushButton23);
    browse->addItem(FP::horizontalStretch());
    logo->addWidget(PixmapLabel1, 0, 0);
    logo->addLayout(browse, 1, 0);
    // Column 1, rows 0 and 1.
    tabLayout_3->addWidget(GroupBox16, 0, 1, 2, 1);

    // Must run before the next line, which places tabWidget3; before this call the pointer is
    // still null.
    buildSlipCodes();
    // Rows 2 to 5 of column 1.
    tabLayout_3->addWidget(tabWidget3, 2, 1, 4, 1);

    groupBox13 = group(tab_3, "groupBox13");
    QHBoxLayout* colours = rowOf(groupBox13, 2, 2);
    struct Swatch
    {
        QLabel** label;
        const char* labelName;
        QToolButton** button;
        const char* buttonName;
    };
    const Swatch swatches[] = {{&textLabel1_8_2, "textLabel1_8_2", &TextColor, "TextColor"},
                               {&textLabel2_3_2, "textLabel2_3_2", &RedBg, "RedBg"},
                               {&textLabel3_3_2, "textLabel3_3_2", &BlueBg, "BlueBg"},
                               {&textLabel4_2, "textLabel4_2", &DarkBlueBg, "DarkBlueBg"}};
    // Stretches go only between swatches, not before the first.
    bool first = true;
    for (const Swatch& swatch : swatches) {
        if (!first)
            colours->addItem(FP::horizontalStretch());
        first = false;
        *swatch.label = FP::named(new QLabel(groupBox13), swatch.labelName);
        *swatch.button = FP::named(new QToolButton(groupBox13), swatch.buttonName);
        (*swatch.button)->setMinimumWidth(56);
        (*swatch.button)->setAutoFillBackground(true);
        colours->addWidget(*swatch.label);
        colours->addWidget(*swatch.button);
    }
    // Row 6, spanning both columns.
    tabLayout_3->addWidget(groupBox13, 6, 0, 1, 2);
    // Row 5 takes the spare height.
    tabLayout_3->setRowStretch(5, 1);
}

void PrefsGui::buildSlipCodes()
{
    // A child of tab_3, so it is destroyed with the printers page.
    tabWidget3 = FP::named(new QTabWidget(tab_3), "tabWidget3");
    tabWidget3->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The order must match fields40 below, because the fields are copied by index: slip.fields[i]
    // carries slip40Names[i].
    const char* const slip40Names[11] = {"boldEdit_2",        "boldOffEdit_2",   "doubleEdit_2",
                                         "doubleOffEdit_2",   "empEdit_2",       "empOffEdit_2",
                                         "printerInitEdit_2", "endOfPageEdit_2", "lineEdit96",
                                         "lineEdit67",        "lineEdit68"};
    // tab_4 is the 40-column page.
    SlipPage slip40 = buildSlipPage(tabWidget3, "tab_4", slip40Names, "comboBox9");
    tab_4 = slip40.page;
    QLineEdit** fields40[11] = {&boldEdit_2, &boldOffEdit_2, &doubleEdit_2,      &doubleOffEdit_2,
                                &empEdit_2,  &empOffEdit_2,  &printerInitEdit_2, &endOfPageEdit_2,
                                &lineEdit96, &lineEdit67,    &lineEdit68};
    // Copies each field into its named member so the form's pointers refer to the widgets
    // buildSlipPage made.
    for (int i = 0; i < 11; ++i)
        *fields40[i] = slip40.fields[i];
    comboBox9 = slip40.bitImage;
    // Entry 0 holds the 40-column captions.
    m_slipCaptions[0] = slip40.captions;

    const char* const slip80Names[11] = {"boldEdit",   "boldOffEdit", "doubleEdit",      "doubleOffEdit",
                                         "empEdit",    "empOffEdit",  "printerInitEdit", "endOfPageEdit",
                                         "lineEdit97", "lineEdit69",  "lineEdit70"};
    // tab_5 is the 80-column page, built from the same layout under different names.
    SlipPage slip80 = buildSlipPage(tabWidget3, "tab_5", slip80Names, "comboBox10");
    tab_5 = slip80.page;
    QLineEdit** fields80[11] = {&boldEdit,   &boldOffEdit, &doubleEdit,      &doubleOffEdit,
                                &empEdit,    &empOffEdit,  &printerInitEdit, &endOfPageEdit,
                                &lineEdit97, &lineEdit69,  &lineEdit70};
    for (int i = 0; i < 11; ++i)
        *fields80[i] = slip80.fields[i];
    comboBox10 = slip80.bitImage;
    // Entry 1 holds the 80-column captions.
    m_slipCaptions[1] = slip80.captions;

    // The titles start empty and are set when the form is captioned.
    tabWidget3->addTab(tab_4, QString());
    tabWidget3->addTab(tab_5, QString());
    // Opens on the 40-column page.
    tabWidget3->setCurrentIndex(0);
}

// ---------------------------------------------------------------------------
// "&Misc": switches, business figures, preview sizes, button colours, pole
// and drawer, payment links and bank notes

void PrefsGui::buildMiscPage()
{
    // Created without a parent, like the other page widgets.
    TabPage = FP::named(new QWidget, "TabPage");
    TabPageLayout = new QGridLayout(TabPage);
    TabPageLayout->setObjectName(QStringLiteral("TabPageLayout"));
    FP::setGaps(TabPageLayout, 4, 4);

    // In the order the parts are made, which is also the focus order.
    groupBox17_2_2 = group(TabPage, "groupBox17_2_2");
    QHBoxLayout* report = rowOf(groupBox17_2_2);
    textLabel1_8_3 = FP::rightLabel(groupBox17_2_2, "textLabel1_8_3");
    spinBox3_2 = spinBox(groupBox17_2_2, "spinBox3_2", 8, 96, 22);
    textLabel1_13 = FP::rightLabel(groupBox17_2_2, "textLabel1_13");
    spinBox9 = spinBox(groupBox17_2_2, "spinBox9", 1, 8, 2);
    textLabel2_5_3 = FP::rightLabel(groupBox17_2_2, "textLabel2_5_3");
    spinBox4_2 = spinBox(groupBox17_2_2, "spinBox4_2", 256, 1280, 652);
    textLabel3_3_3 = FP::rightLabel(groupBox17_2_2, "textLabel3_3_3");
    spinBox5_2 = spinBox(groupBox17_2_2, "spinBox5_2", 256, 1280, 702);
    textLabel1_14 = FP::rightLabel(groupBox17_2_2, "textLabel1_14");
    spinBox10 = spinBox(groupBox17_2_2, "spinBox10", 5, 99, 36);
    const std::pair<QLabel*, QSpinBox*> reportPairs[] = {{textLabel1_8_3, spinBox3_2},
                                                         {textLabel1_13, spinBox9},
                                                         {textLabel2_5_3, spinBox4_2},
                                                         {textLabel3_3_3, spinBox5_2},
                                                         {textLabel1_14, spinBox10}};
    for (const auto& [caption, box] : reportPairs) {
        // A stretch goes before every pair except the first.
        if (caption != textLabel1_8_3)
            report->addItem(FP::horizontalStretch());
        report->addWidget(caption);
        report->addWidget(box);
    }

    buttonModeGroup = group(TabPage, "buttonModeGroup");
    buttonModeButtons = new QButtonGroup(buttonModeGroup);
    buttonModeButtons->setObjectName(QStringLiteral("buttonModeButtons"));
    // Exclusive, so checking one colour mode clears the other two.
    buttonModeButtons->setExclusive(true);
    QHBoxLayout* modes = rowOf(buttonModeGroup);
    butColRadio0 = FP::named(new QRadioButton(buttonModeGroup), "butColRadio0");
    butColRadio1 = FP::named(new QRadioButton(buttonModeGroup), "butColRadio1");
    butColRadio2 = FP::named(new QRadioButton(buttonModeGroup), "butColRadio2");
    int id = 0;
    for (QRadioButton* radio : {butColRadio0, butColRadio1, butColRadio2}) {
        buttonModeButtons->addButton(radio, id++);
        modes->addWidget(radio);
    }
    // butColRadio2, id 2, is the mode checked at start.
    butColRadio2->setChecked(true);

    groupBox17_2 = group(TabPage, "groupBox17_2");
    QHBoxLayout* preview = rowOf(groupBox17_2);
    textLabel1_8 = FP::rightLabel(groupBox17_2, "textLabel1_8");
    spinBox3 = spinBox(groupBox17_2, "spinBox3", 8, 16, 10);
    textLabel2_5 = FP::rightLabel(groupBox17_2, "textLabel2_5");
    spinBox4 = spinBox(groupBox17_2, "spinBox4", 256, 1280, 590);
    textLabel3_3 = FP::rightLabel(groupBox17_2, "textLabel3_3");
    spinBox5 = spinBox(groupBox17_2, "spinBox5", 256, 1280, 480);
    const std::pair<QLabel*, QSpinBox*> previewPairs[] = {
        {textLabel1_8, spinBox3}, {textLabel2_5, spinBox4}, {textLabel3_3, spinBox5}};
    for (const auto& [caption, box] : previewPairs) {
        // As with the report row, only pairs after the first get a stretch before them.
        if (caption != textLabel1_8)
            preview->addItem(FP::horizontalStretch());
        preview->addWidget(caption);
        preview->addWidget(box);
    }

    // Created without a parent and added as row 2 of TabPageLayout.
    layout5 = FP::layout<QHBoxLayout>("layout5", 0, 4);
    textLabel1_5 = FP::rightLabel(TabPage, "textLabel1_5");
    RoundingEdit = FP::named(new QLineEdit(TabPage), "RoundingEdit");
    textLabel2_3 = FP::rightLabel(TabPage, "textLabel2_3");
    ArrearsEdit = FP::named(new QLineEdit(TabPage), "ArrearsEdit");
    textLabel1_6 = FP::rightLabel(TabPage, "textLabel1_6");
    MaxStatementDaysEdit = FP::named(new QLineEdit(TabPage), "MaxStatementDaysEdit");
    const std::pair<QLabel*, QLineEdit*> figures[] = {
        {textLabel1_5, RoundingEdit}, {textLabel2_3, ArrearsEdit}, {textLabel1_6, MaxStatementDaysEdit}};
    for (const auto& [caption, field] : figures) {
        if (caption != textLabel1_5)
            layout5->addItem(FP::horizontalStretch());
        // The fixed width keeps the three short fields equal regardless of their text.
        field->setFixedWidth(60);
        layout5->addWidget(caption);
        layout5->addWidget(field);
    }

    // Builds one disabled serial-device group in a single row: port caption and combo, speed
    // caption and combo, a check box, a stretch, then the test button. Each widget is written
    // through its out-pointer.
    const auto serialGroup = [this](const char* name, QLabel** portLabel, const char* portLabelName,
                                    QComboBox** port, const char* portName, QLabel** speedLabel,
                                    const char* speedLabelName, QComboBox** speed, const char* speedName,
                                    QCheckBox** flow, const char* flowName, QPushButton** test,
                                    const char* testName) {
        QGroupBox* box = group(TabPage, name);
        QHBoxLayout* line = rowOf(box);
        *portLabel = FP::named(new QLabel(box), portLabelName);
        *port = FP::named(new QComboBox(box), portName);
        *speedLabel = FP::named(new QLabel(box), speedLabelName);
        *speed = FP::named(new QComboBox(box), speedName);
        *flow = FP::named(new QCheckBox(box), flowName);
        line->addWidget(*portLabel);
        line->addWidget(*port);
        line->addWidget(*speedLabel);
        line->addWidget(*speed);
        line->addWidget(*flow);
        line->addItem(FP::horizontalStretch());
        *test = FP::named(new QPushButton(box), testName);
        line->addWidget(*test);
        // Disabling the box also disables every child in it.
        box->setEnabled(false);
        return box;
    };
    // The pole display group.
    periphGroupBox = serialGroup("periphGroupBox", &textLabel1_9, "textLabel1_9", &comboBox4, "comboBox4",
                                 &textLabel1_10, "textLabel1_10", &comboBox6, "comboBox6", &checkBox30,
                                 "checkBox30", &poleTestButton, "poleTestButton");
    // The drawer group, built the same way.
    groupBox19 = serialGroup("groupBox19", &textLabel2_6, "textLabel2_6", &comboBox5, "comboBox5",
                             &textLabel2_7, "textLabel2_7", &comboBox7, "comboBox7", &checkBox31,
                             "checkBox31", &drawerTestButton, "drawerTestButton");

    groupBox18_2 = group(TabPage, "groupBox18_2");
    QSizePolicy notesPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    notesPolicy.setHorizontalStretch(1);
    groupBox18_2->setSizePolicy(notesPolicy);
    QGridLayout* notes = gridOf(groupBox18_2);
    QPushButton** buttons[] = {&bankNoteButton1, &bankNoteButton2, &bankNoteButton3,
                               &bankNoteButton4, &bankNoteButton5, &bankNoteButton6};
    QLabel** labels[] = {&textLabel1_4,   &textLabel1_4_2, &textLabel1_4_3,
                         &textLabel1_4_4, &textLabel1_4_5, &textLabel1_4_6};
    QLineEdit** values[] = {&Value1Edit, &Value2Edit, &Value3Edit, &Value4Edit, &Value5Edit, &Value6Edit};
    const char* buttonNames[] = {"bankNoteButton1", "bankNoteButton2", "bankNoteButton3",
                                 "bankNoteButton4", "bankNoteButton5", "bankNoteButton6"};
    const char* labelNames[] = {"textLabel1_4",   "textLabel1_4_2", "textLabel1_4_3",
                                "textLabel1_4_4", "textLabel1_4_5", "textLabel1_4_6"};
    const char* valueNames[] = {"Value1Edit", "Value2Edit", "Value3Edit",
                                "Value4Edit", "Value5Edit", "Value6Edit"};
    // Note n goes to row n / 2, with column 0 for even n and 4 for odd n. For example, note 3
    // (bankNoteButton4) lands on row 1 with its button in column 4, label in 5 and value in 6.
    for (int note = 0; note < 6; ++note) {
        const int row = note / 2;
        const int column = note % 2 == 0 ? 0 : 4;
        *buttons[note] = FP::named(new QPushButton(groupBox18_2), buttonNames[note]);
        (*buttons[note])->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        *labels[note] = FP::named(new QLabel(groupBox18_2), labelNames[note]);
        *values[note] = FP::named(new QLineEdit(groupBox18_2), valueNames[note]);
        (*values[note])->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        notes->addWidget(*buttons[note], row, column);
        notes->addWidget(*labels[note], row, column + 1);
        notes->addWidget(*values[note], row, column + 2);
    }
    // The spacer in column 3, spanning rows 0 to 2, separates the two columns of notes.
    notes->addItem(FP::horizontalStretch(), 0, 3, 3, 1);

    groupBox27 = group(TabPage, "groupBox27");
    // While unchecked, a checkable group box disables its children, so the server, port, terminal
    // and check box start disabled.
    groupBox27->setCheckable(true);
    groupBox27->setChecked(false);
    QHBoxLayout* semper = rowOf(groupBox27);
    textLabel1_17 = FP::rightLabel(groupBox27, "textLabel1_17");
    semperServer = FP::named(new QLineEdit(groupBox27), "semperServer");
    textLabel2_10 = FP::rightLabel(groupBox27, "textLabel2_10");
    // semperPort accepts 1 to 65535 and starts at 1600.
    semperPort = spinBox(groupBox27, "semperPort", 1, 65535, 1600);
    textLabel3_4 = FP::rightLabel(groupBox27, "textLabel3_4");
    semperTerm = FP::named(new QLineEdit(groupBox27), "semperTerm");
    semperVers = FP::named(new QCheckBox(groupBox27), "semperVers");
    semper->addWidget(textLabel1_17);
    semper->addWidget(semperServer);
    semper->addWidget(textLabel2_10);
    semper->addWidget(semperPort);
    semper->addWidget(textLabel3_4);
    semper->addWidget(semperTerm);
    semper->addItem(FP::horizontalStretch());
    semper->addWidget(semperVers);
    semper->addItem(FP::horizontalStretch());

    groupBoxSnapScan = group(TabPage, "groupBoxSnapScan");
    // Checkable and unchecked, like groupBox27, so its two fields start disabled.
    groupBoxSnapScan->setCheckable(true);
    groupBoxSnapScan->setChecked(false);
    QHBoxLayout* snapScan = rowOf(groupBoxSnapScan);
    textLabel1_17_2 = FP::rightLabel(groupBoxSnapScan, "textLabel1_17_2");
    snapScanServer = FP::named(new QLineEdit(groupBoxSnapScan), "snapScanServer");
    textLabel3_4_2 = FP::rightLabel(groupBoxSnapScan, "textLabel3_4_2");
    snapScanMerchantId = FP::named(new QLineEdit(groupBoxSnapScan), "snapScanMerchantId");
    snapScan->addWidget(textLabel1_17_2);
    snapScan->addWidget(snapScanServer);
    // A fixed 24-pixel gap separates the server field from the merchant id caption.
    snapScan->addSpacing(24);
    snapScan->addWidget(textLabel3_4_2);
    snapScan->addWidget(snapScanMerchantId);
    snapScan->addItem(FP::horizontalStretch());

    layout12_2 = FP::layout<QHBoxLayout>("layout12_2", 0, 4);
    checkBox37_2 = FP::named(new QCheckBox(TabPage), "checkBox37_2");
    checkBox40 = FP::named(new QCheckBox(TabPage), "checkBox40");
    checkBox42 = FP::named(new QCheckBox(TabPage), "checkBox42");
    checkBox43 = FP::named(new QCheckBox(TabPage), "checkBox43");
    checkBox45 = FP::named(new QCheckBox(TabPage), "checkBox45");
    // A stretch before each box, plus the one after the loop, spreads the five boxes evenly across
    // the row.
    for (QCheckBox* box : {checkBox37_2, checkBox40, checkBox42, checkBox43, checkBox45}) {
        layout12_2->addItem(FP::horizontalStretch());
        layout12_2->addWidget(box);
    }
    layout12_2->addItem(FP::horizontalStretch());
    // The backup command takes a line of its own, wide enough to read it.
    auto* backup = new QHBoxLayout;
    // No margin, so the line lines up with the page's other layouts.
    FP::setGaps(backup, 0, 4);
    textLabel1_3 = FP::rightLabel(TabPage, "textLabel1_3");
    BackupEdit = FP::named(new QLineEdit(TabPage), "BackupEdit");
    backup->addWidget(textLabel1_3);
    // Stretch 1 gives the field all remaining width on its line.
    backup->addWidget(BackupEdit, 1);

    // The pole and the drawer each take a line, so their ports, speeds and
    // test buttons stay in view at 800 pixels.
    int row = 0;
    // Rows 0 to 3 span both columns: switches, backup, figures and the report group.
    TabPageLayout->addLayout(layout12_2, row++, 0, 1, 2);
    TabPageLayout->addLayout(backup, row++, 0, 1, 2);
    TabPageLayout->addLayout(layout5, row++, 0, 1, 2);
    TabPageLayout->addWidget(groupBox17_2_2, row++, 0, 1, 2);
    // Row 4 puts the preview sizes and the button colour modes side by side.
    TabPageLayout->addWidget(groupBox17_2, row, 0);
    TabPageLayout->addWidget(buttonModeGroup, row++, 1);
    // These five groups take rows 5 to 9, leaving row at 10.
    for (QGroupBox* box : {periphGroupBox, groupBox19, groupBoxSnapScan, groupBox27, groupBox18_2})
        TabPageLayout->addWidget(box, row++, 0, 1, 2);
    // Row 10 holds nothing and takes the spare height, keeping the groups at the top.
    TabPageLayout->setRowStretch(row, 1);
}
