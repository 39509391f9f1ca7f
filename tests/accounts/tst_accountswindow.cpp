// The account commands through the real window: the Client tab's New and
// Update buttons and the Clients menu check the user's right each time, and
// Update stores what the tab shows. With BROVANEL_SHOT_DIR set the window
// saves a picture of the Client tab at 800x600.

#include "OrderTill.h"
#include "OrdersFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>

class TestAccountsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void clientTabCommands();
};

void TestAccountsWindow::clientTabCommands()
{
    OrderTill till;
    SET_UP_SHOP(till, QStringLiteral("sqlite"));
    Sales* w = till.window;
    QVERIFY(till.showAtSmallestScreen());
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    QVERIFY(TestDatabase::exec(QStringLiteral(
        "INSERT INTO Clients (AccountNumber, Name, PostalAddr, Email, Phone, MerchDiscount, OtherDiscount) "
        "VALUES (100, 'MARY JONES', 'PO BOX 12\nFISH HOEK 7974', 'MARY@GRILL.EXAMPLE', '021 782 1111', "
        "'10.000', '2.500')")));

    // Without the right nothing happens but the refusal, whatever the
    // widgets allow.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Personel SET ModifyClient='N', MergeClient='N', "
                                              "PurgeClient='N', Discount='N' WHERE Name='ANN'")));
    const int clients = OrdersFixture::count(QStringLiteral("Clients"));
    w->SetNameEdit->setText(QStringLiteral("Table 9"));
    w->PushButton1_2->setEnabled(true);
    w->PushButton1_2->click();
    w->editClientMergeAction->setEnabled(true);
    w->editClientMergeAction->trigger();
    w->editClientPurgeAction->setEnabled(true);
    w->editClientPurgeAction->trigger();
    const QList<MessageBox::Record> refusals = MessageBox::history();
    QCOMPARE(refusals.size(), 3);
    for (const MessageBox::Record& refusal : refusals)
        QCOMPARE(refusal.text, QStringLiteral("You do not have the right to use this command."));
    QCOMPARE(OrdersFixture::count(QStringLiteral("Clients")), clients);

    // With it: the client shown on the tab (asked for twice), changed and
    // stored; the discounts stay without the discount right.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Personel SET ModifyClient='Y' WHERE Name='ANN'")));
    w->AccEdit->setText(QStringLiteral("100"));
    w->stickyClientSearch(true, false);
    w->stickyClientSearch(true, false);
    w->TabWidget2->setCurrentWidget(w->tab_6);
    QCOMPARE(w->SetNameEdit->text(), QStringLiteral("MARY JONES"));
    w->SetPhoneEdit->setText(QStringLiteral("021 782 2222"));
    w->SetDiscountCEdit->setText(utility->formatNumber(50, 2));
    OrderTill::savePicture(w, "client-tab");
    for (QPushButton* button : {w->PushButton1_2, w->PushButton2_2}) {
        QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
        const QRect place(button->mapTo(w, QPoint(0, 0)), button->size());
        QVERIFY2(w->rect().contains(place), qPrintable(button->objectName()));
    }
    w->PushButton2_2->setEnabled(true);
    w->PushButton2_2->click();
    QCOMPARE(OrdersFixture::text(QStringLiteral("SELECT Phone FROM Clients WHERE AccountNumber=100")),
             QStringLiteral("021 782 2222"));
    QCOMPARE(OrdersFixture::text(QStringLiteral("SELECT PostalAddr FROM Clients WHERE AccountNumber=100")),
             QStringLiteral("PO BOX 12\nFISH HOEK 7974"));
    QCOMPARE(
        OrdersFixture::number(QStringLiteral("SELECT OtherDiscount FROM Clients WHERE AccountNumber=100")),
        2.5);
}

QTEST_MAIN(TestAccountsWindow)
#include "tst_accountswindow.moc"
