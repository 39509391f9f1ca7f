/*
 * Runs the composition manager dialog. On the left are the compositions with their name,
 * department, remark, touch button and three tier totals; on the right are the highlighted
 * composition's lines and the fields to add, change or remove them. Every read and write goes
 * through CompositionStore, TouchImages and DepartmentStore, and after each successful change the
 * window reloads from the store through reloadCompositions or compSelected rather than patching
 * itself. A touch picture chosen here is only held in touchIcon and m_touchIconText until Update,
 * and m_touchIconChosen tells Update whether to send it.
 */
#include "catalogue/CompTable.h"

#include "catalogue/CatalogueForm.h"
#include "catalogue/CompositionStore.h"
#include "catalogue/DepartmentStore.h"
#include "catalogue/FigureCheck.h"
#include "catalogue/MarkerText.h"
#include "catalogue/TouchImages.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/TillPalettes.h"
#include "core/widgets/ColourListItem.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// This is the column order of compListView. The widths table in buildItemsBox and the header
// labels in languageChange list the same order, so all three must change together.
enum Column
{
    QuantityColumn = 0,
    DescriptionColumn = 1,
    DiscountColumn = 2,
    DiscountableColumn = 3,
    CodeColumn = 4,
    UnitPriceColumn = 5,
    PriceColumn = 6,
    Tier1Column = 7,
    Tier2Column = 8,
    DepartmentColumn = 9
};

// Each row keeps its line's id under this role in the quantity column, and updating or deleting a
// line reads the id from there.
constexpr int LineIdRole = Qt::UserRole + 1;

QGroupBox* groupBox(QWidget* parent, const char* name)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A box holding one widget.
QGroupBox* boxAround(QWidget* parent, const char* name, QWidget* content)
{
    QGroupBox* box = groupBox(parent, name);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 6, 6, 6);
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

// A sunken white-on-blue panel for a composition total, set to plain text so that a figure is
// never read as markup.
QLabel* totalLabel(const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Totals and line amounts: two decimals with a point in every locale.
QString pointMoney(double value)
{
    // There is no grouping, so 1234.5 shows as 1234.50.
    return QString::asprintf("%.02f", value);
}

} // namespace

// Order matters: buildForm creates every widget the connections name, languageChange gives them
// texts, and init loads data last.
CompTable::CompTable(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setModal(modal);
    setObjectName(name ? QLatin1String(name) : QLatin1String("CompTable"));
    buildForm();
    languageChange();
    // The window grows to at least the layout's minimum hint, so larger fonts do not clip it.
    resize(QSize(787, 571).expandedTo(minimumSizeHint()));

    connect(PushButton1, &QPushButton::clicked, this, &CompTable::deleteComposition);
    connect(PushButton2, &QPushButton::clicked, this, &CompTable::newComposition);
    connect(PushButton3, &QPushButton::clicked, this, &CompTable::updateComposition);
    connect(PushButton4, &QPushButton::clicked, this, &CompTable::deleteItem);
    connect(PushButton5, &QPushButton::clicked, this, &CompTable::newItem);
    connect(PushButton6, &QPushButton::clicked, this, &CompTable::updateItem);
    connect(PushButton8, &QPushButton::clicked, this, &CompTable::accept);
    // itemClicked also passes a column, which the lambda drops.
    connect(compListView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { itemSelected(item); });
    // currentTextChanged fires on every change of row, keyboard included, so the left-hand fields
    // follow the highlight.
    connect(compListBox, &QListWidget::currentTextChanged, this, &CompTable::compSelected);
    // textActivated fires only on a user's choice, not on setCurrentIndex in code, so the
    // setCurrentIndex inside departmentSelected does not call it again.
    connect(DepartmentComboBox, &QComboBox::textActivated, this, &CompTable::departmentSelected);
    connect(toolButton2, &QToolButton::clicked, this, &CompTable::imageSelection);
    connect(TouchEdit, &QLineEdit::textChanged, this, &CompTable::touchLabelChanged);
    init();
}

