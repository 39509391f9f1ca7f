/*
 * Builds the supplier form in code. A grid holds six labelled line edits and three short text
 * fields at the top, a nine-column sortable list below them, New, Delete and Update in a column at
 * the right, and Clear and Close along the bottom. The constructor runs the builders, then
 * languageChange for the texts. It then connects each button and list click to a virtual slot,
 * which is empty here and is given its work by the Supplier subclass.
 */
#include "stock/SupplierGui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel* supplierCaption(QWidget* parent, const char* name)
{
    // Captions are right-aligned so each reads against the field to its right.
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* field(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QTextEdit* textField(QWidget* parent, const char* name)
{
    auto* edit = new QTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Height is capped at 80 so the three text fields stay a short row above the list.
    edit->setMaximumSize(32767, 80);
    edit->setAcceptRichText(false);
    // The field takes only plain text, and Tab moves focus instead of entering a tab, so the
    // constructor's tab order holds inside these fields too.
    edit->setTabChangesFocus(true);
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, bool blackText)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    // Only buttons that ask for it get black text; the others keep their palette's.
    if (blackText) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Qt::black);
        button->setPalette(palette);
    }
    return button;
}

} // namespace

SupplierGui::SupplierGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setModal(modal);
    // Without a name the dialog is called SupplierGui.
    setObjectName(name ? QLatin1String(name) : QLatin1String("SupplierGui"));
    SupplierGuiLayout = new QGridLayout(this);
    SupplierGuiLayout->setObjectName(QStringLiteral("SupplierGuiLayout"));
    SupplierGuiLayout->setContentsMargins(2, 2, 2, 2);
    SupplierGuiLayout->setSpacing(2);
    // The builders must run before languageChange and the connections, which all use the widgets
    // they create.
    buildFields();
    buildList();
    buildButtons();

    languageChange();
    // The dialog is never made smaller than the layout's minimum size hint.
    resize(QSize(790, 449).expandedTo(minimumSizeHint()));

    connect(PushButton12, &QPushButton::clicked, this, &SupplierGui::saveSettings);
    connect(PushButton1, &QPushButton::clicked, this, &SupplierGui::newSupplier);
    connect(PushButton2, &QPushButton::clicked, this, &SupplierGui::clearSupplier);
    connect(PushButton3, &QPushButton::clicked, this, &SupplierGui::deleteSupplier);
    connect(PushButton4, &QPushButton::clicked, this, &SupplierGui::updateSupplier);
    // The call goes through the virtual slot, so Supplier's override handles the click.
    connect(ListView4, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { supplierSelected(item); });

    // The Tab key follows the fields as they are read, name first.
    QWidget* const order[] = {LineEdit1,   LineEdit2,   lineEdit5,   LineEdit3,   LineEdit7,
                              lineEdit6,   TextEdit1,   TextEdit2,   TextEdit3,   ListView4,
                              PushButton1, PushButton3, PushButton4, PushButton2, PushButton12};
    // Each widget is chained to the one before it: name, contact, email, fax, phone, cell, the
    // three text fields, the list, New, Delete, Update, Clear, Close.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

SupplierGui::~SupplierGui() = default;

void SupplierGui::buildFields()
{
    LineEdit7 = field(this, "LineEdit7");
    LineEdit7->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    TextLabel10 = supplierCaption(this, "TextLabel10");
    LineEdit3 = field(this, "LineEdit3");
    TextLabel8 = supplierCaption(this, "TextLabel8");
    LineEdit1 = field(this, "LineEdit1");
    TextLabel1_2 = supplierCaption(this, "TextLabel1_2");
    LineEdit2 = field(this, "LineEdit2");
    TextLabel2_2 = supplierCaption(this, "TextLabel2_2");
    lineEdit6 = field(this, "lineEdit6");
    textLabel2 = supplierCaption(this, "textLabel2");
    lineEdit5 = field(this, "lineEdit5");
    textLabel1 = supplierCaption(this, "textLabel1");
    TextEdit1 = textField(this, "TextEdit1");
    TextLabel6 = supplierCaption(this, "TextLabel6");
    TextEdit2 = textField(this, "TextEdit2");
    TextLabel7 = supplierCaption(this, "TextLabel7");
    TextLabel7->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    TextEdit3 = textField(this, "TextEdit3");
    TextLabel9 = supplierCaption(this, "TextLabel9");
    TextLabel9->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // Row 0 holds name and fax, row 1 contact and phone, and row 2 email and cell, each left field
    // spanning columns 1 to 3; row 3 holds notes, postal and collection address in columns 1, 3
    // and 5.
    SupplierGuiLayout->addWidget(TextLabel1_2, 0, 0);
    SupplierGuiLayout->addWidget(LineEdit1, 0, 1, 1, 3);
    SupplierGuiLayout->addWidget(TextLabel8, 0, 4);
    SupplierGuiLayout->addWidget(LineEdit3, 0, 5);
    SupplierGuiLayout->addWidget(TextLabel2_2, 1, 0);
    SupplierGuiLayout->addWidget(LineEdit2, 1, 1, 1, 3);
    SupplierGuiLayout->addWidget(TextLabel10, 1, 4);
    SupplierGuiLayout->addWidget(LineEdit7, 1, 5);
    SupplierGuiLayout->addWidget(textLabel1, 2, 0);
    SupplierGuiLayout->addWidget(lineEdit5, 2, 1, 1, 3);
    SupplierGuiLayout->addWidget(textLabel2, 2, 4);
    SupplierGuiLayout->addWidget(lineEdit6, 2, 5);
    SupplierGuiLayout->addWidget(TextLabel6, 3, 0);
    SupplierGuiLayout->addWidget(TextEdit1, 3, 1);
    SupplierGuiLayout->addWidget(TextLabel7, 3, 2);
    SupplierGuiLayout->addWidget(TextEdit2, 3, 3);
    SupplierGuiLayout->addWidget(TextLabel9, 3, 4);
    SupplierGuiLayout->addWidget(TextEdit3, 3, 5);
}

