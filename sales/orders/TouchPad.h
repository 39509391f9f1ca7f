#pragma once

#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QImage;
class QToolButton;
class SalesGui;

// The touch tab "F11 Department Selection": sixteen content buttons show the
// departments, then the items and compositions of the chosen department,
// sixteen at a time, and turn into a quantity keypad. Button ids: 0 Top
// Level, 1 Delete, 2 Prev, 3 Next, 4 Qty, 5 to 20 the content buttons.
class TouchPad
{
    Q_DECLARE_TR_FUNCTIONS(Sales)

public:
    struct Hooks
    {
        std::function<void()> itemReturnPressed; // enters the code in the item box
        std::function<void()> vendRemoveItem;    // takes the current order line back
        std::function<void()> updateClientLock;
        std::function<void(int)> categoryChanged;
    };
    // The state lives in the window under its own names: the department
    // shown (empty on the department page), the number of entries skipped
    // before the first content button, the code behind each button, and the
    // quantity check, which a pressed item bypasses.
    struct State
    {
        QString& department;
        int& offset;
        QStringList& codes;
        bool& quantityCheck;
    };

    static constexpr int TopLevel = 0;
    static constexpr int Delete = 1;
    static constexpr int Prev = 2;
    static constexpr int Next = 3;
    static constexpr int Qty = 4;
    static constexpr int FirstContent = 5;
    static constexpr int ContentButtons = 16;

    TouchPad(SalesGui& gui, const QString& installDir, State state, Hooks hooks);

    void touchButton(int id);
    // The departments again at the current offset, when they are shown.
    void refreshDepartments();
    bool keypadShown() const { return m_keypad; }

private:
    QToolButton* button(int id) const;
    QString separator() const;
    QSize iconSize() const;
    void pageButton(int id);
    void listDepartments();
    void chooseDepartment(int id);
    void listItems();
    void pressItem(int id);
    void removeLine();
    void openKeypad();
    void keypadKey(int id);
    void hideUnfilled(int filled);
    void showContent(QToolButton* content, const QImage& image);
    void finishPage(bool overflow, int filled);
    void setQuantity(const QString& text);

    SalesGui& m_gui;
    QString m_installDir;
    State m_state;
    Hooks m_hooks;
    bool m_keypad = false;
};
