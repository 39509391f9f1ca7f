#pragma once

#include <QDialog>

class DocumentView;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;

// The form of the document preview: the view, the output-mode box and the
// Print, Process, Email and Close buttons. The slots are empty here; the
// document printer overrides them.
class DocPrintGui : public QDialog
{
    Q_OBJECT

public:
    explicit DocPrintGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags flags = {});
    ~DocPrintGui() override;

    DocumentView* view;
    QFrame* frame3;
    QComboBox* comboBox1;
    QPushButton* pushButton1;
    QPushButton* pushButton2;
    QPushButton* pushButton3;
    QPushButton* pushButton4;

public slots:
    virtual void mode_activated(int item);
    virtual void languageChange();
    virtual void printPage();
    virtual void emailPage();
    virtual void processPage();
    virtual void closePage();

protected:
    QGridLayout* DocPrintGuiLayout;
    QHBoxLayout* layout2;
};
