#pragma once

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeWidget;

// The form of the report viewer: the heading, the list and the Print,
// Chart, Export and Close buttons. The slots are empty here; the viewer
// overrides them.
class ReporterGui : public QDialog
{
    Q_OBJECT

public:
    explicit ReporterGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags flags = {});
    ~ReporterGui() override;

    QLabel* textLabel1;
    QTreeWidget* list;
    QPushButton* pushButton1;
    QPushButton* pushButton2;
    QPushButton* pushButton4;
    QPushButton* pushButton3;

public slots:
    virtual void chartPage();
    virtual void languageChange();
    virtual void printPage();
    virtual void closePage();
    virtual void exportPage();

protected:
    QGridLayout* ReporterGuiLayout;
    QHBoxLayout* layout2;
};
