/*
 * Shows client accounts named as tables or rooms as a sorted grid of icons, in three lists.
 * loadPending (run at construction) lists open orders, newTable lists free accounts and payBill
 * lists accounts with posted bills. Each list starts with startList, which clears the grid and
 * records whether a choice means paying. addPicture then adds one icon for each account, storing a
 * sort key under KeyRole and the name and account under that key in nameByKey. Ledger balances
 * decide which picture an account gets. A click or activation stores the chosen key and closes
 * with TableChosen or PayTableChosen, and selectedName and selectedAccount read that choice back.
 */
#include "sales/orders/TableEntry.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/Ledger.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "sales/orders/TablePictures.h"
#include "till/Utility.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QSpacerItem>

namespace {

// Widths the sort keys zero-pad numbers to: 5 for the table number in the pending and pay lists,
// 20 in the free list, and 10 for every account number.
constexpr int kPendingWidth = 5;
constexpr int kFreeWidth = 20;
constexpr int kAccountWidth = 10;
// Grid cell width in pixels; the cell height is the picture's height plus 40 for the caption.
constexpr int kItemWidth = 140;
// The open and free lists treat a balance above a tenth of a cent as owing, while the pay list
// needs at least a cent.
constexpr double kOwing = 0.001;
constexpr double kUnpaid = 0.01;
constexpr int kKeyRole = TableEntry::KeyRole;

// Pictures sort by key as text: tables before rooms, each in number order.
class PictureItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
    // A plain text comparison orders numbers only because addPicture zero-pads both of them:
    // 00012/… sorts before R00003/… since digits come before 'R'.
    bool operator<(const QListWidgetItem& other) const override
    {
        return data(kKeyRole).toString() < other.data(kKeyRole).toString();
    }
};

// The last `width` characters of the number padded on the left with zeros.
QString paddedNumber(const QString& number, int width)
{
    // For example, 12 at width 5 gives 00012, and 123456 at width 5 gives 23456.
    return (QString(width, QLatin1Char('0')) + number).right(width);
}

QFont::Weight fontWeight(int storedWeight)
{
    // A stored weight of 75 or more shows bold; anything lower shows normal.
    return storedWeight >= 75 ? QFont::Bold : QFont::Normal;
}

} // namespace

TableEntry::TableEntry(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("TableEntry"));
    setModal(modal);
    setWindowIcon(QIcon(TablePictures::windowIcon()));
    buildForm();
    languageChange();
    // 800 by 600 unless the layout needs more; loadPending then resizes to the stored size.
    resize(QSize(800, 600).expandedTo(minimumSizeHint()));

    connect(iconView1, &QListWidget::itemClicked, this, &TableEntry::tableSelected);
    connect(iconView1, &QListWidget::itemActivated, this, &TableEntry::tableSelected);
    connect(pushButton1, &QPushButton::clicked, this, &TableEntry::newTable);
    connect(pushButton2, &QPushButton::clicked, this, &TableEntry::reject);
    connect(pushButton4, &QPushButton::clicked, this, &TableEntry::payInvoice);
    connect(pushButton3, &QPushButton::clicked, this, &TableEntry::payBill);

    loadPending();
}

TableEntry::~TableEntry() = default;

