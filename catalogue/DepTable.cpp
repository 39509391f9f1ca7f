/*
 * Shows the departments in a sortable list and lets the user add, rename, delete and re-rank them,
 * along with their printer bits and touch picture. Picking a row fills the name edit, the check
 * boxes and the picture button. New, Update and Delete write through DepartmentStore, log the
 * action and then call reload, which rebuilds the list and selects the affected department again.
 * The picture is held both as an image and as stored text. `m_pictureChosen` records whether the
 * user picked it since the last selection, and only then does Update write it.
 */
#include "catalogue/DepTable.h"

#include "catalogue/CatalogueForm.h"
#include "catalogue/CataloguePictures.h"
#include "catalogue/DepartmentStore.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/TillPalettes.h"
#include "core/widgets/ColourListItem.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeWidget>

namespace {

enum Column
{
    NameColumn,
    IconColumn,
    RankColumn,
    Printer1Column,
    Printer2Column
};

} // namespace

DepTable::DepTable(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setModal(modal);
    setObjectName(name ? QLatin1String(name) : QLatin1String("DepTable"));
    // The arrows are loaded before buildForm, which puts them on the rank buttons.
    m_upArrow = CataloguePictures::upArrow();
    m_downArrow = CataloguePictures::downArrow();
    buildForm();
    languageChange();
    // languageChange runs before this resize, so the minimum size hint takes the translated texts
    // into account.
    resize(QSize(386, 367).expandedTo(minimumSizeHint()));

    connect(ClearButton, &QPushButton::clicked, this, &DepTable::clear);
    connect(CloseButton, &QPushButton::clicked, this, &DepTable::close);
    connect(DeleteButton, &QPushButton::clicked, this, &DepTable::deleteEntry);
    connect(NewButton, &QPushButton::clicked, this, &DepTable::newEntry);
    // Selection changes arrive with no item, so the current item is passed on. itemSelected
    // ignores it unless it is actually selected.
    connect(ListView, &QTreeWidget::itemSelectionChanged, this,
            [this] { itemSelected(ListView->currentItem()); });
    connect(UpdateButton, &QPushButton::clicked, this, &DepTable::updateEntry);
    connect(toolButton2, &QToolButton::clicked, this, &DepTable::imageSelection);
    connect(pushButton6, &QPushButton::clicked, this, &DepTable::rankUp);
    connect(pushButton7, &QPushButton::clicked, this, &DepTable::rankDown);
    // init loads the list, and it comes last so that the selection connection above already picks
    // up what reload selects.
    init();
}

DepTable::~DepTable() = default;

