#pragma once

#include <QDialog>
#include <QStringList>

class QGridLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The pick list of a room (guest in the house) or Semper account that a
// payment is charged to, or "CASH SALE" for none. Filled from the collected
// reply of the guest and account list requests.
class SemperGui : public QDialog
{
    Q_OBJECT

public:
    explicit SemperGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags flags = {});
    ~SemperGui() override;

    virtual void setReply(const QString& reply);
    // The entry last highlighted; empty when none was.
    virtual QString selection();

    // The entries a reply gives, in its order: "first,second,fourth" of each
    // guest group of six that is "In House", "first,third" of each account
    // group of four.
    static QStringList entries(const QString& reply);

    QGridLayout* SemperGuiLayout;
    QListWidget* listBox1;
    QLabel* textLabel1;
    QPushButton* pushButton1;
    QPushButton* pushButton2;
    QPushButton* pushButton3;

public slots:
    virtual void itemSelected(QListWidgetItem* item);
    virtual void selUp();
    virtual void selDown();

protected slots:
    virtual void languageChange();
};
