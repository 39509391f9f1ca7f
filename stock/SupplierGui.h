/*
 * Declares the Qt dialog for keeping suppliers. Its widget pointers are public and start as null,
 * so code holding the dialog, such as a subclass, reaches the form's controls directly. Its slots
 * are virtual, so a subclass's overrides run whenever a signal reaches them. The layouts are
 * protected so a subclass can extend the form.
 */
#pragma once

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// The form of the supplier manager: one supplier's fields, New, Delete and
// Update beside them, the list of suppliers, Clear and Close below. The
// slots are empty here; the supplier logic (Supplier) overrides them.
class SupplierGui : public QDialog
{
    Q_OBJECT

public:
    // Every parameter has a default, so SupplierGui() gives a dialog with no parent, no name and
    // modal false.
    explicit SupplierGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags fl = {});
    ~SupplierGui() override;

    QLabel* TextLabel10 = nullptr;
    QLineEdit* LineEdit7 = nullptr;
    QLabel* TextLabel8 = nullptr;
    QLineEdit* LineEdit3 = nullptr;
    QLabel* TextLabel1_2 = nullptr;
    QLineEdit* LineEdit1 = nullptr;
    QLabel* TextLabel2_2 = nullptr;
    QLineEdit* LineEdit2 = nullptr;
    QLabel* textLabel2 = nullptr;
    QLineEdit* lineEdit6 = nullptr;
    QLabel* textLabel1 = nullptr;
    QLineEdit* lineEdit5 = nullptr;
    QLabel* TextLabel6 = nullptr;
    QTextEdit* TextEdit1 = nullptr;
    QLabel* TextLabel7 = nullptr;
    QTextEdit* TextEdit2 = nullptr;
    QLabel* TextLabel9 = nullptr;
    QTextEdit* TextEdit3 = nullptr;
    QTreeWidget* ListView4 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton12 = nullptr;

public slots:
    // Public and virtual: a connection made against the base still calls the subclass's override,
    // because Qt invokes slots through the virtual function.
    virtual void saveSettings();
    virtual void newSupplier();
    virtual void updateSupplier();
    virtual void supplierSelected(QTreeWidgetItem* item);

protected:
    QGridLayout* SupplierGuiLayout = nullptr;
    QVBoxLayout* layout3 = nullptr;
    QHBoxLayout* layout2 = nullptr;

protected slots:
    virtual void languageChange();
    virtual void deleteSupplier();

private slots:
    // Private yet virtual: a subclass may still override clearSupplier, though it cannot call this
    // version itself.
    virtual void clearSupplier();

private:
    void buildFields();
    void buildList();
    void buildButtons();
};