void DepTable::buildForm()
{
    DepTableLayout = new QGridLayout(this);
    DepTableLayout->setObjectName(QStringLiteral("DepTableLayout"));
    DepTableLayout->setContentsMargins(2, 2, 2, 2);
    DepTableLayout->setSpacing(2);

    // Created in the order the Tab key follows.
    toolButton2 = new QToolButton(this);
    toolButton2->setObjectName(QStringLiteral("toolButton2"));
    toolButton2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    toolButton2->setMinimumSize(84, 84);
    toolButton2->setIconSize(QSize(56, 56));
    toolButton2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    textLabel4 = CatalogueForm::rightLabel(this, "textLabel4");

    ClearButton = CatalogueForm::button(this, "ClearButton", true);
    CloseButton = CatalogueForm::button(this, "CloseButton", true);

    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setColumnCount(5);
    ListView->setRootIsDecorated(false);
    ListView->setAllColumnsShowFocus(true);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setIconSize(QSize(42, 42));
    QSizePolicy listPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    listPolicy.setHorizontalStretch(10);
    ListView->setSizePolicy(listPolicy);

    DepartmentEdit = new QLineEdit(this);
    DepartmentEdit->setObjectName(QStringLiteral("DepartmentEdit"));
    DepartmentEdit->setMaxLength(25);
    DepartmentEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    NewButton = CatalogueForm::button(this, "NewButton", true);
    DeleteButton = CatalogueForm::button(this, "DeleteButton", true);
    UpdateButton = CatalogueForm::button(this, "UpdateButton", true);
    pushButton7 = new QPushButton(this);
    pushButton7->setObjectName(QStringLiteral("pushButton7"));
    pushButton7->setIcon(QIcon(m_downArrow));
    pushButton7->setAutoDefault(false);
    pushButton6 = new QPushButton(this);
    pushButton6->setObjectName(QStringLiteral("pushButton6"));
    pushButton6->setIcon(QIcon(m_upArrow));
    pushButton6->setAutoDefault(false);
    checkBox1 = new QCheckBox(this);
    checkBox1->setObjectName(QStringLiteral("checkBox1"));
    checkBox2 = new QCheckBox(this);
    checkBox2->setObjectName(QStringLiteral("checkBox2"));

    DepTableLayout->addWidget(textLabel4, 0, 0);
    DepTableLayout->addWidget(DepartmentEdit, 0, 1, 1, 2);
    DepTableLayout->addWidget(checkBox1, 1, 0);
    DepTableLayout->addWidget(checkBox2, 2, 0);
    DepTableLayout->addWidget(toolButton2, 1, 1, 2, 1);
    DepTableLayout->addItem(new QSpacerItem(140, 65, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2, 2,
                            1);

    layout3_2 = new QGridLayout;
    layout3_2->setObjectName(QStringLiteral("layout3_2"));
    layout3_2->setContentsMargins(0, 0, 0, 0);
    layout3_2->setSpacing(6);
    layout3_2->addWidget(DeleteButton, 0, 0, 1, 2);
    layout3_2->addWidget(NewButton, 1, 0, 1, 2);
    layout3_2->addWidget(UpdateButton, 2, 0, 1, 2);
    layout3_2->addWidget(pushButton6, 3, 0);
    layout3_2->addWidget(pushButton7, 3, 1);
    layout3_2->addItem(new QSpacerItem(35, 16, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0, 1, 2);
    DepTableLayout->addLayout(layout3_2, 0, 3, 3, 1);

    DepTableLayout->addWidget(ListView, 3, 0, 1, 4);

    layout3 = new QHBoxLayout;
    layout3->setObjectName(QStringLiteral("layout3"));
    layout3->setContentsMargins(0, 0, 0, 0);
    layout3->setSpacing(6);
    layout3->addWidget(ClearButton);
    layout3->addItem(new QSpacerItem(690, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout3->addWidget(CloseButton);
    DepTableLayout->addLayout(layout3, 4, 0, 1, 4);
}

void DepTable::languageChange()
{
    setWindowTitle(tr("Brovanel - Department Management"));
    textLabel4->setText(tr("Department"));
    ClearButton->setText(tr("CLEAR"));
    CloseButton->setText(tr("Close"));
    ListView->setHeaderLabels({tr("Department"), tr("Icon"), tr("Rank"), tr("Printer 1"), tr("Printer 2")});
    NewButton->setText(tr("New"));
    DeleteButton->setText(tr("Delete"));
    UpdateButton->setText(tr("Update"));
    checkBox1->setText(tr("Printer 1"));
    checkBox2->setText(tr("Printer 2"));
    toolButton2->setText(QString());
    pushButton6->setText(QString());
    pushButton7->setText(QString());
}

void DepTable::init()
{
    const TillPalettes& palettes = TillPalettes::current();
    ClearButton->setPalette(palettes.red);
    DeleteButton->setPalette(palettes.red);
    NewButton->setPalette(palettes.green);
    UpdateButton->setPalette(palettes.yellow);

    imageDialog = CatalogueForm::imageChooser(this);

    ListView->setSortingEnabled(true);
    // Rank is the starting sort column, which matches the default values of the members that
    // keepSortableHeaders restores.
    ListView->sortByColumn(RankColumn, Qt::AscendingOrder);
    ListView->header()->setSortIndicatorShown(true);
    connect(ListView->header(), &QHeaderView::sortIndicatorChanged, this, &DepTable::keepSortableHeaders);
    reload();
}

// The name and icon headers do not sort: a click on them puts the last
// sort back.
void DepTable::keepSortableHeaders(int column, Qt::SortOrder order)
{
    // The header has already moved its indicator by the time this runs, so a click on Department
    // or Icon is undone by sorting again by the remembered column and order.
    if (column == NameColumn || column == IconColumn) {
        ListView->sortByColumn(m_sortColumn, m_sortOrder);
        return;
    }
    m_sortColumn = column;
    m_sortOrder = order;
}

void DepTable::reload()
{
    QTreeWidgetItem* current = ListView->currentItem();
    // The selection is remembered by name, because the items themselves are deleted by clear().
    const QString remembered = current ? current->text(NameColumn) : QString();
    {
        // Signals are blocked so that clearing does not fire itemSelectionChanged while the items
        // are being torn down.
        const QSignalBlocker blocker(ListView);
        ListView->clear();
    }
    const std::optional<QList<DepartmentStore::Row>> rows = DepartmentStore::list();
    if (!rows)
        return;
    QTreeWidgetItem* again = nullptr;
    {
        const QSignalBlocker blocker(ListView);
        for (const DepartmentStore::Row& row : *rows) {
            auto* item = new ColourListItem(ListView);
            item->setText(NameColumn, row.name);
            // The stored text is decoded at the 56-pixel size of the picture button and then
            // scaled to the 42-pixel icon size of the list.
            const QImage icon = utility->textToImage(row.picture, QString(), 56, 56);
            if (!icon.isNull())
                item->setIcon(IconColumn, QIcon(QPixmap::fromImage(icon.scaled(42, 42, Qt::KeepAspectRatio,
                                                                               Qt::SmoothTransformation))));
            item->setText(RankColumn, QString::number(row.rank));
            // The whole printer mask goes into the Printer 1 column, and itemSelected decodes it
            // from there.
            item->setText(Printer1Column, QString::number(row.printer));
            if (row.name == remembered)
                again = item;
        }
    }
    if (again)
        selectDepartment(remembered);
}

void DepTable::selectDepartment(const QString& name)
{
    // The match must be exact, so callers pass the name as the list shows it.
    const QList<QTreeWidgetItem*> found = ListView->findItems(name, Qt::MatchExactly, NameColumn);
    if (found.isEmpty())
        return;
    ListView->setCurrentItem(found.first());
    found.first()->setSelected(true);
    ListView->scrollToItem(found.first());
}

void DepTable::showPicture()
{
    toolButton2->setIcon(departmentImage.isNull() ? QIcon() : QIcon(QPixmap::fromImage(departmentImage)));
}

void DepTable::itemSelected(QTreeWidgetItem* item)
{
    if (!item || !item->isSelected())
        return;
    ListView->setFocus();
    const QString name = item->text(NameColumn);
    bool found = false;
    const std::optional<QByteArray> picture = DepartmentStore::picture(name, &found);
    if (!picture)
        return;
    // When no stored picture is found, the previous image and picture text stay in place and go
    // with a later update or new entry.
    if (found) {
        m_pictureText = *picture;
        m_pictureChosen = false;
        departmentImage = utility->textToImage(*picture, QString(), 56, 56);
        showPicture();
    }
    toolButton2->setText(name);
    DepartmentEdit->setText(name);
    const int printers = item->text(Printer1Column).toInt();
    // The mask is read bit by bit: 3 ticks both boxes, 2 ticks only Printer 2.
    checkBox1->setChecked(printers & 1);
    checkBox2->setChecked(printers & 2);
}

void DepTable::imageSelection()
{
    const std::optional<QString> file = CatalogueForm::chooseImageFile(imageDialog);
    // A cancelled dialog or an empty file name leaves the picture as it was.
    if (file && !file->isEmpty())
        choosePicture(*file);
}

void DepTable::choosePicture(const QString& fileName)
{
    const QImage picture = CatalogueForm::touchIconFrom(fileName);
    // A file that fails to load keeps the former image and text, yet the button is still redrawn.
    if (!picture.isNull()) {
        departmentImage = picture;
        // The picture is also encoded to text at once, because that text, not the image, is what
        // New and Update store.
        m_pictureText = utility->imageToText(departmentImage, 32);
        m_pictureChosen = true;
    }
    showPicture();
}

int DepTable::printerMask() const
{
    // For example, both boxes ticked give 3 and only Printer 2 gives 2. itemSelected reads the
    // same encoding.
    return (checkBox1->isChecked() ? 1 : 0) + (checkBox2->isChecked() ? 2 : 0);
}

void DepTable::newEntry()
{
    const QString name = DepartmentEdit->text();
    // nullopt means the lookup failed. A null string means no department has this name, and any
    // other value is the existing name, which is shown in the warning.
    const std::optional<QString> existing = DepartmentStore::existing(name);
    if (!existing)
        return;
    if (!existing->isNull()) {
        MessageBox::warning(this, QStringLiteral("New Entry"),
                            tr("The department %1 already exists").arg(*existing));
        return;
    }
    // New always stores the picture text currently held, whether or not it was chosen since the
    // last selection.
    if (!DepartmentStore::add(name, printerMask(), m_pictureText))
        return;
    utility->logAction(QStringLiteral("Departments"), tr("Added %1").arg(name), QString(), '0');
    DepartmentEdit->clear();
    reload();
    // The search uses the upper-cased name, because it has to match the list text exactly.
    selectDepartment(name.toUpper());
}

void DepTable::updateEntry()
{
    QTreeWidgetItem* current = ListView->currentItem();
    if (!current) {
        MessageBox::warning(this, QStringLiteral("Modify Entry"),
                            QStringLiteral("You must higlight an entry to modify"));
        return;
    }
    const QString oldName = current->text(NameColumn);
    const int answer = MessageBox::ask(
        this, QMessageBox::Information, tr("Modify Entry"),
        tr("Confirm that you will update the highlighted entry\n%1\nwith the values shown ?").arg(oldName),
        {QStringLiteral("&Yes"), QStringLiteral("&No")}, 1);
    // Button 0 is Yes, and No (index 1) is the default, so anything other than an explicit Yes
    // cancels.
    if (answer != 0) {
        MessageBox::information(this, tr("Modify Entry"), QStringLiteral("Operation cancelled"));
        return;
    }
    const QString newName = DepartmentEdit->text();
    // Passing nullopt when no new picture was chosen leaves the stored picture untouched.
    if (!DepartmentStore::update(oldName, newName, printerMask(),
                                 m_pictureChosen ? std::optional<QByteArray>(m_pictureText) : std::nullopt))
        return;
    utility->logAction(QStringLiteral("Departments"), tr("Update %1").arg(oldName), QString(), '0');
    reload();
    // The old name and the new one may differ, so the row to reselect is looked up by the new
    // name.
    selectDepartment(newName.toUpper());
}

void DepTable::deleteEntry()
{
    QTreeWidgetItem* current = ListView->currentItem();
    if (!current) {
        MessageBox::warning(this, QStringLiteral("Delete Entry"),
                            QStringLiteral("You must higlight an entry to delete"));
        return;
    }
    const QString name = current->text(NameColumn);
    const int answer = MessageBox::ask(
        this, QMessageBox::Information, QStringLiteral("Delete Entry"),
        tr("Confirm that you will delete the highlighted entry\n%1\nfrom the system?").arg(name),
        {QStringLiteral("&Yes"), QStringLiteral("&No")}, 1);
    if (answer != 0) {
        MessageBox::information(this, QStringLiteral("Delete Entry"), QStringLiteral("Operation cancelled"));
        return;
    }
    if (!DepartmentStore::remove(name))
        return;
    utility->logAction(QStringLiteral("Departments"), tr("Deleted %1").arg(name), QString(), '0');
    // No department is reselected, because the deleted one no longer exists.
    reload();
}

void DepTable::rankUp()
{
    // Moving up lowers the rank: a department at rank 3 goes to rank 2.
    move(-1);
}

void DepTable::rankDown()
{
    move(1);
}

void DepTable::move(int step)
{
    QTreeWidgetItem* current = ListView->currentItem();
    if (!current) {
        MessageBox::warning(this, tr("Modify Entry"), tr("You must higlight an entry to modify"));
        return;
    }
    const int rank = current->text(RankColumn).toInt();
    QTreeWidgetItem* last = ListView->topLevelItem(ListView->topLevelItemCount() - 1);
    // Rank 0 is the top, so it cannot move up.
    if (step < 0 && rank == 0) {
        MessageBox::warning(this, tr("Modify Entry"), tr("Selected item is already at top of ranking"));
        return;
    }
    // The bottom limit is the rank of the item shown last in the list as it is currently sorted.
    if (step > 0 && last && rank == last->text(RankColumn).toInt()) {
        MessageBox::warning(this, tr("Modify Entry"), tr("Selected item is already at bottom of ranking"));
        return;
    }
    const QString name = current->text(NameColumn);
    // Both the old and the new rank are passed, so the store can swap the department with the one
    // that holds the target rank.
    if (!DepartmentStore::move(name, rank, rank + step))
        return;
    utility->logAction(QStringLiteral("Department Ranking"), tr("Update %1").arg(name), QString(), '0');
    reload();
}

void DepTable::clear()
{
    // Only the edit and the button's icon are cleared. The held picture text stays and is what a
    // following New stores.
    DepartmentEdit->clear();
    toolButton2->setIcon(QIcon());
}

void DepTable::close()
{
    // The dialog closes with result code 0.
    done(0);
}