CompTable::~CompTable() = default;

void CompTable::buildForm()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(6);
    splitter5 = new QSplitter(Qt::Horizontal, this);
    splitter5->setObjectName(QStringLiteral("splitter5"));
    splitter5->addWidget(buildCompositionBox());
    splitter5->addWidget(buildItemsBox());
    splitter5->setStretchFactor(1, 2);
    // The stretch factor gives any extra width to the lines side when the window widens.
    splitter5->setSizes({270, 510}); // room for a two-word name beside the buttons
    grid->addWidget(splitter5, 0, 0, 1, 2);
    // The spacer pushes EXIT to the right end of the bottom row.
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    PushButton8 = new QPushButton(this);
    PushButton8->setObjectName(QStringLiteral("PushButton8"));
    PushButton8->setAutoDefault(false);
    // EXIT is neither default nor auto-default, so Enter in a field does not close the window.
    PushButton8->setDefault(false);
    grid->addWidget(PushButton8, 1, 1);
}

QGroupBox* CompTable::buildCompositionBox()
{
    GroupBox6 = groupBox(this, "GroupBox6");
    auto* grid = new QGridLayout(GroupBox6);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(6);

    compListBox = new QListWidget(GroupBox6);
    compListBox->setObjectName(QStringLiteral("compListBox"));
    compEdit = new QLineEdit(GroupBox6);
    compEdit->setObjectName(QStringLiteral("compEdit"));
    grid->addWidget(compListBox, 0, 0);
    grid->addWidget(compEdit, 1, 0);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    PushButton1 = CatalogueForm::button(GroupBox6, "PushButton1", true);
    PushButton2 = CatalogueForm::button(GroupBox6, "PushButton2", true);
    PushButton3 = CatalogueForm::button(GroupBox6, "PushButton3", true);
    column->addWidget(PushButton1);
    column->addWidget(PushButton2);
    column->addWidget(PushButton3);

    comboBox3 = new QComboBox;
    comboBox3->setObjectName(QStringLiteral("comboBox3"));
    // comboBox3 holds the composition's own department; DepartmentComboBox on the right only
    // filters the item descriptions for a line.
    groupBox3 = boxAround(GroupBox6, "groupBox3", comboBox3);
    column->addWidget(groupBox3);

    groupBox7 = groupBox(GroupBox6, "groupBox7");
    auto* touch = new QVBoxLayout(groupBox7);
    touch->setContentsMargins(6, 6, 6, 6);
    auto* centred = new QHBoxLayout;
    toolButton2 = new QToolButton(groupBox7);
    toolButton2->setObjectName(QStringLiteral("toolButton2"));
    // The 84-pixel minimum leaves room for the 56-pixel picture with its label beneath it.
    toolButton2->setMinimumSize(84, 84);
    toolButton2->setIconSize(QSize(56, 56));
    toolButton2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    centred->addStretch();
    centred->addWidget(toolButton2);
    centred->addStretch();
    touch->addLayout(centred);
    TouchEdit = new QLineEdit(groupBox7);
    TouchEdit->setObjectName(QStringLiteral("TouchEdit"));
    TouchEdit->setMaxLength(64);
    touch->addWidget(TouchEdit);
    column->addWidget(groupBox7);

    total2Edit = totalLabel("total2Edit");
    groupBox6 = boxAround(GroupBox6, "groupBox6", total2Edit);
    total1Edit = totalLabel("total1Edit");
    groupBox5 = boxAround(GroupBox6, "groupBox5", total1Edit);
    totalEdit = totalLabel("totalEdit");
    groupBox4 = boxAround(GroupBox6, "groupBox4", totalEdit);
    column->addWidget(groupBox6);
    column->addWidget(groupBox5);
    column->addWidget(groupBox4);
    column->addStretch();
    // The column spans all three grid rows beside the list, the name and the remark.
    grid->addLayout(column, 0, 1, 3, 1);

    // The remark goes under the name, beside the column of buttons and
    // totals rather than under both: so the window keeps within a screen
    // of 600 pixels.
    remarkEdit = new QLineEdit;
    remarkEdit->setObjectName(QStringLiteral("remarkEdit"));
    groupBox8 = boxAround(GroupBox6, "groupBox8", remarkEdit);
    grid->addWidget(groupBox8, 2, 0);
    return GroupBox6;
}

