#pragma once

#include <QDialog>
#include <QImage>
#include <QPixmap>

class QCheckBox;
class QFileDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The department manager: departments with their touch-page rank, picture
// and kitchen-printer bits. Form and logic in one class; every change goes
// to the database at once.
class DepTable : public QDialog
{
    Q_OBJECT

public:
    explicit DepTable(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~DepTable() override;

    QLabel* textLabel4 = nullptr;
    QLineEdit* DepartmentEdit = nullptr;
    QCheckBox* checkBox1 = nullptr;
    QCheckBox* checkBox2 = nullptr;
    QToolButton* toolButton2 = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* UpdateButton = nullptr;
    QPushButton* pushButton6 = nullptr;
    QPushButton* pushButton7 = nullptr;
    QTreeWidget* ListView = nullptr;
    QPushButton* ClearButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QGridLayout* DepTableLayout = nullptr;
    QGridLayout* layout3_2 = nullptr;
    QHBoxLayout* layout3 = nullptr;

    // The held picture of the department being edited.
    QImage departmentImage;
    QFileDialog* imageDialog = nullptr;

    // Lists the departments again, keeping the current one current.
    void reload();
    // Makes the picture in `fileName` the held picture, scaled to fit 56 x 56
    // (what the image chooser does with an accepted file).
    void choosePicture(const QString& fileName);

public slots:
    virtual void clear();
    virtual void close();
    virtual void itemSelected(QTreeWidgetItem* item);
    virtual void deleteEntry();
    virtual void updateEntry();
    virtual void newEntry();
    virtual void imageSelection();
    virtual void rankUp();
    virtual void rankDown();

protected slots:
    virtual void languageChange();

private:
    void buildForm();
    void init();
    void keepSortableHeaders(int column, Qt::SortOrder order);
    void selectDepartment(const QString& name);
    void showPicture();
    void move(int step);
    int printerMask() const;

    QPixmap m_upArrow;
    QPixmap m_downArrow;
    // The held picture as stored; a new text only when a picture is chosen.
    QByteArray m_pictureText;
    bool m_pictureChosen = false;
    int m_sortColumn = 2;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
