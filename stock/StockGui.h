/*
 * Declares the receive-stock form as a QDialog whose widgets are public pointers, each null until
 * set, so the receiving subclass can read the entry fields and the tree of lines directly. The
 * entry area, the list and the buttons each have a private builder, and languageChange carries the
 * translatable texts. Every slot is virtual, so a connection made against this class runs the
 * subclass's override.
 */
#pragma once

#include <QDialog>
#include <QPixmap>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

// The form of the receive-stock dialog: the entry of one stock line on the
// left, the list of lines to book on the right, Process and Cancel below.
// The slots are empty here; the receiving logic (Stock) overrides them.
class StockGui : public QDialog
{
    Q_OBJECT

public:
    explicit StockGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~StockGui() override;

    QSplitter* splitter3 = nullptr;
    QFrame* frame3 = nullptr;
    QLabel* textLabel4 = nullptr;
    QTextEdit* textEdit1 = nullptr;
    QLabel* textLabel1 = nullptr;
    QComboBox* SupplierComboBox = nullptr;
    QLabel* textLabel3 = nullptr;
    QComboBox* ItemComboBox = nullptr;
    QLabel* textLabel1_4 = nullptr;
    QLabel* codeLabel = nullptr;
    QCheckBox* checkBox2 = nullptr;
    QLabel* textLabel2 = nullptr;
    QLineEdit* QuantityEdit = nullptr;
    QLabel* unitsLabel = nullptr;
    QCheckBox* adjustCheckBox = nullptr;
    QLabel* textLabel1_3 = nullptr;
    QLineEdit* costEdit = nullptr;
    QLabel* textLabel2_2 = nullptr;
    QLineEdit* markUpEdit = nullptr;
    QLabel* textLabel3_2 = nullptr;
    QLineEdit* priceEdit = nullptr;
    QToolButton* toolButton1 = nullptr;
    QToolButton* toolButton2 = nullptr;
    QTreeWidget* listView1 = nullptr;
    QPushButton* pushButton1 = nullptr;
    QPushButton* pushButton2 = nullptr;

public slots:
    // Public, unlike the protected slots below, so code outside the class can call them.
    virtual void addItem();
    virtual void removeItem();

protected:
    // The layouts stay protected: only the form and its subclass reach them, while the widgets
    // above are public.
    QGridLayout* StockGuiLayout = nullptr;
    QGridLayout* frame3Layout = nullptr;
    QHBoxLayout* layout2 = nullptr;
    QVBoxLayout* layout8 = nullptr;
    QHBoxLayout* layout1 = nullptr;

protected slots:
    virtual void languageChange();
    virtual void ok();
    virtual void cancel();
    virtual void itemSelected(const QString& text);

private:
    void buildEntryArea();
    void buildList();
    void buildButtons();

    QPixmap m_rightArrow;
    QPixmap m_leftArrow;
};