QGroupBox* CompTable::buildItemsBox()
{
    GroupBox7 = groupBox(this, "GroupBox7");
    auto* grid = new QGridLayout(GroupBox7);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(6);

    TextLabel9_3 = CatalogueForm::rightLabel(GroupBox7, "TextLabel9_3");
    DepartmentComboBox = new QComboBox(GroupBox7);
    DepartmentComboBox->setObjectName(QStringLiteral("DepartmentComboBox"));
    DepartmentComboBox->setMaxVisibleItems(20);
    TextLabel9_3_2 = CatalogueForm::rightLabel(GroupBox7, "TextLabel9_3_2");
    quantityEdit = new QLineEdit(GroupBox7);
    quantityEdit->setObjectName(QStringLiteral("quantityEdit"));
    textLabel1 = CatalogueForm::rightLabel(GroupBox7, "textLabel1");
    discountEdit = new QLineEdit(GroupBox7);
    discountEdit->setObjectName(QStringLiteral("discountEdit"));
    checkBox1 = new QCheckBox(GroupBox7);
    checkBox1->setObjectName(QStringLiteral("checkBox1"));
    checkBox1->setChecked(true);
    TextLabel9_3_2_2 = CatalogueForm::rightLabel(GroupBox7, "TextLabel9_3_2_2");
    descComboBox = new QComboBox(GroupBox7);
    descComboBox->setObjectName(QStringLiteral("descComboBox"));
    grid->addWidget(TextLabel9_3, 0, 0);
    grid->addWidget(DepartmentComboBox, 0, 1);
    grid->addWidget(TextLabel9_3_2, 0, 2);
    grid->addWidget(quantityEdit, 0, 3);
    grid->addWidget(textLabel1, 1, 0);
    grid->addWidget(discountEdit, 1, 1);
    grid->addWidget(checkBox1, 1, 2, 1, 2);
    grid->addWidget(TextLabel9_3_2_2, 2, 0);
    grid->addWidget(descComboBox, 2, 1, 1, 3);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    PushButton4 = CatalogueForm::button(GroupBox7, "PushButton4", true);
    PushButton5 = CatalogueForm::button(GroupBox7, "PushButton5", true);
    PushButton6 = CatalogueForm::button(GroupBox7, "PushButton6", true);
    buttons->addWidget(PushButton4);
    buttons->addWidget(PushButton5);
    buttons->addWidget(PushButton6);
    grid->addLayout(buttons, 0, 4, 3, 1);

    compListView = new QTreeWidget(GroupBox7);
    compListView->setObjectName(QStringLiteral("compListView"));
    compListView->setColumnCount(10);
    compListView->setRootIsDecorated(false);
    QPalette palette = compListView->palette();
    palette.setColor(QPalette::Base, QColor(195, 195, 195));
    compListView->setPalette(palette);
    // The widths follow Column; the unit price's width of 0 goes with its column being hidden.
    const int widths[10] = {55, 105, 55, 35, 40, 0, 60, 75, 75, 60};
    for (int column = 0; column < 10; ++column)
        compListView->setColumnWidth(column, widths[column]);
    // The unit price is not filled: its column stays out of the way.
    compListView->setColumnHidden(UnitPriceColumn, true);
    grid->addWidget(compListView, 3, 0, 1, 5);
    return GroupBox7;
}

