#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>

#include <optional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The composition manager: menu combos made of stock items, each with a
// department, a remark, a touch button and its lines with their prices at
// the three tiers. Form and logic in one class; made for each use.
class CompTable : public QDialog
{
    Q_OBJECT

public:
    explicit CompTable(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags fl = {});
    ~CompTable() override;

    QSplitter* splitter5 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QListWidget* compListBox = nullptr;
    QLineEdit* compEdit = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QGroupBox* groupBox3 = nullptr;
    QComboBox* comboBox3 = nullptr;
    QGroupBox* groupBox7 = nullptr;
    QToolButton* toolButton2 = nullptr;
    QLineEdit* TouchEdit = nullptr;
    QGroupBox* groupBox6 = nullptr;
    QLabel* total2Edit = nullptr;
    QGroupBox* groupBox5 = nullptr;
    QLabel* total1Edit = nullptr;
    QGroupBox* groupBox4 = nullptr;
    QLabel* totalEdit = nullptr;
    QGroupBox* groupBox8 = nullptr;
    QLineEdit* remarkEdit = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QLabel* TextLabel9_3 = nullptr;
    QComboBox* DepartmentComboBox = nullptr;
    QLabel* TextLabel9_3_2 = nullptr;
    QLineEdit* quantityEdit = nullptr;
    QLabel* textLabel1 = nullptr;
    QLineEdit* discountEdit = nullptr;
    QCheckBox* checkBox1 = nullptr;
    QLabel* TextLabel9_3_2_2 = nullptr;
    QComboBox* descComboBox = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QTreeWidget* compListView = nullptr;
    QPushButton* PushButton8 = nullptr;

    // The icon of the touch button shown, stored by the next update.
    QImage touchIcon;
    QFileDialog* imageDialog = nullptr;

    // The image chooser's work on an accepted file.
    void chooseTouchIcon(const QString& fileName);

public slots:
    virtual void reloadCompositions();
    virtual void itemSelected(QTreeWidgetItem* item);
    virtual void touchLabelChanged(const QString& text);
    virtual void deleteComposition();
    virtual void newComposition();
    virtual void updateComposition();
    virtual void deleteItem();
    virtual void newItem();
    virtual void updateItem();
    virtual void imageSelection();
    virtual void compSelected(const QString& name);
    virtual void departmentSelected(const QString& department);

protected slots:
    virtual void languageChange();

private:
    void buildForm();
    QGroupBox* buildCompositionBox();
    QGroupBox* buildItemsBox();
    void init();
    void showTouchButton();
    void setTouchIcon(const QImage& icon, const QByteArray& stored, bool chosen);
    QString currentName() const;
    std::optional<int> currentCode();
    std::optional<QString> pickedItemCode();
    bool figuresReadable(const QString& caption);
    // What the composition line columns hold (CompositionContents).
    static constexpr double MaxQuantity = 99999999.99;
    static constexpr double MaxDiscount = 99.999;

    // The icon as stored; written again only when chosen or removed.
    QByteArray m_touchIconText;
    bool m_touchIconChosen = false;
};