void TableEntry::buildForm()
{
    // The icon grid spans rows 0 to 6 of column 0. The buttons stack down column 1 with spacers
    // between them: Cancel, pay by invoice, pay table, new table.
    TableEntryLayout = new QGridLayout(this);
    TableEntryLayout->setObjectName(QStringLiteral("TableEntryLayout"));
    TableEntryLayout->setContentsMargins(11, 11, 11, 11);
    TableEntryLayout->setSpacing(6);

    iconView1 = new QListWidget(this);
    iconView1->setObjectName(QStringLiteral("iconView1"));
    iconView1->setViewMode(QListView::IconMode);
    iconView1->setResizeMode(QListView::Adjust);
    // Static movement keeps icons where the sort puts them, and Adjust reflows them as the width
    // changes.
    iconView1->setMovement(QListView::Static);
    iconView1->setWordWrap(false);
    iconView1->setIconSize(TablePictures::size());
    iconView1->setGridSize(QSize(kItemWidth, TablePictures::size().height() + 40));
    TableEntryLayout->addWidget(iconView1, 0, 0, 7, 1);

    const auto makeButton = [this](const char* objectName) {
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(objectName));
        button->setMinimumSize(85, 85);
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        return button;
    };
    pushButton2 = makeButton("pushButton2");
    pushButton4 = makeButton("pushButton4");
    pushButton3 = makeButton("pushButton3");
    pushButton1 = makeButton("pushButton1");
    const auto spacer = [](int height) {
        return new QSpacerItem(16, height, QSizePolicy::Minimum, QSizePolicy::Expanding);
    };
    TableEntryLayout->addWidget(pushButton2, 0, 1);
    TableEntryLayout->addItem(spacer(75), 1, 1);
    TableEntryLayout->addWidget(pushButton4, 2, 1);
    TableEntryLayout->addItem(spacer(64), 3, 1);
    TableEntryLayout->addWidget(pushButton3, 4, 1);
    TableEntryLayout->addItem(spacer(50), 5, 1);
    TableEntryLayout->addWidget(pushButton1, 6, 1);
}

void TableEntry::languageChange()
{
    setWindowTitle(QStringLiteral("Brovanel"));
    const struct
    {
        QPushButton* button;
        const char* caption;
        const char* key;
    } captions[] = {
        {pushButton1, QT_TR_NOOP("New Table\nF2"), QT_TR_NOOP("F2")},
        {pushButton2, QT_TR_NOOP("Cancel\nF5"), QT_TR_NOOP("F5")},
        {pushButton4, QT_TR_NOOP("Pay\nBy Invoice\nF6"), QT_TR_NOOP("F6")},
        {pushButton3, QT_TR_NOOP("Pay Table\nF8"), QT_TR_NOOP("F8")},
    };
    // The caption and the shortcut key go through tr separately, so a translation can change both
    // the text and the key.
    for (const auto& caption : captions) {
        caption.button->setText(tr(caption.caption));
        caption.button->setShortcut(QKeySequence(tr(caption.key)));
    }
}

// ---------------------------------------------------------------------------
// Names, numbers and balances

bool TableEntry::isTable(const QString& name) const
{
    // A case-sensitive substring match on the translated word: with the word untranslated, "TABLE
    // 4" counts and "Table 4" does not.
    return name.contains(tr("TABLE"));
}

bool TableEntry::isRoom(const QString& name) const
{
    return name.contains(tr("ROOM"));
}

QString TableEntry::numberOf(const QString& name)
{
    // The second word split on spaces: "TABLE 12" gives 12, and a name with no space gives an
    // empty number.
    return name.section(QLatin1Char(' '), 1, 1);
}

QHash<int, double> TableEntry::owed(const QList<int>& accounts)
{
    // A failed balance read gives an empty hash, so every account then reads as owing nothing.
    return Ledger::balances(accounts, true).value_or(QHash<int, double>());
}

// Every row is read before the balances are: a statement whose rows are
// still coming (PostgreSQL) must not be interrupted by another.
QList<TableEntry::Account> TableEntry::readAccounts(SqlStatement& statement, int accountColumn,
                                                    int nameColumn)
{
    QList<Account> rows;
    while (statement.next())
        rows.append(
            {statement.value(nameColumn).toString(), SqlNumber::toInt(statement.value(accountColumn))});
    return rows;
}

void TableEntry::startList(bool pay)
{
    // payMode is set only here, so only a list started by payBill makes a choice close as a
    // payment.
    payMode = pay;
    iconView1->clear();
    iconView1->setSortingEnabled(true);
}

