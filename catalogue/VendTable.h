#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QString>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class InventoryStore;
struct InventoryItem;
class PriceRule;

// The inventory manager: stock items with their three price tiers,
// mark-ups, taxes, stock figures and touch button. Form and logic in one
// class; the main window keeps one for the whole run.
class VendTable : public QDialog
{
    Q_OBJECT

public:
    explicit VendTable(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags fl = {});
    ~VendTable() override;

    // The form's widgets, under their object names.
    QLabel* textLabel1 = nullptr;
    QLineEdit* CodeEdit = nullptr;
    QLabel* textLabel2 = nullptr;
    QLineEdit* DescriptionEdit = nullptr;
    QToolButton* toolButton2 = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* UpdateButton = nullptr;
    QPushButton* SearchButton = nullptr;
    QPushButton* pushButton6 = nullptr;
    QPushButton* pushButton7 = nullptr;
    QLabel* textLabel3 = nullptr;
    QLineEdit* UomEdit = nullptr;
    QLabel* textLabel1_5 = nullptr;
    QLineEdit* DTREdit = nullptr;
    QLabel* textLabel4 = nullptr;
    QComboBox* DepartmentComboBox = nullptr;
    QLabel* textLabel1_3 = nullptr;
    QLineEdit* TouchEdit = nullptr;
    QLabel* textLabel9 = nullptr;
    QLineEdit* StockLevelEdit = nullptr;
    QToolButton* toolButton1 = nullptr;
    QLabel* textLabel10 = nullptr;
    QLineEdit* ReOrderEdit = nullptr;
    QLabel* textLabel2_2 = nullptr;
    QLineEdit* ToQuantityEdit = nullptr;
    QLabel* textLabel1_2 = nullptr;
    QLineEdit* OnOrderEdit = nullptr;
    QLabel* textLabel11 = nullptr;
    QComboBox* SupplierComboBox = nullptr;
    QLabel* textLabel1_4 = nullptr;
    QComboBox* comboBox3 = nullptr;
    QCheckBox* checkBox3 = nullptr;
    QCheckBox* checkBox4 = nullptr;
    QCheckBox* ReturnableCheckBox = nullptr;
    QLabel* textLabel5 = nullptr;
    QLineEdit* CostEdit = nullptr;
    QLabel* textLabel6 = nullptr;
    QLineEdit* MarkupEdit = nullptr;
    QLabel* textLabel8 = nullptr;
    QLineEdit* SellEdit = nullptr;
    QCheckBox* Tax1CheckBox = nullptr;
    QCheckBox* Tax2CheckBox = nullptr;
    QLabel* textLabel1_6 = nullptr;
    QLineEdit* Tier1MarkupEdit = nullptr;
    QLabel* textLabel2_3 = nullptr;
    QLineEdit* Tier1SellEdit = nullptr;
    QLabel* textLabel1_6_2 = nullptr;
    QLineEdit* Tier2MarkupEdit = nullptr;
    QLabel* textLabel2_3_2 = nullptr;
    QLineEdit* Tier2SellEdit = nullptr;
    QFrame* frame3_2 = nullptr;
    QTreeWidget* ListView = nullptr;
    QPushButton* ClearButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QGridLayout* VendTableLayout = nullptr;
    QVBoxLayout* layout26 = nullptr;
    QHBoxLayout* layout6 = nullptr;
    QHBoxLayout* layout5 = nullptr;
    QHBoxLayout* layout6_2 = nullptr;
    QHBoxLayout* layout6_3 = nullptr;
    QHBoxLayout* layout8 = nullptr;
    QHBoxLayout* layout3 = nullptr;

    // The table the list shows; set by every successful load.
    QString tableName;
    QPalette normalPalette;
    QPalette warningPalette;
    // The touch icon of the entry in the fields.
    QImage touchIcon;
    QFileDialog* imageDialog = nullptr;

    virtual void loadTable(const QString& table);
    virtual void checkPrices();

    // The image chooser's work on an accepted file: the picture scaled to fit
    // 56 x 56 becomes the touch icon (a file that is no picture leaves none).
    void chooseTouchIcon(const QString& fileName);

public slots:
    virtual void clear();
    virtual void rankUp();
    virtual void rankDown();
    virtual void close();
    virtual void deleteEntry();
    virtual void filterChange(const QString& department);
    virtual void forceSell();
    virtual void updateEntry();
    virtual void updateSell(const QString& text);
    virtual void newEntry();
    virtual void itemSelected(QTreeWidgetItem* item);
    virtual void taxableChange();
    virtual void searchEntry();
    virtual void stockLevelFix();
    virtual void imageSelection();
    virtual void departmentChanged(const QString& department);
    virtual void barcodeScanned();

protected slots:
    virtual void languageChange();

private:
    void buildForm();
    void buildList();
    void connectSignals();
    void setTabOrder();
    void init();

    InventoryStore store() const;
    PriceRule priceRule() const;
    QString noFilter() const;
    InventoryItem itemFromForm() const;
    bool figuresReadable(const QString& caption);
    // What the mark-up columns hold (DECIMAL(10,4)).
    static constexpr double MaxMarkup = 999999.9999;
    void showItem(const InventoryItem& item);
    void showTouchIcon();
    void setTouchIcon(const QImage& icon, const QByteArray& stored, bool chosen);
    void selectCombo(QComboBox* box, const QString& text, bool addMissing);
    bool fillSuppliers(bool blankFirst);
    void writeAudit(QTreeWidgetItem* row);
    void refreshRow(QTreeWidgetItem* row);
    void moveRank(bool up);
    QTreeWidgetItem* selectRow(QTreeWidgetItem* row);

    QPixmap m_wand;
    QPixmap m_upArrow;
    QPixmap m_downArrow;
    // The touch icon as stored, and whether the user chose (or removed) it
    // since it was read: only then is the picture written again.
    QByteArray m_touchIconText;
    bool m_touchIconChosen = false;
};
