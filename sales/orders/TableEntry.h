#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

class QGridLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class SqlStatement;

// The table picker of a touch till: tables and rooms as pictures labelled
// with their numbers, in one of three lists: the pending list (accounts with
// an open order, in touch mode only the current waiter's), the free list
// (New Table) and the pay list (Pay Table: accounts whose bills are unpaid).
// Choosing a picture ends the dialog with a code telling the caller what to
// do next; the caller then asks for the chosen account.
//
// Every entry is keyed on its account number: two accounts whose names give
// the same picture number ("JOHN SMITH", "MARY SMITH") stay two entries, and
// each picture answers with its own account.
class TableEntry : public QDialog
{
    Q_OBJECT

public:
    enum Result
    {
        Rejected = 0,
        TableChosen = 1,
        PayTableChosen = 87654,
        PayByInvoice = 98765,
    };
    // Item data of a picture: its key (text) and its picture (TablePictures::Kind).
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int PictureRole = Qt::UserRole + 2;

    explicit TableEntry(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags flags = {});
    ~TableEntry() override;

    QGridLayout* TableEntryLayout = nullptr;
    QListWidget* iconView1 = nullptr;
    QPushButton* pushButton1 = nullptr; // New Table
    QPushButton* pushButton2 = nullptr; // Cancel
    QPushButton* pushButton4 = nullptr; // Pay By Invoice
    QPushButton* pushButton3 = nullptr; // Pay Table

    // The key of the picture chosen last; "-1" once the pending list is built.
    QString selectedKey;
    // The pay list is on screen and nothing has been chosen from it since.
    bool payMode = false;

    virtual void loadPending();
    // The client name and account of the picture chosen last.
    virtual QString selectedName();
    int selectedAccount() const;

public slots:
    virtual void languageChange();
    virtual void tableSelected(QListWidgetItem* item);
    virtual void newTable();
    virtual void payBill();
    virtual void payInvoice();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum Picture
    {
        TableBusy,
        TableFree,
        RoomBusy,
        RoomFree,
    };
    struct Account
    {
        QString name;
        int account = -1;
    };

    void buildForm();
    void startList(bool pay);
    void addPicture(Picture picture, const QString& name, int account, int width);
    bool isTable(const QString& name) const;
    bool isRoom(const QString& name) const;
    static QString numberOf(const QString& name);
    // What each account owes, in one statement for the whole list; an
    // account missing from the map owes nothing.
    static QHash<int, double> owed(const QList<int>& accounts);
    static QList<Account> readAccounts(SqlStatement& statement, int accountColumn, int nameColumn);

    QHash<QString, Account> nameByKey;
    bool m_chosen = false;
};