void TableEntry::addPicture(Picture picture, const QString& name, int account, int width)
{
    const QString number = numberOf(name);
    // "TABLE 7" on account 1203 in a pending list gets key 00007/0000001203, and "ROOM 7" gets
    // R00007/0000001203.
    const QString key = (isTable(name) ? QString() : QStringLiteral("R")) + paddedNumber(number, width) +
                        QLatin1Char('/') + paddedNumber(QString::number(account), kAccountWidth);
    // Written even when the picture already exists, so the last name read for a key is the one
    // selectedName returns.
    nameByKey.insert(key, {name, account});
    // One picture per account, however many open orders it has.
    for (int row = 0; row < iconView1->count(); ++row) {
        if (iconView1->item(row)->data(kKeyRole).toString() == key)
            return;
    }
    // picture is used as an index into this array, so its order has to match the numeric values of
    // Picture.
    static const TablePictures::Kind kinds[] = {TablePictures::TableBusy, TablePictures::TableFree,
                                                TablePictures::RoomBusy, TablePictures::RoomFree};
    // The caption is the number alone; the full name goes in the tooltip.
    auto* item = new PictureItem(QIcon(TablePictures::picture(kinds[picture])), number);
    item->setData(kKeyRole, key);
    item->setData(PictureRole, kinds[picture]);
    item->setToolTip(name);
    iconView1->addItem(item);
}

// ---------------------------------------------------------------------------
// The three lists

void TableEntry::loadPending()
{
    startList(false);
    const int fontSize = settings->number(SettingsKeys::ListFontSize);
    iconView1->setFont(QFont(settings->text(SettingsKeys::ListFont), fontSize,
                             fontWeight(settings->number(SettingsKeys::ListFontWeight)), false));
    iconView1->setSpacing(fontSize);
    // Restores the size resizeEvent last saved, but never smaller than the layout needs.
    resize(QSize(settings->number(SettingsKeys::TableSelectWidth),
                 settings->number(SettingsKeys::TableSelectHeight))
               .expandedTo(minimumSizeHint()));
    pushButton1->setPalette(utility->greenPalette);
    pushButton2->setPalette(utility->redPalette);
    pushButton4->setPalette(utility->pinkPalette);
    pushButton3->setPalette(utility->paleGreenPalette);
    // "-1" matches no key, so selectedName gives an empty name until a choice is made.
    selectedKey = QStringLiteral("-1");

    // Open orders have Status 'P'. The join keeps only orders whose account has a client row.
    QString text = QStringLiteral("SELECT Invoice.AccountNumber,Clients.Name FROM Invoice,Clients WHERE "
                                  "Invoice.Status='P' AND Clients.AccountNumber=Invoice.AccountNumber");
    QVariantList values;
    const QString waiter = utility->waiter();
    // With this waiter's own page setting on, only the orders stored under that waiter's name are
    // listed.
    if (settings->flag(SettingsKeys::personal(SettingsKeys::VendPage, waiter))) {
        // The name as the order stored it, on every engine alike.
        text += QStringLiteral(" AND ") +
                SqlDialect::fromDatabase().equalsExactly(QStringLiteral("Invoice.Waiter"));
        values << waiter;
    }
    SqlStatement open(text + QStringLiteral(" ORDER BY Invoice.MyNumber"), values);
    if (open.exec()) {
        // An account comes back once for each open order, so a repeated account reaches addPicture
        // again and is dropped there.
        const QList<Account> rows = readAccounts(open, 0, 1);
        QList<int> numbers;
        for (const Account& row : rows)
            numbers << row.account;
        const QHash<int, double> owing = owed(numbers);
        for (const Account& row : rows) {
            const bool table = isTable(row.name);
            // An account that owes shows busy whatever its name, and one that is neither a table
            // nor a room gets the busy room picture. An account owing nothing shows only when it
            // is named as a table or room.
            if (owing.value(row.account) > kOwing)
                addPicture(table ? TableBusy : RoomBusy, row.name, row.account, kPendingWidth);
            else if (table || isRoom(row.name))
                addPicture(table ? TableFree : RoomFree, row.name, row.account, kPendingWidth);
        }
    }
    iconView1->setFocus();
}