void CompTable::languageChange()
{
    setWindowTitle(tr("Brovanel Composition Manager"));
    GroupBox6->setTitle(tr("Composition"));
    PushButton1->setText(tr("Delete"));
    PushButton2->setText(tr("New"));
    PushButton3->setText(tr("Update"));
    groupBox3->setTitle(tr("Department"));
    groupBox7->setTitle(tr("Touch Button"));
    groupBox6->setTitle(tr("Tier2 Total"));
    groupBox5->setTitle(tr("Tier1 Total"));
    groupBox4->setTitle(tr("Base Total"));
    total2Edit->setText(tr("0.00"));
    total1Edit->setText(tr("0.00"));
    totalEdit->setText(tr("0.00"));
    groupBox8->setTitle(tr("Remark"));
    GroupBox7->setTitle(tr("Composition Items"));
    TextLabel9_3->setText(tr("Department"));
    TextLabel9_3_2->setText(tr("Quantity"));
    quantityEdit->setText(tr("1"));
    textLabel1->setText(tr("Discount"));
    discountEdit->setText(tr("0"));
    checkBox1->setText(tr("Discountable"));
    TextLabel9_3_2_2->setText(tr("Description"));
    PushButton4->setText(tr("Delete"));
    PushButton5->setText(tr("New"));
    PushButton6->setText(tr("Update"));
    compListView->setHeaderLabels({tr("Quantity"), tr("Description"), tr("Discount"), tr("Disc."), tr("Code"),
                                   tr("Unit Price"), tr("Price"), tr("Tier1 Price"), tr("Tier2 Price"),
                                   tr("Department")});
    PushButton8->setText(tr("EXIT"));
}

void CompTable::init()
{
    const TillPalettes& palettes = TillPalettes::current();
    PushButton1->setPalette(palettes.red);
    PushButton4->setPalette(palettes.red);
    PushButton2->setPalette(palettes.green);
    PushButton5->setPalette(palettes.green);
    PushButton3->setPalette(palettes.yellow);
    PushButton6->setPalette(palettes.yellow);

    // Sorting stays off so the rows keep the order in which compSelected inserts them.
    compListView->setSelectionMode(QAbstractItemView::SingleSelection);
    compListView->setSortingEnabled(false);
    compListView->header()->setSectionsClickable(false);
    compListView->setAllColumnsShowFocus(true);
    QTreeWidgetItem* header = compListView->headerItem();
    header->setTextAlignment(DiscountableColumn, Qt::AlignHCenter);
    for (int column : {DiscountColumn, PriceColumn, Tier1Column, Tier2Column})
        header->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);

    // The chooser is made once here and reused by every imageSelection.
    imageDialog = CatalogueForm::imageChooser(this);

    const std::optional<QStringList> departments = DepartmentStore::names(false);
    // If the departments cannot be read, init stops, leaving both department lists and the
    // composition list empty.
    if (!departments)
        return;
    DepartmentComboBox->clear();
    DepartmentComboBox->addItems(*departments);
    comboBox3->addItems(*departments);
    DepartmentComboBox->setCurrentIndex(0);
    // This is called directly because setCurrentIndex emits no textActivated; it fills the
    // descriptions for the first department.
    departmentSelected(DepartmentComboBox->currentText());
    reloadCompositions();
}

void CompTable::reloadCompositions()
{
    const std::optional<QStringList> names = CompositionStore::names();
    if (!names)
        return;
    {
        // The blocker stops currentTextChanged during the clear and refill, so compSelected runs
        // once, below, for row 0.
        const QSignalBlocker blocker(compListBox);
        compListBox->clear();
        compListBox->addItems(*names);
        compListBox->setCurrentRow(0);
    }
    // With no compositions, compSelected gets an empty name.
    compSelected(compListBox->currentItem() ? compListBox->currentItem()->text() : QString());
}

QString CompTable::currentName() const
{
    return compListBox->currentItem() ? compListBox->currentItem()->text() : QString();
}

