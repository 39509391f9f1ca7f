/*
 * Drives the touch tab's buttons. touchButton sends each press either to the quantity keypad or to
 * paging, and paging lists the departments, then the chosen department's items and compositions,
 * sixteen per page, read from the database with their pictures. Pressing an item enters its code
 * in the window's item box through the hooks. The department, offset, codes and quantity check are
 * references into the window, so the window sees every change the pad makes. The keypad takes over
 * the content buttons until OK, which brings back the department or item page it replaced.
 */
#include "sales/orders/TouchPad.h"

#include "core/base/Globals.h"
#include "core/db/SqlStatement.h"
#include "sales/form/SalesGui.h"
#include "till/Utility.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The keypad uses content ids: 5 to 13 are the digits 1 to 9 (the id minus 4, so id 7 types 3), 14
// is the decimal separator, 15 is zero and 16 is OK. Ids 17 to 20 are hidden while the keypad
// shows.
constexpr int kOkKey = 16;
constexpr int kSeparatorKey = 14;
constexpr int kZeroKey = 15;

// A stored picture counts when it has at least three characters.
bool hasPicture(const QByteArray& text)
{
    return text.size() >= 3;
}

struct Entry
{
    QString code;
    QString description;
};

// Binds the department to the statement's one placeholder. A failed statement yields an empty
// list, so the page just shows fewer buttons. codeSuffix is appended to every code, which is how
// ".CMP" marks a composition's code.
QList<Entry> readEntries(const QString& text, const QString& department, const QString& codeSuffix)
{
    QList<Entry> entries;
    SqlStatement statement(text, {department});
    if (!statement.exec())
        return entries;
    while (statement.next())
        entries.append({statement.value(0).toString() + codeSuffix, statement.value(1).toString()});
    return entries;
}

} // namespace

TouchPad::TouchPad(SalesGui& gui, const QString& installDir, State state, Hooks hooks)
    : m_gui(gui), m_installDir(installDir), m_state(state), m_hooks(std::move(hooks))
{
}

QToolButton* TouchPad::button(int id) const
{
    // The cast relies on every button of buttonGroup1 being a QToolButton, and ids 0 to 20 must
    // all be registered in the group.
    return static_cast<QToolButton*>(m_gui.buttonGroup1->button(id));
}

QString TouchPad::separator() const
{
    // The separator follows the locale's decimal point: a comma when the locale uses one,
    // otherwise a dot.
    return utility->locale.decimalPoint() == QLatin1String(",") ? QStringLiteral(",") : QStringLiteral(".");
}

QSize TouchPad::iconSize() const
{
    // The icon area is toolButton5's size less 10 in width and 20 in height, never below 1. For
    // example, a 90 x 80 button gives a 80 x 60 icon area.
    return {qMax(1, m_gui.toolButton5->width() - 10), qMax(1, m_gui.toolButton5->height() - 20)};
}

void TouchPad::setQuantity(const QString& text)
{
    m_gui.QuantityEdit->setText(text);
    m_gui.QtyLabel->setText(text);
}

void TouchPad::touchButton(int id)
{
    // Qty opens the keypad. While the keypad shows, every press except Top Level is treated as a
    // key, and Top Level closes the keypad and falls through to paging.
    if (id == Qty) {
        openKeypad();
        return;
    }
    if (m_keypad && id != TopLevel) {
        keypadKey(id);
        return;
    }
    m_keypad = false;
    pageButton(id);
}

void TouchPad::pageButton(int id)
{
    // Prev clamps at zero, so an offset of 8 goes to 0, not -8. Next always adds 16; finishPage
    // disables Next when nothing lies beyond the page.
    if (id == Prev)
        m_state.offset = qMax(0, m_state.offset - ContentButtons);
    else if (id == Next)
        m_state.offset += ContentButtons;
    else if (id == TopLevel) {
        m_gui.QuantityEdit->setText(QStringLiteral("1"));
        m_gui.QtyLabel->clear();
        button(Qty)->setEnabled(false);
        m_state.offset = 0;
        m_state.department.clear();
        m_gui.tabWidget3->setTabText(m_gui.tabWidget3->indexOf(m_gui.tab_3), tr("F11 Department Selection"));
        // Sizes codes to 21 empty strings, so that codes[id] is valid for every content id up to
        // 20.
        m_state.codes = QStringList(FirstContent + ContentButtons);
    }

    // On the department page, Top Level, Delete, Prev and Next all list the departments, and a
    // content button chooses a department. On an item page, Delete removes the current line, a
    // content button adds its item, and Prev or Next list the items at the new offset.
    const bool departmentPage = m_state.department.isEmpty();
    if (id == TopLevel || (departmentPage && id >= Delete && id <= Next))
        listDepartments();
    else if (id == Delete)
        removeLine();
    else if (id >= FirstContent && departmentPage)
        chooseDepartment(id);
    else if (id >= FirstContent)
        pressItem(id);
    else
        listItems();
}