void SupplierGui::buildList()
{
    ListView4 = new QTreeWidget(this);
    ListView4->setObjectName(QStringLiteral("ListView4"));
    // Nine columns, the same count as the header labels and the texts Supplier puts in each row.
    ListView4->setColumnCount(9);
    ListView4->setRootIsDecorated(false);
    ListView4->setAllColumnsShowFocus(true);
    ListView4->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorted ascending on the first column from the start, whatever order rows are added in.
    ListView4->setSortingEnabled(true);
    ListView4->sortByColumn(0, Qt::AscendingOrder);
    // The list takes row 4, across all seven columns including the button column.
    SupplierGuiLayout->addWidget(ListView4, 4, 0, 1, 7);
}

void SupplierGui::buildButtons()
{
    PushButton1 = button(this, "PushButton1", true);
    PushButton3 = button(this, "PushButton3", true);
    PushButton4 = button(this, "PushButton4", false);
    layout3 = new QVBoxLayout;
    layout3->setObjectName(QStringLiteral("layout3"));
    layout3->setContentsMargins(0, 0, 0, 0);
    layout3->setSpacing(6);
    layout3->addWidget(PushButton1);
    layout3->addWidget(PushButton3);
    layout3->addWidget(PushButton4);
    // The spacer takes the spare height, keeping the three buttons at the top.
    layout3->addItem(new QSpacerItem(21, 31, QSizePolicy::Minimum, QSizePolicy::Expanding));
    SupplierGuiLayout->addLayout(layout3, 0, 6, 4, 1);

    PushButton2 = button(this, "PushButton2", true);
    // Clear and Close are not auto-default, so taking focus does not make either the dialog's
    // default button.
    PushButton2->setAutoDefault(false);
    PushButton12 = button(this, "PushButton12", false);
    PushButton12->setAutoDefault(false);
    layout2 = new QHBoxLayout;
    layout2->setObjectName(QStringLiteral("layout2"));
    layout2->setContentsMargins(0, 0, 0, 0);
    layout2->setSpacing(6);
    layout2->addWidget(PushButton2);
    // The wide spacer pushes Clear to the left edge and Close to the right.
    layout2->addItem(new QSpacerItem(660, 21, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout2->addWidget(PushButton12);
    SupplierGuiLayout->addLayout(layout2, 5, 0, 1, 7);
}

// Every visible text is set here, so a language change needs only this to run again; the line
// break in two captions splits them over two lines.
void SupplierGui::languageChange()
{
    setWindowTitle(tr("Brovanel - Supplier Management"));
    TextLabel1_2->setText(tr("Name"));
    TextLabel2_2->setText(tr("Contact"));
    textLabel1->setText(tr("Email"));
    TextLabel10->setText(tr("Phone"));
    TextLabel8->setText(tr("Fax"));
    textLabel2->setText(tr("Cell"));
    TextLabel6->setText(tr("Notes"));
    TextLabel7->setText(tr("Postal\nAddress"));
    TextLabel9->setText(tr("Collection\nAddress"));
    ListView4->setHeaderLabels({tr("Company Name"), tr("Contact"), tr("Email"), tr("Phone"), tr("Fax"),
                                tr("Cell"), tr("Notes"), tr("Postal Addr."), tr("Collection Addr.")});
    PushButton1->setText(tr("New"));
    PushButton3->setText(tr("Delete"));
    PushButton4->setText(tr("Update"));
    PushButton2->setText(tr("Clear"));
    PushButton12->setText(tr("Close"));
}

// These slots do nothing in the form alone; Supplier overrides each.
void SupplierGui::saveSettings() {}
void SupplierGui::newSupplier() {}
void SupplierGui::updateSupplier() {}
void SupplierGui::supplierSelected(QTreeWidgetItem*) {}
void SupplierGui::deleteSupplier() {}
void SupplierGui::clearSupplier() {}