void CompTable::compSelected(const QString& name)
{
    compEdit->setText(name);
    const std::optional<CompositionStore::Head> head = CompositionStore::find(name);
    if (!head)
        return;
    // The department changes only when the composition was found and the list holds its name;
    // otherwise comboBox3 keeps its previous choice.
    const int index = comboBox3->findText(head->department, Qt::MatchExactly);
    if (head->found && index >= 0)
        comboBox3->setCurrentIndex(index);
    remarkEdit->setText(head->remark);

    const std::optional<TouchImages::Row> button = TouchImages::read(TouchImages::compositionKey(head->code));
    if (!button)
        return;
    // A composition without a touch button shows none, so the one shown
    // before is not stored as its own by the next update.
    TouchEdit->setText(button->found ? button->label : QString());
    // The false marks this picture as loaded rather than chosen, so Update leaves the stored
    // picture unless the user picks another.
    setTouchIcon(button->found ? utility->textToImage(button->picture, QString(), 56, 56) : QImage(),
                 button->found ? button->picture : QByteArray(), false);

    const std::optional<QList<CompositionLine>> lines = CompositionStore::lines(head->code);
    if (!lines)
        return;
    // The list is cleared only after the lines have been read, so a failed read leaves the
    // previous lines showing.
    compListView->clear();
    QTreeWidgetItem* previous = nullptr;
    for (const CompositionLine& line : *lines) {
        // Each row goes after the previous one, keeping the order the store returned.
        auto* item = new ColourListItem(compListView, previous);
        item->setMultiLinesEnabled(false);
        previous = item;
        item->setData(QuantityColumn, LineIdRole, line.id);
        // Quantity shows two decimals and discount three through the utility's formatting, while
        // amounts go through pointMoney.
        item->setText(QuantityColumn, utility->formatNumber(line.quantity, 2));
        item->setText(DescriptionColumn, line.description);
        item->setText(DiscountColumn, utility->formatNumber(line.discount, 3));
        item->setText(DiscountableColumn, line.discountable);
        item->setText(CodeColumn, line.code);
        item->setText(DepartmentColumn, line.department);
        const int columns[] = {PriceColumn, Tier1Column, Tier2Column};
        // Tier 0 fills Price, tier 1 fills Tier1 and tier 2 fills Tier2; the totals below use the
        // same order.
        for (int tier = 0; tier < 3; ++tier)
            item->setText(columns[tier], pointMoney(line.amount(tier)));
        item->setTextAlignment(DiscountableColumn, Qt::AlignHCenter);
        for (int column : {DiscountColumn, PriceColumn, Tier1Column, Tier2Column})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    const std::array<double, 3> totals = CompositionStore::totals(*lines);
    totalEdit->setText(pointMoney(totals[0]));
    total1Edit->setText(pointMoney(totals[1]));
    total2Edit->setText(pointMoney(totals[2]));
}

// The code of the highlighted composition; nullopt after a reported
// failure or when no composition is there to work on.
std::optional<int> CompTable::currentCode()
{
    const std::optional<CompositionStore::Head> head = CompositionStore::find(currentName());
    // A missing head means the read failed, while found false means no composition has that name;
    // both end the action here.
    if (!head || !head->found)
        return std::nullopt;
    return head->code;
}

void CompTable::newComposition()
{
    bool ok = false;
    const QString name =
        QInputDialog::getText(nullptr, tr("New Composition"), tr("Enter the new Composition name"),
                              QLineEdit::Normal, QString(), &ok);
    // A cancelled dialog and an empty name both get the same "cancelled" message.
    if (!ok || name.isEmpty()) {
        MessageBox::information(this, tr("New Composition"), tr("Operation cancelled"));
        return;
    }
    const std::optional<bool> taken = CompositionStore::nameTaken(name);
    // A nullopt means the check itself failed, so the action stops without a further message; true
    // stops with a warning.
    if (!taken)
        return;
    if (*taken) {
        MessageBox::warning(this, tr("New Composition"),
                            tr("The Composition %1 already exists").arg(name.toUpper()));
        return;
    }
    if (!CompositionStore::add(name, comboBox3->currentText(), remarkEdit->text()))
        return;
    reloadCompositions();
    // The new row is looked up under the name in capitals; if none matches, row 0 stays
    // highlighted after the reload.
    const QList<QListWidgetItem*> found = compListBox->findItems(name.toUpper(), Qt::MatchExactly);
    if (!found.isEmpty())
        compListBox->setCurrentItem(found.first());
}

void CompTable::updateComposition()
{
    const QString name = currentName();
    // When the typed name differs from the highlighted one, the question asks about a rename.
    const QString edited = compEdit->text();
    const QString question =
        edited != name ? MarkerText::fill(tr("Confirm that you wish to rename the Composition '%1' to '%2'"),
                                          {name, edited})
                       : tr("Confirm that you wish to update Composition '%1'").arg(name);
    if (!MessageBox::confirm(this, tr("Update Composition"), question))
        return;
    // The code is found from the highlighted name, not the edited one, and only after the user has
    // confirmed.
    const std::optional<int> code = currentCode();
    if (!code)
        return;
    const std::optional<bool> taken = CompositionStore::nameTaken(edited, *code);
    if (!taken)
        return;
    if (*taken) {
        MessageBox::warning(this, tr("Update Composition"),
                            tr("The Composition %1 already exists").arg(edited.toUpper()));
        return;
    }
    // The label is always sent, but the picture only when it was chosen or removed since the last
    // load.
    if (!CompositionStore::update(
            *code, edited, comboBox3->currentText(), remarkEdit->text(), TouchEdit->text(),
            m_touchIconChosen ? std::optional<QByteArray>(m_touchIconText) : std::nullopt))
        return;
    // The reload returns the highlight to row 0, away from the composition just updated.
    reloadCompositions();
}

void CompTable::deleteComposition()
{
    if (!MessageBox::confirm(
            this, tr("Delete Composition"),
            tr("Confirm that you wish to delete the Ciomposition  '%1' from the system").arg(currentName())))
        return;
    const std::optional<int> code = currentCode();
    // A failed lookup or removal leaves the list as it was.
    if (!code || !CompositionStore::remove(*code))
        return;
    reloadCompositions();
}

void CompTable::imageSelection()
{
    // A cancel, or a file that is no picture, leaves the picture and the chosen flag unchanged; a
    // removal sets a null image with empty stored text, flagged as chosen.
    if (const std::optional<CatalogueForm::TouchIcon> icon =
            CatalogueForm::chooseTouchIcon(imageDialog, this))
        setTouchIcon(icon->image, icon->stored, true);
}

// A file that is no picture leaves the picture as it was.
void CompTable::chooseTouchIcon(const QString& fileName)
{
    if (const std::optional<CatalogueForm::TouchIcon> icon = CatalogueForm::touchIconFromFile(fileName))
        setTouchIcon(icon->image, icon->stored, true);
}

// Keeps the image, its stored text and whether the user chose it, then redraws the button from
// them.
void CompTable::setTouchIcon(const QImage& icon, const QByteArray& stored, bool chosen)
{
    touchIcon = icon;
    m_touchIconText = stored;
    m_touchIconChosen = chosen;
    showTouchButton();
}

void CompTable::showTouchButton()
{
    // A null image clears the icon, leaving the label alone on the button.
    toolButton2->setIcon(touchIcon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(touchIcon)));
    toolButton2->setText(TouchEdit->text());
}