void TouchPad::refreshDepartments()
{
    // Skipped while the keypad shows, so a refresh never overwrites the keys.
    if (m_state.department.isEmpty() && !m_keypad)
        listDepartments();
}

void TouchPad::hideUnfilled(int filled)
{
    // Hides the buttons after the last filled one: with 5 filled, ids 10 to 20 are hidden and
    // their icons cleared.
    for (int id = FirstContent + filled; id < FirstContent + ContentButtons; ++id) {
        button(id)->setIcon(QIcon());
        button(id)->hide();
    }
}

void TouchPad::showContent(QToolButton* content, const QImage& image)
{
    content->setIcon(QIcon(QPixmap::fromImage(image)));
    content->setIconSize(image.size());
    content->show();
}

// Next while more entries follow, Prev past the first page; the rest hidden.
void TouchPad::finishPage(bool overflow, int filled)
{
    button(Next)->setEnabled(overflow);
    button(Prev)->setEnabled(m_state.offset != 0);
    hideUnfilled(filled);
}

void TouchPad::listDepartments()
{
    const QSize size = iconSize();
    QList<QPair<QString, QByteArray>> departments;
    SqlStatement statement(QStringLiteral("SELECT Department,Image FROM Departments ORDER BY Rank"));
    if (statement.exec()) {
        while (statement.next())
            departments.append({statement.value(0).toString(), statement.value(1).toByteArray()});
    }
    int filled = 0;
    bool overflow = false;
    // Starts at the offset and stops on reaching a 17th entry, which means more entries lie beyond
    // this page. For example, 20 departments at offset 16 fill 4 buttons with no overflow.
    for (int row = m_state.offset; row < departments.size(); ++row) {
        if (filled == ContentButtons) {
            overflow = true;
            break;
        }
        const auto& [name, picture] = departments.at(row);
        QToolButton* content = button(FirstContent + filled++);
        // The name is read back from the button, so an & must show as itself.
        content->setText(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
        content->setProperty("department", name);
        content->setToolButtonStyle(hasPicture(picture) ? Qt::ToolButtonTextUnderIcon
                                                        : Qt::ToolButtonIconOnly);
        showContent(content, utility->textToImage(picture, name, size.width(), size.height()));
    }
    finishPage(overflow, filled);
    // Delete is disabled on the department page, where a press would only list the departments
    // again.
    button(Delete)->setEnabled(false);
}

void TouchPad::chooseDepartment(int id)
{
    // Reads the raw name from the property, not from the button text, where & is doubled.
    m_state.department = button(id)->property("department").toString();
    m_state.offset = 0;
    button(Qty)->setEnabled(true);
    button(Delete)->setEnabled(true);
    m_gui.tabWidget3->setTabText(m_gui.tabWidget3->indexOf(m_gui.tab_3),
                                 tr("F11 %1").arg(m_state.department));
    setQuantity(QStringLiteral("1"));
    listItems();
}

void TouchPad::listItems()
{
    button(Qty)->setEnabled(true);
    // Items in their touch order, then the department's compositions; all
    // rows are read before the pictures are looked up.
    QList<Entry> entries = readEntries(
        QStringLiteral("SELECT Code,Description FROM Inventory WHERE Department=? ORDER BY Rank,Code"),
        m_state.department, QString());
    // Compositions are read only when the items do not already run past this page. With 30 items
    // at offset 0, 30 exceeds 16 and no compositions are read, though Next still enables. At
    // offset 16, 30 is within 32, so the compositions follow the items.
    if (entries.size() <= m_state.offset + ContentButtons) {
        entries += readEntries(
            QStringLiteral("SELECT Code,Description FROM Compositions WHERE Department=? ORDER BY Code"),
            m_state.department, QStringLiteral(".CMP"));
    }

    const QSize size = iconSize();
    int filled = 0;
    bool overflow = false;
    for (int row = m_state.offset; row < entries.size(); ++row) {
        if (filled == ContentButtons) {
            overflow = true;
            break;
        }
        const Entry& entry = entries.at(row);
        const int id = FirstContent + filled++;
        // Stores the code behind the button, with ".CMP" for a composition, for pressItem to
        // enter.
        m_state.codes[id] = entry.code;
        QToolButton* content = button(id);
        // Runs one Images lookup per shown button. With no row, or an empty record, the button
        // gets no text and a picture made from the description alone.
        const std::optional<QSqlRecord> icon =
            SqlStatement::row(QStringLiteral("SELECT Label,Image FROM Images WHERE Code=?"), {entry.code});
        QImage image;
        if (!icon || icon->isEmpty()) {
            content->setText(QString());
            content->setToolButtonStyle(Qt::ToolButtonIconOnly);
            image = utility->textToImage(QByteArray(), entry.description, size.width(), size.height());
        } else {
            const QByteArray picture = icon->value(1).toByteArray();
            content->setText(icon->value(0).toString().replace(QLatin1Char('&'), QLatin1String("&&")));
            content->setToolButtonStyle(hasPicture(picture) ? Qt::ToolButtonTextUnderIcon
                                                            : Qt::ToolButtonIconOnly);
            image = utility->textToImage(picture, entry.description, size.width(), size.height());
        }
        showContent(content, image);
    }
    finishPage(overflow, filled);
}

void TouchPad::pressItem(int id)
{
    // The type box and category are reset to index 0 before the code is entered.
    m_gui.TypeComboBox->setCurrentIndex(0);
    m_hooks.categoryChanged(0);
    m_gui.ItemComboBox->setEditText(m_state.codes.value(id));
    // A pressed item is added at once, with the quantity the pad holds.
    const bool check = m_state.quantityCheck;
    m_state.quantityCheck = false;
    m_hooks.itemReturnPressed();
    m_state.quantityCheck = check;
}

void TouchPad::removeLine()
{
    m_hooks.vendRemoveItem();
    m_hooks.updateClientLock();
    setQuantity(QStringLiteral("1"));
}

void TouchPad::openKeypad()
{
    m_keypad = true;
    // Loads the keys from the install folder. A missing file gives a null pixmap, and the key is
    // then sized to iconSize() instead.
    const QString folder = m_installDir + QStringLiteral("/share/Marnoki/");
    for (int id = FirstContent; id <= kOkKey; ++id) {
        QString file;
        if (id < kSeparatorKey)
            file = QString::number(id - 4) + QStringLiteral(".png");
        else if (id == kSeparatorKey)
            file =
                separator() == QLatin1String(",") ? QStringLiteral("comma.png") : QStringLiteral("dot.png");
        else if (id == kZeroKey)
            file = QStringLiteral("0.png");
        else
            file = QStringLiteral("ok.png");
        QToolButton* key = button(id);
        key->setText(QString());
        key->setToolButtonStyle(Qt::ToolButtonIconOnly);
        const QPixmap picture(folder + file);
        key->setIcon(QIcon(picture));
        key->setIconSize(picture.isNull() ? iconSize() : picture.size());
        key->show();
    }
    // Clears and hides the content buttons the keypad does not use.
    for (int id = kOkKey + 1; id < FirstContent + ContentButtons; ++id) {
        button(id)->setIcon(QIcon());
        button(id)->setText(QString());
        button(id)->hide();
    }
    // Paging and Qty are disabled while the keypad shows, and Delete stays enabled to erase typed
    // text. The quantity is cleared so typing starts from nothing.
    for (int id : {TopLevel, Prev, Next, Qty})
        button(id)->setEnabled(false);
    button(Delete)->setEnabled(true);
    setQuantity(QString());
}

void TouchPad::keypadKey(int id)
{
    if (id == kOkKey) {
        m_keypad = false;
        // A typed quantity that reads as zero or less becomes 1 before the page comes back.
        if (utility->toDouble(m_gui.QuantityEdit->text()) <= 0)
            setQuantity(QStringLiteral("1"));
        button(TopLevel)->setEnabled(true);
        if (m_state.department.isEmpty())
            listDepartments();
        else
            listItems();
        return;
    }
    // Every other key appends to the quantity shown: for example, 1, then the separator, then 5
    // gives "1.5", or "1,5" where the locale uses a comma.
    QString typed = m_gui.QuantityEdit->text();
    if (id == Delete)
        typed.remove(0, 1); // the first character, as the pad has always done
    else if (id == kSeparatorKey)
        typed += separator();
    else if (id == kZeroKey)
        typed += QLatin1Char('0');
    else
        typed += QString::number(id - 4);
    setQuantity(typed);
}