void TableEntry::newTable()
{
    startList(false);
    // Any account with an open order counts as busy and is left out of the new-table list.
    SqlStatement open(QStringLiteral("SELECT DISTINCT AccountNumber FROM Invoice WHERE Status='P'"));
    if (!open.exec())
        return;
    QSet<int> busy;
    while (open.next())
        busy.insert(SqlNumber::toInt(open.value(0)));

    // Names beginning with the translated word and a space: "TABLE %" matches "TABLE 3".
    SqlStatement accounts(
        QStringLiteral(
            "SELECT Name,AccountNumber FROM Clients WHERE (Name LIKE ? OR Name LIKE ?) ORDER BY Name"),
        {tr("TABLE") + QStringLiteral(" %"), tr("ROOM") + QStringLiteral(" %")});
    if (!accounts.exec())
        return;
    QList<Account> free;
    QList<int> numbers;
    // Column 1 gives the account and column 0 the name, following the select order.
    for (const Account& row : readAccounts(accounts, 1, 0)) {
        if (!busy.contains(row.account)) {
            free << row;
            numbers << row.account;
        }
    }
    const QHash<int, double> owing = owed(numbers);
    for (const Account& row : std::as_const(free)) {
        const bool table = isTable(row.name);
        // A free table or room that owes nothing shows as free. A room that still owes shows busy,
        // and a table that owes is left out.
        if (owing.value(row.account) <= kOwing)
            addPicture(table ? TableFree : RoomFree, row.name, row.account, kFreeWidth);
        else if (!table) // a table that owes money is not free
            addPicture(RoomBusy, row.name, row.account, kFreeWidth);
    }
    iconView1->setFocus();
}

void TableEntry::payBill()
{
    startList(true);
    // One row per account and waiter of its posted bills; the picture shows
    // whether any of them is the current waiter's.
    SqlStatement bills(QStringLiteral(
        "SELECT DISTINCT Journal.AccountNumber,Clients.Name,Invoice.Waiter FROM Journal,Clients,Invoice "
        "WHERE Journal.AccountNumber=Clients.AccountNumber AND Journal.MyNumber=Invoice.MyNumber AND "
        "Journal.Description='I' ORDER BY Journal.AccountNumber"));
    if (!bills.exec())
        return;
    QList<int> order;
    QHash<int, QString> names;
    QSet<int> mine;
    const QString waiter = utility->waiter();
    // order keeps each account's first appearance, so pictures follow account order, while names
    // keeps the last name seen.
    while (bills.next()) {
        const int account = SqlNumber::toInt(bills.value(0));
        if (!names.contains(account))
            order << account;
        names.insert(account, bills.value(1).toString());
        if (bills.value(2).toString() == waiter)
            mine.insert(account);
    }
    const QHash<int, double> owing = owed(order);
    for (int account : std::as_const(order)) {
        // Accounts owing less than a cent are skipped: 0.005 is left out, 0.01 is listed.
        if (owing.value(account) < kUnpaid)
            continue;
        const QString& name = names[account];
        const bool table = isTable(name);
        // Busy here means the current waiter has a bill on the account, not that the table is
        // occupied.
        const bool busy = mine.contains(account);
        addPicture(table ? (busy ? TableBusy : TableFree) : (busy ? RoomBusy : RoomFree), name, account,
                   kPendingWidth);
    }
    iconView1->setFocus();
}

void TableEntry::payInvoice()
{
    // Closes at once, leaving selectedKey as it was.
    done(PayByInvoice);
}

// ---------------------------------------------------------------------------
// Choice and size

void TableEntry::tableSelected(QListWidgetItem* item)
{
    // A click and the activation it may bring choose once per showing.
    if (!item || m_chosen)
        return;
    // One press can bring both a click and an activation; m_chosen lets only the first call done,
    // and showEvent clears it for the next showing.
    m_chosen = true;
    selectedKey = item->data(kKeyRole).toString();
    // Cleared on use, so the next choice counts as a payment only after payBill sets payMode
    // again.
    if (payMode) {
        payMode = false;
        done(PayTableChosen);
    } else {
        done(TableChosen);
    }
}

QString TableEntry::selectedName()
{
    // A key not in nameByKey gives an empty name.
    return nameByKey.value(selectedKey).name;
}

int TableEntry::selectedAccount() const
{
    return nameByKey.value(selectedKey).account;
}

void TableEntry::showEvent(QShowEvent* event)
{
    m_chosen = false;
    QDialog::showEvent(event);
}

void TableEntry::resizeEvent(QResizeEvent* event)
{
    // Each resize saves the new size, which loadPending reads back the next time it builds the
    // list.
    settings->writeEntry(SettingsKeys::TableSelectWidth, event->size().width());
    settings->writeEntry(SettingsKeys::TableSelectHeight, event->size().height());
    QDialog::resizeEvent(event);
}