void CompTable::touchLabelChanged(const QString& text)
{
    // The button's label follows the typing without touching the picture.
    toolButton2->setText(text);
}

// Lines ------------------------------------------------------------------------

void CompTable::departmentSelected(const QString& department)
{
    // Runs on the user's choice and from itemSelected. A department not in the list leaves the
    // combo where it was but still loads that department's descriptions.
    const int index = DepartmentComboBox->findText(department, Qt::MatchExactly);
    if (index >= 0)
        DepartmentComboBox->setCurrentIndex(index);
    const std::optional<QStringList> descriptions = CompositionStore::itemDescriptions(department);
    // A failed read keeps the previous descriptions.
    if (!descriptions)
        return;
    descComboBox->clear();
    descComboBox->addItems(*descriptions);
}

void CompTable::itemSelected(QTreeWidgetItem* item)
{
    if (!item || !item->isSelected())
        return;
    compListView->setFocus();
    departmentSelected(item->text(DepartmentColumn));
    const int index = descComboBox->findText(item->text(DescriptionColumn), Qt::MatchExactly);
    // A description not in the department's list falls back to the first entry.
    descComboBox->setCurrentIndex(index >= 0 ? index : 0);
    quantityEdit->setText(item->text(QuantityColumn));
    discountEdit->setText(item->text(DiscountColumn));
    // Only "Y" checks the box; any other text unchecks it.
    checkBox1->setChecked(item->text(DiscountableColumn) == QLatin1String("Y"));
}

