/*
 * Dialog for editing the items of an inventory table: a form of code, description, stock, cost,
 * mark-ups and tier prices above a list of the table's items sorted by rank. Selecting a list row
 * reads the stored item and its touch button into the form. Editing the cost or any mark-up
 * recomputes the three prices through PriceRule, and Enter in a price field checks it against the
 * rule and can solve for the cost or the mark-ups. New, Update and Delete check the form, write
 * through InventoryStore, log the action and then reload or patch the list. The touch icon lives
 * in touchIcon, m_touchIconText and m_touchIconChosen, and an update writes the icon only when it
 * was chosen.
 */
#include "catalogue/VendTable.h"

#include "catalogue/CatalogueForm.h"
#include "catalogue/CataloguePictures.h"
#include "catalogue/DepartmentStore.h"
#include "catalogue/FigureCheck.h"
#include "catalogue/InventoryStore.h"
#include "catalogue/MarkerText.h"
#include "catalogue/PriceRule.h"
#include "catalogue/TouchImages.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/TillPalettes.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/StockLevel.h"
#include "core/widgets/ColourListItem.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Column indexes of ListView in header order. The header labels in languageChange, the widths in
// buildList and every setText on a row follow this order.
enum Column
{
    CodeColumn = 0,
    DepartmentColumn = 1,
    DescriptionColumn = 2,
    UomColumn = 3,
    CostColumn = 4,
    PriceColumn = 5,
    Tier1Column = 6,
    Tier2Column = 7,
    StockColumn = 8,
    LabelColumn = 9,
    IconColumn = 10,
    RankColumn = 11,
    Tax1Column = 12,
    Tax2Column = 13,
    ReturnableColumn = 14,
    DtrColumn = 15,
    CommissionColumn = 16
};

// Y/N text as held in the tax and returnable columns. writeAudit compares a check box with it to
// find a changed flag, and refreshRow writes it back.
QString yesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// A stretch of -1 keeps the default size policy. A stretch of 0 or more makes the edit expand
// horizontally with that stretch factor against its neighbours.
QLineEdit* lineEdit(QWidget* parent, const char* name, int stretch = -1)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (stretch >= 0) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHorizontalStretch(stretch);
        edit->setSizePolicy(policy);
    }
    return edit;
}

// The box is not editable, so its current text is always one of the entries added to it.
QComboBox* comboBox(QWidget* parent, const char* name, QSizePolicy::Policy horizontal, int stretch)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    QSizePolicy policy(horizontal, QSizePolicy::Fixed);
    policy.setHorizontalStretch(stretch);
    box->setSizePolicy(policy);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// White text on the given field colour. It is used for the blue normal and red warning price looks
// and for the stock level field.
QPalette pricePalette(const QColor& field)
{
    QPalette palette(field, Qt::white);
    palette.setColor(QPalette::Base, field);
    palette.setColor(QPalette::Text, Qt::white);
    return palette;
}

} // namespace

// The arrow and wand pictures are loaded before buildForm puts them on buttons. init runs last,
// because it overwrites some of the texts that languageChange has just set and fills the form
// through clear().
VendTable::VendTable(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setModal(modal);
    setObjectName(name ? QLatin1String(name) : QLatin1String("VendTable"));
    m_wand = CataloguePictures::magicWand();
    m_upArrow = CataloguePictures::upArrow();
    m_downArrow = CataloguePictures::downArrow();
    buildForm();
    languageChange();
    // The dialog is 803 by 467 unless the layout needs more room.
    resize(QSize(803, 467).expandedTo(minimumSizeHint()));
    connectSignals();
    setTabOrder();
    init();
}

VendTable::~VendTable() = default;