std::optional<QString> CompTable::pickedItemCode()
{
    // The line's item comes from the description picked in descComboBox, not from the code column
    // of a row.
    return CompositionStore::itemCode(descComboBox->currentText());
}

// The quantity and discount as typed: blank reads as 0; anything else must
// be a number its column holds (never "nan" or an infinity).
bool CompTable::figuresReadable(const QString& caption)
{
    // %3 takes each field's limit, so both fields are checked against their own range.
    return FigureCheck::allReadable(
        this, caption,
        tr("The %1 \"%2\" is not a number a composition item can hold.\nEnter a number "
           "from -%3 to %3."),
        {{quantityEdit, tr("quantity"), MaxQuantity}, {discountEdit, tr("discount"), MaxDiscount}});
}

void CompTable::newItem()
{
    // The figures are checked before the question, so the user is asked only about numbers that
    // can be stored.
    if (!figuresReadable(tr("New Composition Item")))
        return;
    if (!MessageBox::confirm(
            this, tr("New Composition Item"),
            tr("Confirm that you wish to add the Composition Item '%1'").arg(descComboBox->currentText())))
        return;
    const std::optional<int> code = currentCode();
    if (!code)
        return;
    const std::optional<QString> item = pickedItemCode();
    if (!item)
        return;
    if (!CompositionStore::addLine(*code, utility->toDouble(quantityEdit->text()), *item,
                                   checkBox1->isChecked(), utility->toDouble(discountEdit->text())))
        return;
    // Re-reading the composition redraws its lines and totals and reloads its touch button,
    // dropping a chosen picture that was not yet saved.
    compSelected(currentName());
}

void CompTable::updateItem()
{
    QTreeWidgetItem* row = compListView->currentItem();
    if (!row) {
        MessageBox::warning(this, tr("Update Composition Item"),
                            tr("You must highlight a Composition Item to Update"));
        return;
    }
    if (!figuresReadable(tr("Update Composition Item")))
        return;
    if (!MessageBox::confirm(this, tr("Update Composition Item"),
                             tr("Confirm that you wish to update the Composition Item '%1'")
                                 .arg(row->text(DescriptionColumn))))
        return;
    const std::optional<QString> item = pickedItemCode();
    if (!item)
        return;
    // The line changed is the highlighted row's id. Its item and figures come from the fields,
    // which may have been edited since the row was clicked.
    if (!CompositionStore::updateLine(row->data(QuantityColumn, LineIdRole).toInt(),
                                      utility->toDouble(quantityEdit->text()), *item, checkBox1->isChecked(),
                                      utility->toDouble(discountEdit->text())))
        return;
    compSelected(currentName());
}

void CompTable::deleteItem()
{
    QTreeWidgetItem* row = compListView->currentItem();
    if (!row) {
        MessageBox::warning(this, tr("Delete Composition Item"),
                            tr("You must higlight a Composition  Item entry to delete"));
        return;
    }
    if (!MessageBox::confirm(
            this, tr("Delete Composition Item"),
            tr("Confirm that you wish to delete the Composition Item '%1' from the Composition")
                .arg(row->text(DescriptionColumn))))
        return;
    // Only the row's id is sent; on success the lines and totals are read again.
    if (!CompositionStore::removeLine(row->data(QuantityColumn, LineIdRole).toInt()))
        return;
    compSelected(currentName());
}