// Lays out the form on a nine-row grid. Rows 0 to 5 hold the fields, with the action buttons
// spanning those rows in column 5; row 6 is a rule, row 7 the list, and row 8 holds Clear and
// Close.
void VendTable::buildForm()
{
    VendTableLayout = new QGridLayout(this);
    VendTableLayout->setObjectName(QStringLiteral("VendTableLayout"));
    VendTableLayout->setContentsMargins(2, 2, 2, 2);
    VendTableLayout->setSpacing(2);

    // Shared settings for each sub-layout: no margins and 6 pixels of spacing.
    const auto box = [](const char* name, QBoxLayout* layout) {
        layout->setObjectName(QLatin1String(name));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        return layout;
    };

    // Row 0: code, description, touch icon; the button column on the right.
    textLabel1 = CatalogueForm::rightLabel(this, "textLabel1");
    CodeEdit = lineEdit(this, "CodeEdit", 1);
    CodeEdit->setMaxLength(13);
    textLabel2 = CatalogueForm::rightLabel(this, "textLabel2");
    DescriptionEdit = lineEdit(this, "DescriptionEdit", 10);
    DescriptionEdit->setMaxLength(64);
    toolButton2 = new QToolButton(this);
    toolButton2->setObjectName(QStringLiteral("toolButton2"));
    toolButton2->setMinimumSize(56, 56);
    toolButton2->setIconSize(QSize(56, 56));
    VendTableLayout->addWidget(textLabel1, 0, 0);
    VendTableLayout->addWidget(CodeEdit, 0, 1);
    VendTableLayout->addWidget(textLabel2, 0, 2);
    VendTableLayout->addWidget(DescriptionEdit, 0, 3);
    // The 56-pixel icon button sits in column 4 beside both of the first two rows.
    VendTableLayout->addWidget(toolButton2, 0, 4, 2, 1);

    layout26 = new QVBoxLayout;
    box("layout26", layout26);
    DeleteButton = CatalogueForm::button(this, "DeleteButton", true);
    NewButton = CatalogueForm::button(this, "NewButton", true);
    UpdateButton = CatalogueForm::button(this, "UpdateButton", true);
    SearchButton = CatalogueForm::button(this, "SearchButton", true);
    SearchButton->setFocusPolicy(Qt::NoFocus); // the field typed in keeps the focus
    pushButton6 = CatalogueForm::button(this, "pushButton6", false);
    pushButton6->setIcon(QIcon(m_upArrow));
    pushButton7 = CatalogueForm::button(this, "pushButton7", false);
    pushButton7->setIcon(QIcon(m_downArrow));
    for (QPushButton* button :
         {DeleteButton, NewButton, UpdateButton, SearchButton, pushButton6, pushButton7})
        layout26->addWidget(button);
    // The button column spans rows 0 to 5 at the right edge of the form.
    VendTableLayout->addLayout(layout26, 0, 5, 6, 1);

    // Row 1: unit, renewal days, department, touch label.
    textLabel3 = CatalogueForm::rightLabel(this, "textLabel3");
    UomEdit = lineEdit(this, "UomEdit", 2);
    UomEdit->setMaxLength(64);
    VendTableLayout->addWidget(textLabel3, 1, 0);
    VendTableLayout->addWidget(UomEdit, 1, 1);
    layout6 = new QHBoxLayout;
    box("layout6", layout6);
    textLabel1_5 = CatalogueForm::rightLabel(this, "textLabel1_5");
    DTREdit = lineEdit(this, "DTREdit", 1);
    DTREdit->setMaxLength(4);
    textLabel4 = CatalogueForm::rightLabel(this, "textLabel4");
    DepartmentComboBox = comboBox(this, "DepartmentComboBox", QSizePolicy::Expanding, 3);
    textLabel1_3 = CatalogueForm::rightLabel(this, "textLabel1_3");
    TouchEdit = lineEdit(this, "TouchEdit", 3);
    TouchEdit->setMaxLength(64);
    for (QWidget* w : std::initializer_list<QWidget*>{textLabel1_5, DTREdit, textLabel4, DepartmentComboBox,
                                                      textLabel1_3, TouchEdit})
        layout6->addWidget(w);
    // Spans the two grid columns under the description label and its edit.
    VendTableLayout->addLayout(layout6, 1, 2, 1, 2);

    // Row 2: stock figures.
    layout5 = new QHBoxLayout;
    box("layout5", layout5);
    textLabel9 = new QLabel(this);
    textLabel9->setObjectName(QStringLiteral("textLabel9"));
    StockLevelEdit = lineEdit(this, "StockLevelEdit");
    StockLevelEdit->setFixedWidth(70);
    StockLevelEdit->setAlignment(Qt::AlignRight);
    StockLevelEdit->setPalette(pricePalette(QColor(0, 0, 255)));
    toolButton1 = new QToolButton(this);
    toolButton1->setObjectName(QStringLiteral("toolButton1"));
    toolButton1->setIcon(QIcon(m_wand));
    textLabel10 = CatalogueForm::rightLabel(this, "textLabel10");
    ReOrderEdit = lineEdit(this, "ReOrderEdit");
    ReOrderEdit->setFixedWidth(70);
    textLabel2_2 = CatalogueForm::rightLabel(this, "textLabel2_2");
    ToQuantityEdit = lineEdit(this, "ToQuantityEdit");
    ToQuantityEdit->setMaximumWidth(70);
    textLabel1_2 = CatalogueForm::rightLabel(this, "textLabel1_2");
    OnOrderEdit = lineEdit(this, "OnOrderEdit");
    OnOrderEdit->setMaximumWidth(70);
    layout5->addWidget(textLabel9);
    layout5->addWidget(StockLevelEdit);
    layout5->addWidget(toolButton1);
    layout5->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout5->addWidget(textLabel10);
    layout5->addWidget(ReOrderEdit);
    layout5->addItem(new QSpacerItem(74, 21, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout5->addWidget(textLabel2_2);
    layout5->addWidget(ToQuantityEdit);
    layout5->addItem(new QSpacerItem(32, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout5->addWidget(textLabel1_2);
    layout5->addWidget(OnOrderEdit);
    layout5->addItem(new QSpacerItem(32, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Stock figures span the first five columns, with stretching spacers between the pairs.
    VendTableLayout->addLayout(layout5, 2, 0, 1, 5);

    // Row 3: supplier and the department filter.
    layout6_2 = new QHBoxLayout;
    box("layout6_2", layout6_2);
    textLabel11 = CatalogueForm::rightLabel(this, "textLabel11");
    SupplierComboBox = comboBox(this, "SupplierComboBox", QSizePolicy::Minimum, 2);
    textLabel1_4 = CatalogueForm::rightLabel(this, "textLabel1_4");
    comboBox3 = comboBox(this, "comboBox3", QSizePolicy::Minimum, 1);
    layout6_2->addWidget(textLabel11);
    layout6_2->addWidget(SupplierComboBox);
    layout6_2->addWidget(textLabel1_4);
    layout6_2->addWidget(comboBox3);
    VendTableLayout->addLayout(layout6_2, 3, 0, 1, 5);

    // Row 4: flags, cost, base mark-up and price, taxes.
    checkBox3 = checkBox(this, "checkBox3");
    checkBox4 = checkBox(this, "checkBox4");
    VendTableLayout->addWidget(checkBox3, 4, 0);
    VendTableLayout->addWidget(checkBox4, 4, 1);
    layout6_3 = new QHBoxLayout;
    box("layout6_3", layout6_3);
    ReturnableCheckBox = checkBox(this, "ReturnableCheckBox");
    textLabel5 = CatalogueForm::rightLabel(this, "textLabel5");
    CostEdit = lineEdit(this, "CostEdit", 1);
    textLabel6 = CatalogueForm::rightLabel(this, "textLabel6");
    MarkupEdit = lineEdit(this, "MarkupEdit", 1);
    textLabel8 = CatalogueForm::rightLabel(this, "textLabel8");
    SellEdit = lineEdit(this, "SellEdit", 1);
    Tax1CheckBox = checkBox(this, "Tax1CheckBox");
    Tax2CheckBox = checkBox(this, "Tax2CheckBox");
    for (QWidget* w :
         std::initializer_list<QWidget*>{ReturnableCheckBox, textLabel5, CostEdit, textLabel6, MarkupEdit,
                                         textLabel8, SellEdit, Tax1CheckBox, Tax2CheckBox})
        layout6_3->addWidget(w);
    // Cost, mark-up and price sit under the description, to the right of the two flag boxes.
    VendTableLayout->addLayout(layout6_3, 4, 2, 1, 3);

    // Row 5: the two price tiers.
    layout8 = new QHBoxLayout;
    box("layout8", layout8);
    textLabel1_6 = new QLabel(this);
    textLabel1_6->setObjectName(QStringLiteral("textLabel1_6"));
    Tier1MarkupEdit = lineEdit(this, "Tier1MarkupEdit");
    textLabel2_3 = new QLabel(this);
    textLabel2_3->setObjectName(QStringLiteral("textLabel2_3"));
    Tier1SellEdit = lineEdit(this, "Tier1SellEdit");
    textLabel1_6_2 = new QLabel(this);
    textLabel1_6_2->setObjectName(QStringLiteral("textLabel1_6_2"));
    Tier2MarkupEdit = lineEdit(this, "Tier2MarkupEdit");
    textLabel2_3_2 = new QLabel(this);
    textLabel2_3_2->setObjectName(QStringLiteral("textLabel2_3_2"));
    Tier2SellEdit = lineEdit(this, "Tier2SellEdit");
    for (QWidget* w :
         std::initializer_list<QWidget*>{textLabel1_6, Tier1MarkupEdit, textLabel2_3, Tier1SellEdit,
                                         textLabel1_6_2, Tier2MarkupEdit, textLabel2_3_2, Tier2SellEdit})
        layout8->addWidget(w);
    VendTableLayout->addLayout(layout8, 5, 0, 1, 5);

    frame3_2 = new QFrame(this);
    frame3_2->setObjectName(QStringLiteral("frame3_2"));
    frame3_2->setFrameShape(QFrame::HLine);
    frame3_2->setFrameShadow(QFrame::Sunken);
    VendTableLayout->addWidget(frame3_2, 6, 0, 1, 6);

    // buildList creates ListView, so it must run before the list is placed in the grid.
    buildList();
    VendTableLayout->addWidget(ListView, 7, 0, 1, 6);

    layout3 = new QHBoxLayout;
    box("layout3", layout3);
    ClearButton = CatalogueForm::button(this, "ClearButton", true);
    CloseButton = CatalogueForm::button(this, "CloseButton", true);
    layout3->addWidget(ClearButton);
    layout3->addItem(new QSpacerItem(690, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout3->addWidget(CloseButton);
    VendTableLayout->addLayout(layout3, 8, 0, 1, 6);
}

void VendTable::buildList()
{
    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    // 17 columns, one for each Column value.
    ListView->setColumnCount(17);
    ListView->setRootIsDecorated(false);
    ListView->setAllColumnsShowFocus(true);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Icons are shown at 56 by 36 in the rows, smaller than the 56 by 56 pictures decoded for
    // them.
    ListView->setIconSize(QSize(56, 36));
    ListView->header()->setSectionsClickable(false);
    ListView->header()->setSortIndicatorShown(false);
    // Widths that keep code, description, prices and stock in view at 800
    // pixels; only the tier prices, rank, DTR and commission are resizable.
    const int widths[17] = {95, 80, 170, 50, 70, 70, 70, 70, 70, 80, 62, 45, 40, 40, 70, 40, 70};
    // Columns not named here keep a fixed width. init later sets an unnamed tax's column to width
    // 0, which hides it.
    for (int column = 0; column < 17; ++column) {
        ListView->setColumnWidth(column, widths[column]);
        const bool resizable = column == Tier1Column || column == Tier2Column || column == RankColumn ||
                               column == DtrColumn || column == CommissionColumn;
        ListView->header()->setSectionResizeMode(column,
                                                 resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
}

// Cost and every mark-up edit recompute the prices on each text change through updateSell. The
// three price edits act only on Enter through forceSell, so typing a price does not recompute it.
void VendTable::connectSignals()
{
    connect(ClearButton, &QPushButton::clicked, this, &VendTable::clear);
    connect(CloseButton, &QPushButton::clicked, this, &VendTable::close);
    connect(DeleteButton, &QPushButton::clicked, this, &VendTable::deleteEntry);
    connect(NewButton, &QPushButton::clicked, this, &VendTable::newEntry);
    connect(CostEdit, &QLineEdit::textChanged, this, &VendTable::updateSell);
    connect(MarkupEdit, &QLineEdit::textChanged, this, &VendTable::updateSell);
    connect(SellEdit, &QLineEdit::returnPressed, this, &VendTable::forceSell);
    // The signal carries no item. The first selected row, or null when the selection is cleared,
    // goes to itemSelected.
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
        itemSelected(selected.isEmpty() ? nullptr : selected.first());
    });
    connect(UpdateButton, &QPushButton::clicked, this, &VendTable::updateEntry);
    // clicked fires only on user action, so setChecked in clear, showItem or newEntry does not
    // recompute the prices.
    connect(Tax1CheckBox, &QCheckBox::clicked, this, &VendTable::taxableChange);
    connect(Tax2CheckBox, &QCheckBox::clicked, this, &VendTable::taxableChange);
    connect(SearchButton, &QPushButton::clicked, this, &VendTable::searchEntry);
    connect(toolButton1, &QToolButton::clicked, this, &VendTable::stockLevelFix);
    connect(toolButton2, &QToolButton::clicked, this, &VendTable::imageSelection);
    // textActivated fires only when the user picks an entry, so the clear and refill in clear() do
    // not reload the list.
    connect(comboBox3, &QComboBox::textActivated, this, &VendTable::filterChange);
    connect(pushButton6, &QPushButton::clicked, this, &VendTable::rankUp);
    connect(pushButton7, &QPushButton::clicked, this, &VendTable::rankDown);
    connect(Tier1MarkupEdit, &QLineEdit::textChanged, this, &VendTable::updateSell);
    connect(Tier2MarkupEdit, &QLineEdit::textChanged, this, &VendTable::updateSell);
    connect(Tier1SellEdit, &QLineEdit::returnPressed, this, &VendTable::forceSell);
    connect(Tier2SellEdit, &QLineEdit::returnPressed, this, &VendTable::forceSell);
    connect(CodeEdit, &QLineEdit::returnPressed, this, &VendTable::barcodeScanned);
}

// Each consecutive pair is linked, so Tab visits the widgets in this list's order, from CodeEdit
// to pushButton7.
void VendTable::setTabOrder()
{
    const QList<QWidget*> chain = {
        CodeEdit,     DescriptionEdit, UomEdit,       DepartmentComboBox, TouchEdit,     StockLevelEdit,
        ReOrderEdit,  ToQuantityEdit,  OnOrderEdit,   SupplierComboBox,   CostEdit,      MarkupEdit,
        SellEdit,     Tier1MarkupEdit, Tier1SellEdit, Tier2MarkupEdit,    Tier2SellEdit, NewButton,
        UpdateButton, Tax1CheckBox,    Tax2CheckBox,  DeleteButton,       ListView,      ClearButton,
        CloseButton,  SearchButton,    checkBox3,     comboBox3,          DTREdit,       ReturnableCheckBox,
        pushButton6,  pushButton7};
    // Starts at 1 so that each widget is linked to the one before it.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

// Sets every visible text. The tax box texts and tax column headers set here are replaced by the
// site's tax names in init and clear.
void VendTable::languageChange()
{
    setWindowTitle(tr("Brovanel - Stock Management"));
    textLabel1->setText(tr("Code"));
    textLabel2->setText(tr("Description"));
    toolButton2->setText(QString());
    DeleteButton->setText(tr("Delete"));
    NewButton->setText(tr("F8 New"));
    // The shortcut key comes from a translated string through QKeySequence, as does the F5 key
    // below.
    NewButton->setShortcut(QKeySequence(tr("F8")));
    UpdateButton->setText(tr("F5 Update"));
    UpdateButton->setShortcut(QKeySequence(tr("F5")));
    SearchButton->setText(tr("Search"));
    pushButton6->setText(QString());
    pushButton7->setText(QString());
    textLabel3->setText(tr("UOM"));
    textLabel1_5->setText(tr("DTR"));
    textLabel4->setText(tr("Department"));
    textLabel1_3->setText(tr("Touch Label"));
    textLabel9->setText(tr("In Stock"));
    toolButton1->setText(QString());
    toolButton1->setToolTip(tr("Automatically adjust stock level based on stock received and sold"));
    textLabel10->setText(tr("Re Order @"));
    textLabel2_2->setText(tr("Order Qty."));
    ToQuantityEdit->setToolTip(tr("Set this to 0 to disable stock control"));
    textLabel1_2->setText(tr("On Order"));
    textLabel11->setText(tr("Supplier"));
    textLabel1_4->setText(tr("Department Filter"));
    checkBox3->setText(tr("Price Assit"));
    checkBox4->setText(tr("Commision"));
    ReturnableCheckBox->setText(tr("Returnable"));
    textLabel5->setText(tr("Cost"));
    textLabel6->setText(tr("Markup"));
    textLabel8->setText(tr("Sales Price"));
    Tax1CheckBox->setText(tr("VAT"));
    Tax2CheckBox->setText(tr("PST"));
    textLabel1_6->setText(tr("Tier1 Markup"));
    textLabel2_3->setText(tr("Tier1 Price"));
    textLabel1_6_2->setText(tr("Tier2 Markup"));
    textLabel2_3_2->setText(tr("Tier2 Price"));
    ListView->setHeaderLabels({tr("Code"), tr("Department"), tr("Description"), tr("UOM"), tr("Cost Price"),
                               tr("Sales Price"), tr("Tier1 Price"), tr("Tier2 Price"), tr("In Stock"),
                               tr("Touch Label"), tr("Icon"), tr("Rank"), tr("VAT"), tr("PST"),
                               tr("Returnable"), tr("DTR"), tr("Commision")});
    ClearButton->setText(tr("CLEAR"));
    CloseButton->setText(tr("Close"));
}

// Runs once after the form exists. It colours the action buttons, creates the image chooser, shows
// the site's tax names, hides any tax without a name and fills the form through clear().
void VendTable::init()
{
    const TillPalettes& palettes = TillPalettes::current();
    ClearButton->setPalette(palettes.red);
    DeleteButton->setPalette(palettes.red);
    NewButton->setPalette(palettes.green);
    UpdateButton->setPalette(palettes.yellow);
    SearchButton->setPalette(palettes.blue);

    imageDialog = CatalogueForm::imageChooser(this);

    Tax1CheckBox->setText(utility->tax1Name);
    Tax2CheckBox->setText(utility->tax2Name);
    QTreeWidgetItem* header = ListView->headerItem();
    header->setText(Tax1Column, utility->tax1Name);
    header->setText(Tax2Column, utility->tax2Name);
    Tax1CheckBox->setEnabled(!utility->tax1Name.isEmpty());
    Tax2CheckBox->setEnabled(!utility->tax2Name.isEmpty());
    // A tax with no name gets a zero-width column and a disabled box, which clear and showItem
    // then leave unchecked.
    if (utility->tax1Name.isEmpty())
        ListView->setColumnWidth(Tax1Column, 0);
    if (utility->tax2Name.isEmpty())
        ListView->setColumnWidth(Tax2Column, 0);
    ListView->setSortingEnabled(true);
    // Rows are listed by rank ascending from the start, and loadTable sorts the same way after
    // each reload.
    ListView->sortByColumn(RankColumn, Qt::AscendingOrder);

    // The two looks that checkPrices gives each price field: blue when it agrees with the rule,
    // red when it differs.
    normalPalette = pricePalette(Qt::blue);
    warningPalette = pricePalette(Qt::red);
    clear();
}

// Each call builds an InventoryStore on the current tableName, which only a successful loadTable
// sets.
InventoryStore VendTable::store() const
{
    return InventoryStore(tableName);
}

// The translated entry that clear() appends to the filter box. filterChange and loadTable compare
// the current text with it to tell that no department is chosen.
QString VendTable::noFilter() const
{
    return tr("No Filter");
}

// A combo box shows `text`: the first equal entry becomes current. With
// addMissing, a text no entry holds is added, so what the fields show is
// what an update stores.
void VendTable::selectCombo(QComboBox* box, const QString& text, bool addMissing)
{
    // findText returns the first exact match, so with duplicate names the earliest one is chosen.
    int index = box->findText(text, Qt::MatchExactly);
    if (index < 0 && addMissing) {
        box->addItem(text);
        index = box->count() - 1;
    }
    // With no match and addMissing false, the box keeps whatever entry was current.
    if (index >= 0)
        box->setCurrentIndex(index);
}

// Refills the supplier box from the Supply table. A failed query returns false before the box is
// touched, so it keeps its old entries.
bool VendTable::fillSuppliers(bool blankFirst)
{
    SqlStatement q(QStringLiteral("SELECT Company From Supply"));
    if (!q.exec())
        return false;
    QStringList companies;
    while (q.next())
        companies << q.value(0).toString();
    SupplierComboBox->clear();
    // A blank entry goes first when asked for, or when there are no suppliers, so the box is never
    // empty.
    if (blankFirst || companies.isEmpty())
        SupplierComboBox->addItem(QStringLiteral(" "));
    SupplierComboBox->addItems(companies);
    return true;
}

// Empties the form for a new item. Mark-ups return to the site defaults, each named tax is
// checked, and suppliers, departments and the department filter are reloaded.
void VendTable::clear()
{
    // The icon is reset with chosen false, so nothing is written for it until the user picks one.
    setTouchIcon(QImage(), QByteArray(), false);
    CodeEdit->clear();
    DepartmentComboBox->clear();
    DescriptionEdit->clear();
    UomEdit->clear();
    CostEdit->clear();
    QLineEdit* const markups[] = {MarkupEdit, Tier1MarkupEdit, Tier2MarkupEdit};
    QLineEdit* const prices[] = {SellEdit, Tier1SellEdit, Tier2SellEdit};
    for (int tier = 0; tier < 3; ++tier) {
        // Each tier starts from the site's default mark-up for that tier, shown with two decimals.
        markups[tier]->setText(utility->formatNumber(utility->markupText(tier).toDouble(), 2));
        prices[tier]->clear();
    }
    for (QLineEdit* edit : {StockLevelEdit, ReOrderEdit, ToQuantityEdit, OnOrderEdit, TouchEdit})
        edit->clear();
    Tax1CheckBox->setText(utility->tax1Name);
    Tax2CheckBox->setText(utility->tax2Name);
    Tax1CheckBox->setEnabled(!utility->tax1Name.isEmpty());
    // A tax is checked by default exactly when the site names it.
    Tax1CheckBox->setChecked(!utility->tax1Name.isEmpty());
    Tax2CheckBox->setEnabled(!utility->tax2Name.isEmpty());
    Tax2CheckBox->setChecked(!utility->tax2Name.isEmpty());

    // A failed supplier read stops here, leaving the departments and the filter box unloaded and
    // the price colours as they were.
    if (!fillSuppliers(false))
        return;
    // The filter text is read before comboBox3 is cleared below, so the same filter can be found
    // again after the refill.
    const QString filter = comboBox3->currentText();
    const std::optional<QStringList> departments = DepartmentStore::names(false);
    if (!departments)
        return;
    DepartmentComboBox->addItems(*departments);
    // The department box starts on the filtered department when the filter names one, otherwise on
    // the first. lastIndexOf takes the last of any duplicate names; the no-filter text is not a
    // department and gives -1, so index 0.
    const int last = departments->lastIndexOf(filter);
    DepartmentComboBox->setCurrentIndex(last >= 0 ? last : 0);
    // Added to a box that is still empty, the blank entry becomes its current one.
    if (departments->isEmpty())
        DepartmentComboBox->addItem(QStringLiteral(" "));
    SellEdit->setPalette(normalPalette);

    comboBox3->clear();
    // The filter box lists the departments from names(true) followed by the no-filter entry. When
    // the kept text is not among the departments, index 0 is chosen; that is the first department,
    // or the no-filter entry when there are none.
    const std::optional<QStringList> sorted = DepartmentStore::names(true);
    if (!sorted)
        return;
    comboBox3->addItems(*sorted);
    comboBox3->addItem(noFilter());
    const int kept = sorted->lastIndexOf(filter);
    comboBox3->setCurrentIndex(kept >= 0 ? kept : 0);
}

// Ends the dialog with result 0, whatever has been saved.
void VendTable::close()
{
    done(0);
}

// Runs when the user picks a filter. The touch icon is dropped, the department box follows a real
// department, and the list is reloaded under the new filter; no-filter leaves the department box
// as it was.
void VendTable::filterChange(const QString& department)
{
    setTouchIcon(QImage(), QByteArray(), false);
    if (department != noFilter())
        selectCombo(DepartmentComboBox, department, false);
    loadTable(tableName);
}

// Enter in the code field only moves the focus on to the description; the code is not looked up.
void VendTable::barcodeScanned()
{
    DescriptionEdit->setFocus();
}

void VendTable::departmentChanged(const QString&) {}

// Reloads the list from table under the current filter, reselects the row whose description
// matches the one that was current, and shows it in the form. A failed read returns before
// anything changes, so the list and tableName stay as they were.
void VendTable::loadTable(const QString& table)
{
    QTreeWidgetItem* current = ListView->currentItem();
    // The row is remembered by description. With no current row the string is null and matches
    // nothing, and when several rows share the description, the last one loaded is chosen.
    const QString remembered = current ? current->text(DescriptionColumn) : QString();
    const QString filter = comboBox3->currentText();
    const std::optional<QList<InventoryStore::ListRow>> rows =
        InventoryStore(table).list(filter == noFilter() ? QString() : filter);
    if (!rows)
        return;
    tableName = table;

    QTreeWidgetItem* again = nullptr;
    {
        // Signals are blocked while rebuilding, so clearing and filling the list does not call
        // itemSelected for each row. Sorting is off so that each row goes in straight after the
        // previous one.
        const QSignalBlocker blocker(ListView);
        ListView->setSortingEnabled(false);
        ListView->clear();
        QTreeWidgetItem* previous = nullptr;
        for (const InventoryStore::ListRow& row : *rows) {
            auto* item = new ColourListItem(ListView, previous);
            item->setMultiLinesEnabled(false);
            previous = item;
            item->setText(CodeColumn, row.code);
            item->setText(DepartmentColumn, row.department);
            item->setText(DescriptionColumn, row.description);
            item->setText(UomColumn, row.unit);
            item->setText(CostColumn, utility->formatNumber(row.cost, 2));
            item->setText(PriceColumn, utility->formatNumber(row.price, 2));
            item->setText(Tier1Column, utility->formatNumber(row.tier1Price, 2));
            item->setText(Tier2Column, utility->formatNumber(row.tier2Price, 2));
            item->setText(StockColumn, utility->formatNumber(row.quantity, 3));
            item->setText(LabelColumn, row.label);
            // A picture that decodes to a null image gets an empty icon.
            const QImage icon = utility->textToImage(row.picture, QString(), 56, 56);
            item->setIcon(IconColumn, icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)));
            item->setText(RankColumn, row.rank);
            item->setText(Tax1Column, row.tax1);
            item->setText(Tax2Column, row.tax2);
            item->setText(ReturnableColumn, row.returnable);
            item->setText(DtrColumn, row.dtr);
            if (!remembered.isNull() && row.description == remembered)
                again = item;
        }
        // Turning sorting back on reorders the rows by rank, so the remembered row is selected
        // only after the sort.
        ListView->setSortingEnabled(true);
        ListView->sortByColumn(RankColumn, Qt::AscendingOrder);
        if (again) {
            ListView->setCurrentItem(again);
            again->setSelected(true);
            ListView->scrollToItem(again);
        }
    }
    // The selection was made while signals were blocked, so itemSelected is called here directly.
    // It does nothing when no row is current or selected.
    QTreeWidgetItem* shown = ListView->currentItem();
    if (!shown) {
        const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
        shown = selected.isEmpty() ? nullptr : selected.first();
    }
    itemSelected(shown);
}

// Loads the selected row's stored item and touch button into the form, then passes the loaded
// prices through forceSell. An unselected item or a failed read returns early, and the fields not
// yet filled keep their old values.
void VendTable::itemSelected(QTreeWidgetItem* item)
{
    if (!item || !item->isSelected())
        return;
    ListView->setFocus();
    // The supplier list is rebuilt with a blank first entry, which is what an item whose supplier
    // is not listed keeps.
    if (!fillSuppliers(true))
        return;
    InventoryItem stored;
    bool found = false;
    // The list row's code is the key. When no stored item has that code, the form keeps its fields
    // but still gets the touch button.
    if (!store().read(item->text(CodeColumn), &stored, &found))
        return;
    if (found)
        showItem(stored);

    const std::optional<TouchImages::Row> button = TouchImages::read(item->text(CodeColumn));
    if (!button)
        return;
    // An item without a touch button shows none, so the one shown before is
    // not saved to this item.
    TouchEdit->setText(button->found ? button->label : QString());
    setTouchIcon(button->found ? utility->textToImage(button->picture, QString(), 56, 56) : QImage(),
                 button->found ? button->picture : QByteArray(), false);
    // With Price Assist checked, a stored price that differs from the rule raises the conflict
    // question as soon as the row is selected.
    forceSell();
}

void VendTable::showItem(const InventoryItem& item)
{
    // The cost and mark-up edits are silenced, so setting them does not recompute and overwrite
    // the stored prices set below.
    const QSignalBlocker costBlocker(CostEdit);
    const QSignalBlocker markupBlocker(MarkupEdit);
    const QSignalBlocker tier1Blocker(Tier1MarkupEdit);
    const QSignalBlocker tier2Blocker(Tier2MarkupEdit);
    CodeEdit->setText(item.code);
    DescriptionEdit->setText(item.description);
    UomEdit->setText(item.unit);
    // Mark-ups are shown with four decimals here, against two in clear and forceSell.
    MarkupEdit->setText(utility->formatNumber(item.markup, 4));
    Tier1MarkupEdit->setText(utility->formatNumber(item.tier1Markup, 4));
    Tier2MarkupEdit->setText(utility->formatNumber(item.tier2Markup, 4));
    CostEdit->setText(utility->formatNumber(item.cost, 2));
    StockLevelEdit->setText(utility->formatNumber(item.quantity, 3));
    ReOrderEdit->setText(utility->formatNumber(item.reOrder, 3));
    ToQuantityEdit->setText(utility->formatNumber(item.toQuantity, 3));
    OnOrderEdit->setText(utility->formatNumber(item.onOrder, 3));
    // A disabled tax box, one the site has not named, stays unchecked whatever the item holds.
    Tax1CheckBox->setChecked(Tax1CheckBox->isEnabled() && item.tax1);
    Tax2CheckBox->setChecked(Tax2CheckBox->isEnabled() && item.tax2);
    ReturnableCheckBox->setChecked(item.returnable);
    DTREdit->setText(QString::number(item.dtr));
    SellEdit->setText(utility->formatNumber(item.price, 2));
    Tier1SellEdit->setText(utility->formatNumber(item.tier1Price, 2));
    Tier2SellEdit->setText(utility->formatNumber(item.tier2Price, 2));
    // The item's own department even when no department row names it, so
    // an update never moves the item to the department the filter shows.
    selectCombo(DepartmentComboBox, item.department, true);
    // A supplier that is not in the list is not added, so the box keeps its blank first entry from
    // fillSuppliers(true).
    selectCombo(SupplierComboBox, item.supplier, false);
}

// Keeps the decoded image for display, the stored text for saving, and whether the user picked it.
// updateEntry writes the text only when chosen is true.
void VendTable::setTouchIcon(const QImage& icon, const QByteArray& stored, bool chosen)
{
    touchIcon = icon;
    m_touchIconText = stored;
    m_touchIconChosen = chosen;
    showTouchIcon();
}

void VendTable::showTouchIcon()
{
    toolButton2->setIcon(touchIcon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(touchIcon)));
}

// Price rule ------------------------------------------------------------------

PriceRule VendTable::priceRule() const
{
    // Builds the rule from the form's current texts each time it is called, so it always reflects
    // the latest edits.
    PriceRule rule;
    rule.cost = utility->toDouble(CostEdit->text());
    rule.markups = {utility->toDouble(MarkupEdit->text()), utility->toDouble(Tier1MarkupEdit->text()),
                    utility->toDouble(Tier2MarkupEdit->text())};
    rule.rate1 = utility->tax1Rate();
    rule.rate2 = utility->tax2Rate();
    // A tax counts only when its box is checked and the site's taxInclusive setting is 1.
    // Otherwise the prices are cost times mark-up alone.
    rule.tax1Counts = Tax1CheckBox->isChecked() && utility->taxInclusive == 1;
    rule.tax2Counts = Tax2CheckBox->isChecked() && utility->taxInclusive == 1;
    return rule;
}

// Runs on each change of the cost or a mark-up. An emptied field is ignored; otherwise all three
// prices are rewritten from the rule and recoloured. Example: cost 10, mark-up 1.5 and one
// counting tax at 0.15 give 15 plus 2.25, shown with two decimals.
void VendTable::updateSell(const QString& text)
{
    if (text.isEmpty())
        return;
    const PriceRule rule = priceRule();
    QLineEdit* const prices[] = {SellEdit, Tier1SellEdit, Tier2SellEdit};
    for (int tier = 0; tier < 3; ++tier)
        prices[tier]->setText(utility->formatNumber(rule.sellingPrice(tier), 2));
    checkPrices();
}

void VendTable::taxableChange()
{
    // Any non-empty text passes updateSell's guard, so every tax click recomputes the prices.
    updateSell(QStringLiteral("0"));
}

// Colours each price red when it differs from the rule's unrounded check value formatted to two
// decimals, and blue when it matches. Example: a rule value of 17.25 against a typed 17.00 turns
// the field red.
void VendTable::checkPrices()
{
    const PriceRule rule = priceRule();
    QLineEdit* const prices[] = {SellEdit, Tier1SellEdit, Tier2SellEdit};
    for (int tier = 0; tier < 3; ++tier) {
        // An empty field holds no price to differ from the rule.
        const bool agrees = prices[tier]->text().isEmpty() ||
                            utility->formatNumber(rule.checkValue(tier), 2) == prices[tier]->text();
        prices[tier]->setPalette(agrees ? normalPalette : warningPalette);
    }
}

void VendTable::forceSell()
{
    const PriceRule rule = priceRule();
    QLineEdit* const prices[] = {SellEdit, Tier1SellEdit, Tier2SellEdit};
    double typed[3];
    bool conflict = false;
    for (int tier = 0; tier < 3; ++tier) {
        typed[tier] = utility->toDouble(prices[tier]->text());
        if (utility->formatNumber(rule.checkValue(tier), 2) != utility->formatNumber(typed[tier], 2))
            conflict = true;
    }
    if (checkBox3->isChecked() && conflict) {
        // Only the base tier's typed and computed prices appear in the message, though a mismatch
        // in any tier raises it.
        const QString text = MarkerText::fill(
            tr("<b>Price calculation conflict</b><br><font color=\"red\"><em>Selling at %1 : "
               "Calculated as %2</em></font><br>Would you like to update the <b>Cost</b> or "
               "<b>Markup</b><br>You may also choose to ignore the issue"),
            {utility->formatNumber(typed[0], 2), utility->formatNumber(rule.checkValue(0), 2)});
        // Answers 0, 1 and 2 follow the button order Ignore, Cost, Markup.
        const int answer = MessageBox::ask(this, QMessageBox::Question, QStringLiteral("Brovanel"), text,
                                           {tr("&Ignore"), tr("&Cost"), tr("&Markup")}, 0, 0);
        double value = 0.0;
        // No cost or mark-up can give a price from a zero factor: the
        // fields are then left as they are.
        if (answer == 1 && rule.costFor(typed[0], &value)) {
            // Setting the cost fires textChanged, so updateSell rewrites all three prices from the
            // new cost before checkPrices runs.
            CostEdit->setText(utility->formatNumber(value, 2));
        } else if (answer == 2 && rule.markupFor(typed[0], &value)) {
            QLineEdit* const markups[] = {MarkupEdit, Tier1MarkupEdit, Tier2MarkupEdit};
            // markupFor has already succeeded for the base tier, and its tests on the cost and the
            // divisor are the same for every tier, so each call here sets value. Each new mark-up
            // also fires updateSell.
            for (int tier = 0; tier < 3; ++tier) {
                rule.markupFor(typed[tier], &value);
                markups[tier]->setText(utility->formatNumber(value, 2));
            }
        }
    }
    // Runs after any answer, or when no question was asked, so the colours match the fields as
    // they now stand.
    checkPrices();
}

// Search and touch icon --------------------------------------------------------

void VendTable::searchEntry()
{
    // The field that has the focus picks the column: the code, the department, or otherwise the
    // description. Code and department need an exact match among the visible rows. A description
    // with no exact match falls back to the first visible row that contains it, ignoring case.
    int column = DescriptionColumn;
    QString key = DescriptionEdit->text();
    if (CodeEdit->hasFocus()) {
        column = CodeColumn;
        key = CodeEdit->text();
    } else if (DepartmentComboBox->hasFocus()) {
        column = DepartmentColumn;
        key = DepartmentComboBox->currentText();
    }
    const int count = ListView->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* row = ListView->topLevelItem(i);
        // Rows are scanned in display order, so the match with the lowest rank wins.
        if (!row->isHidden() && row->text(column) == key) {
            selectRow(row);
            return;
        }
    }
    // Code and department searches end here with a warning instead of trying a partial match.
    if (column == CodeColumn) {
        MessageBox::warning(this, tr("Search By Code"),
                            tr("<b></b>No entry with code <b>%1</b> located").arg(CodeEdit->text()));
        return;
    }
    if (column == DepartmentColumn) {
        MessageBox::warning(
            this, tr("Search By Department"),
            tr("<b></b>No entry with Department <b>%1</b> located").arg(DepartmentComboBox->currentText()));
        return;
    }
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* row = ListView->topLevelItem(i);
        // Example: the text "milk" finds a row described as "Whole MILK 1L".
        if (!row->isHidden() && row->text(column).contains(key, Qt::CaseInsensitive)) {
            const QString found = row->text(column);
            selectRow(row);
            MessageBox::information(
                this, tr("Search By Description"),
                MarkerText::fill(tr("<b></b>The exact match of <b>%1</b> was not found.<p>The "
                                    "closest match <b>%2</b> has been choosen"),
                                 {key, found}));
            return;
        }
    }
    MessageBox::warning(this, tr("Search By Description"),
                        tr("<b></b>No entry matching <b>%1</b> found").arg(DescriptionEdit->text()));
}

// Selecting the row fires itemSelectionChanged, which loads it into the form through itemSelected.
QTreeWidgetItem* VendTable::selectRow(QTreeWidgetItem* row)
{
    ListView->setCurrentItem(row);
    row->setSelected(true);
    ListView->scrollToItem(row);
    return row;
}

void VendTable::imageSelection()
{
    // A cancelled or failed choice returns no icon and leaves the current one. A chosen icon is
    // flagged so that the next update writes it.
    if (const std::optional<CatalogueForm::TouchIcon> icon =
            CatalogueForm::chooseTouchIcon(imageDialog, this))
        setTouchIcon(icon->image, icon->stored, true);
}

// A file that is no picture leaves the picture as it was.
void VendTable::chooseTouchIcon(const QString& fileName)
{
    // The new icon is flagged as chosen, so the next update stores it.
    if (const std::optional<CatalogueForm::TouchIcon> icon = CatalogueForm::touchIconFromFile(fileName))
        setTouchIcon(icon->image, icon->stored, true);
}

// Entries ----------------------------------------------------------------------

// Every figure of the form must be blank (0) or a number its column holds:
// text the locale cannot read, "nan" and the infinities are refused, not
// stored as 0 or as no number at all.
bool VendTable::figuresReadable(const QString& caption)
{
    // Each figure is checked against its column's bound: money against SqlNumber::maxMoney,
    // mark-ups against MaxMarkup, and stock figures against StockLevel::MaxLevel.
    const double money = SqlNumber::maxMoney;
    const double level = StockLevel::MaxLevel;
    const QList<FigureCheck::Figure> figures = {{CostEdit, tr("cost"), money, 2},
                                                {SellEdit, tr("selling price"), money, 2},
                                                {MarkupEdit, tr("markup"), MaxMarkup, 4},
                                                {Tier1SellEdit, tr("tier 1 price"), money, 2},
                                                {Tier1MarkupEdit, tr("tier 1 markup"), MaxMarkup, 4},
                                                {Tier2SellEdit, tr("tier 2 price"), money, 2},
                                                {Tier2MarkupEdit, tr("tier 2 markup"), MaxMarkup, 4},
                                                {StockLevelEdit, tr("stock level"), level, 3},
                                                {ReOrderEdit, tr("re-order level"), level, 3},
                                                {ToQuantityEdit, tr("order quantity"), level, 3},
                                                {OnOrderEdit, tr("quantity on order"), level, 3}};
    return FigureCheck::allReadable(
        this, caption, tr("The %1 \"%2\" is not a number the item can hold.\nEnter a number from -%3 to %3."),
        figures);
}

InventoryItem VendTable::itemFromForm() const
{
    // Both callers run figuresReadable first, so each figure read here has passed its check.
    InventoryItem item;
    item.code = CodeEdit->text();
    item.department = DepartmentComboBox->currentText();
    item.description = DescriptionEdit->text();
    item.unit = UomEdit->text();
    item.supplier = SupplierComboBox->currentText();
    item.price = utility->toDouble(SellEdit->text());
    item.markup = utility->toDouble(MarkupEdit->text());
    item.tier1Price = utility->toDouble(Tier1SellEdit->text());
    item.tier1Markup = utility->toDouble(Tier1MarkupEdit->text());
    item.tier2Price = utility->toDouble(Tier2SellEdit->text());
    item.tier2Markup = utility->toDouble(Tier2MarkupEdit->text());
    item.cost = utility->toDouble(CostEdit->text());
    // A negative stock level is stored as 0; for example, -2.5 gives 0.
    item.quantity = qMax(0.0, utility->toDouble(StockLevelEdit->text()));
    item.reOrder = utility->toDouble(ReOrderEdit->text());
    item.toQuantity = utility->toDouble(ToQuantityEdit->text());
    item.onOrder = utility->toDouble(OnOrderEdit->text());
    item.tax1 = Tax1CheckBox->isChecked();
    item.tax2 = Tax2CheckBox->isChecked();
    item.returnable = ReturnableCheckBox->isChecked();
    bool ok = false;
    // A DTR that is not a base-10 integer is stored as 0; for example, "7d" gives 0.
    const int dtr = DTREdit->text().toInt(&ok, 10);
    item.dtr = ok ? dtr : 0;
    return item;
}

void VendTable::newEntry()
{
    // Adds the form as a new item. A description is required, the figures are checked, a code is
    // generated when none is typed, and the insert is refused when another item holds the code.
    // After it, the mark-ups, re-order level, order quantity, DTR, flags and touch icon stay in
    // the form for the next entry.
    if (DescriptionEdit->text().isEmpty()) {
        MessageBox::warning(this, tr("New Entry"), tr("You must specify the Description"));
        return;
    }
    if (!figuresReadable(tr("New Entry")))
        return;
    const InventoryStore items = store();
    bool generated = false;
    if (CodeEdit->text().isEmpty()) {
        // A generated code is written into the field, so the check and the insert below use it
        // like a typed one.
        const std::optional<int> code = items.generateCode();
        if (!code)
            return;
        CodeEdit->setText(QString::number(*code));
        generated = true;
    }
    // holderOf gives nullopt on failure and a null string when no item holds the code; otherwise
    // the string names the holder in the message.
    const std::optional<QString> holder = items.holderOf(CodeEdit->text());
    if (!holder)
        return;
    if (!holder->isNull()) {
        MessageBox::warning(
            this, tr("New Entry"),
            MarkerText::fill(tr("The product %1 is already allocated Code %2"), {*holder, CodeEdit->text()}));
        return;
    }
    const InventoryItem item = itemFromForm();
    // The touch label and the icon's stored text go in with the item, along with the current user
    // and a note for the opening stock.
    if (!items.insert(item, TouchEdit->text(), m_touchIconText, utility->currentUser,
                      tr("Initial stock quanity on hand")))
        return;
    // Logged only after the insert has succeeded.
    utility->logAction(
        tableName,
        MarkerText::fill(tr("Added %1 Stock Level %2"), {item.description, StockLevelEdit->text()}),
        QString(), '0');

    // The saved item's prices go with it, the tier prices too: none is left
    // to be marked as differing from the emptied cost.
    for (QLineEdit* edit : {CodeEdit, DescriptionEdit, UomEdit, CostEdit, SellEdit, Tier1SellEdit,
                            Tier2SellEdit, StockLevelEdit, OnOrderEdit, TouchEdit})
        edit->clear();
    Tax1CheckBox->setChecked(!utility->tax1Name.isEmpty());
    Tax2CheckBox->setChecked(!utility->tax2Name.isEmpty());
    checkPrices();
    // The reload reselects the row that was current before, found by description, and itemSelected
    // refills the form from it when it is selected.
    loadTable(tableName);
    (generated ? DescriptionEdit : CodeEdit)->setFocus();
}

void VendTable::deleteEntry()
{
    // The code and description come from the list row, not from the form.
    QTreeWidgetItem* row = ListView->currentItem();
    if (!row) {
        MessageBox::warning(this, tr("Delete Entry"), tr("You must higlight an entry to delete"));
        return;
    }
    const QString description = row->text(DescriptionColumn);
    const QString code = row->text(CodeColumn);
    const int answer = MessageBox::ask(
        this, QMessageBox::Information, tr("Delete Entry"),
        MarkerText::fill(
            tr("Confirm that you will delete the highlighted entry\n%1, Code %2\nfrom the system?"),
            {description, code}),
        {tr("&Yes"), tr("&No")}, 1);
    // Any answer other than the first button counts as cancelled.
    if (answer != 0) {
        MessageBox::information(this, tr("Delete Entry"), tr("Operation cancelled"));
        return;
    }
    // A failed remove returns without a log entry or a reload.
    if (!store().remove(code))
        return;
    utility->logAction(tableName, tr("Deleted %1").arg(description), QString(), '0');
    loadTable(tableName);
}

void VendTable::updateEntry()
{
    // Writes the form over the current row's item, found by the row's own code, so the code itself
    // can be changed. The new code is refused when holderOf names another item for it.
    QTreeWidgetItem* row = ListView->currentItem();
    if (!row) {
        MessageBox::warning(this, tr("Modify Entry"), tr("You must higlight an entry to modify"));
        return;
    }
    if (CodeEdit->text().isEmpty() || DescriptionEdit->text().isEmpty()) {
        MessageBox::warning(this, tr("Modify Entry"), tr("You must specify the Code and Description"));
        return;
    }
    if (!figuresReadable(tr("Modify Entry")))
        return;
    const int answer = MessageBox::ask(
        this, QMessageBox::Information, tr("Modify Entry"),
        MarkerText::fill(
            tr("Confirm that you will update the highlighted entry\n%1, Code %2\nwith the values "
               "shown ?"),
            {row->text(DescriptionColumn), row->text(CodeColumn)}),
        {tr("&Yes"), tr("&No")}, 1);
    if (answer != 0) {
        MessageBox::information(this, tr("Modify Entry"), tr("Operation cancelled"));
        return;
    }
    const InventoryStore items = store();
    const std::optional<QString> holder = items.holderOf(CodeEdit->text(), row->text(CodeColumn));
    // A failed lookup returns without a message here.
    if (!holder)
        return;
    if (!holder->isNull()) {
        MessageBox::warning(
            this, tr("Modify Entry"),
            MarkerText::fill(tr("The product %1 is already allocated Code %2"), {*holder, CodeEdit->text()}));
        return;
    }
    // The icon text is sent only when the user chose an icon since the last update, so an
    // untouched button keeps its stored picture.
    if (!items.update(row->text(CodeColumn), itemFromForm(), TouchEdit->text(),
                      m_touchIconChosen ? std::optional<QByteArray>(m_touchIconText) : std::nullopt))
        return;
    // Reset once stored, so a second update without a new choice leaves the picture alone.
    m_touchIconChosen = false;
    // writeAudit must run before refreshRow, because it compares the form with the row's old
    // texts.
    writeAudit(row);
    refreshRow(row);
}

// One action row for each watched field that changed, naming the old
// description; written once the update has succeeded.
void VendTable::writeAudit(QTreeWidgetItem* row)
{
    // Example: a price changed from 12.00 to 12.50 logs "Update Milk : Price was 12.00 now 12.50".
    // Texts are compared exactly, so "12.5" against "12.50" also counts as a change.
    const QString description = row->text(DescriptionColumn);
    const auto log = [&](const QString& info) { utility->logAction(tableName, info, QString(), '0'); };
    // Each entry pairs a message with the column that holds the old value and the form's new text.
    // QT_TR_NOOP marks the message for translation, and tr translates it when it is logged.
    const struct
    {
        const char* info;
        int column;
        QString now;
    } texts[] = {
        {QT_TR_NOOP("Update %1 : Code was %2 now %3"), CodeColumn, CodeEdit->text()},
        {QT_TR_NOOP("Update %1 : Department was %2 now %3"), DepartmentColumn,
         DepartmentComboBox->currentText()},
        {QT_TR_NOOP("Update %1 : UOM was %2 now %3"), UomColumn, UomEdit->text()},
        {QT_TR_NOOP("Update %1 : Price was %2 now %3"), PriceColumn, SellEdit->text()},
        {QT_TR_NOOP("Update %1 : Tier1 Price was %2 now %3"), Tier1Column, Tier1SellEdit->text()},
        {QT_TR_NOOP("Update %1 : Tier2 Price was %2 now %3"), Tier2Column, Tier2SellEdit->text()},
    };
    for (const auto& text : texts) {
        if (text.now != row->text(text.column))
            log(MarkerText::fill(tr(text.info), {description, row->text(text.column), text.now}));
    }
    // Each flag compares the row's Y/N text with its box. The message has %1 twice: MarkerText
    // gives the first to the description and the second to the state word, so {Milk, Enabled} logs
    // "Update Milk : Tax1 Enabled".
    const struct
    {
        const char* info;
        int column;
        bool on;
        const char* set;
        const char* reset;
    } flags[] = {
        {QT_TR_NOOP("Update %1 : Tax1 %1"), Tax1Column, Tax1CheckBox->isChecked(), QT_TR_NOOP("Enabled"),
         QT_TR_NOOP("Disabled")},
        {QT_TR_NOOP("Update %1 : Tax2 %1"), Tax2Column, Tax2CheckBox->isChecked(), QT_TR_NOOP("Enabled"),
         QT_TR_NOOP("Disabled")},
        {QT_TR_NOOP("Update %1 : Returnable %1"), ReturnableColumn, ReturnableCheckBox->isChecked(),
         QT_TR_NOOP("Set"), QT_TR_NOOP("Reset")},
    };
    for (const auto& flag : flags) {
        if (row->text(flag.column) != yesNo(flag.on))
            log(MarkerText::fill(tr(flag.info), {description, tr(flag.on ? flag.set : flag.reset)}));
    }
}

void VendTable::refreshRow(QTreeWidgetItem* row)
{
    // Copies the form into the list row so it shows the update without a reload. The rank is not
    // touched, so the row keeps its place in the sort.
    row->setText(CodeColumn, CodeEdit->text());
    row->setText(DepartmentColumn, DepartmentComboBox->currentText());
    row->setText(DescriptionColumn, DescriptionEdit->text());
    row->setText(UomColumn, UomEdit->text());
    row->setText(CostColumn, CostEdit->text());
    row->setText(PriceColumn, SellEdit->text());
    row->setText(Tier1Column, Tier1SellEdit->text());
    row->setText(Tier2Column, Tier2SellEdit->text());
    row->setText(LabelColumn, TouchEdit->text());
    // The icon comes from touchIcon, which is the one selected with the row unless the user chose
    // another.
    row->setIcon(IconColumn, touchIcon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(touchIcon)));
    row->setText(Tax1Column, yesNo(Tax1CheckBox->isChecked()));
    row->setText(Tax2Column, yesNo(Tax2CheckBox->isChecked()));
    row->setText(ReturnableColumn, yesNo(ReturnableCheckBox->isChecked()));
    row->setText(DtrColumn, DTREdit->text());
}

// Touch order and recount -------------------------------------------------------

void VendTable::rankUp()
{
    // Up and down mean the rows above and below in the rank-sorted list.
    moveRank(true);
}

void VendTable::rankDown()
{
    moveRank(false);
}

// Swaps the stored ranks of the current row and its neighbour in display order, then reloads so
// the list re-sorts. Example: ranks 3 and 4 become 4 and 3.
void VendTable::moveRank(bool up)
{
    QTreeWidgetItem* row = ListView->currentItem();
    if (!row) {
        MessageBox::warning(this, tr("Modify Entry"), tr("You must higlight an entry to modify"));
        return;
    }
    QTreeWidgetItem* neighbour = up ? ListView->itemAbove(row) : ListView->itemBelow(row);
    if (!neighbour) {
        MessageBox::warning(this, tr("Modify Entry"),
                            up ? tr("Selected item is already at top of ranking")
                               : tr("Selected item is already at bottom of ranking"));
        return;
    }
    // Ranks are read from the row text, and text that is not an integer reads as 0.
    const int neighbourRank = neighbour->text(RankColumn).toInt();
    const int rank = row->text(RankColumn).toInt();
    if (!store().swapRanks(row->text(CodeColumn), rank, neighbour->text(CodeColumn), neighbourRank))
        return;
    // Logged under its own ranking heading, not under the table's name.
    utility->logAction(QStringLiteral("Inventory Ranking"), tr("Update %1").arg(row->text(DescriptionColumn)),
                       QString(), '0');
    loadTable(tableName);
}

// After a Yes, recounts the form's item from stock received less stock dispensed. The result is
// shown in the stock field and in the current row only when StockLevel::fits accepts it.
void VendTable::stockLevelFix()
{
    const int answer = MessageBox::ask(
        this, QMessageBox::Question, tr("Brovanel"),
        tr("Confirm that you wish to update the stock levels based on stock receieved and dispensed ?"),
        {tr("&Yes"), tr("&No")}, 1);
    if (answer != 0)
        return;
    // The form's code and description are used, not the list row's, so the recount follows what is
    // typed.
    const std::optional<double> level = store().recount(CodeEdit->text(), DescriptionEdit->text());
    if (!level)
        return;
    // A count beyond MaxLevel either way is refused, and both fields keep their old value.
    if (!StockLevel::fits(*level)) {
        MessageBox::warning(
            this, tr("Brovanel"),
            tr("The stock received less the stock sold comes to %1, beyond what a stock level "
               "holds (%2 either way).\nThe stock level is left as it was.")
                .arg(utility->formatNumber(*level, 3), utility->formatNumber(StockLevel::MaxLevel, 3)));
        return;
    }
    const QString shown = utility->formatNumber(*level, 3);
    StockLevelEdit->setText(shown);
    // The current row is updated even when the form's code has been edited away from that row's
    // code.
    if (QTreeWidgetItem* row = ListView->currentItem())
        row->setText(StockColumn, shown);
}
