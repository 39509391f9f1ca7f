/*
 * Checks the selection dialog: its defaults, how setList swaps the prompt and the whole list, and
 * how each way of closing sets exec's result while selection keeps reporting the combo box's
 * current entry.
 */
#include "core/widgets/ComboDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestComboDialog : public QObject
{
    Q_OBJECT

private slots:
    void fillsAndReplacesTheList();
    void closing_data();
    void closing();
};

void TestComboDialog::fillsAndReplacesTheList()
{
    ComboDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("MyDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Brovanel"));
    QCOMPARE(dialog.textLabel1->text(), QStringLiteral("Please select the Waiter to Cash Up"));
    // With no list yet the selection is empty.
    QCOMPARE(dialog.selection(), QString());

    dialog.setList(QStringLiteral("Select Waiter for Cash Up"), {"Thandi", "Anna", "Bongani"});
    QCOMPARE(dialog.textLabel1->text(), QStringLiteral("Select Waiter for Cash Up"));
    QCOMPARE(dialog.comboBox1->count(), 3);
    QCOMPARE(dialog.comboBox1->itemText(0), QStringLiteral("Thandi"));
    QCOMPARE(dialog.comboBox1->itemText(2), QStringLiteral("Bongani"));
    // After filling, the first entry is current.
    QCOMPARE(dialog.selection(), QStringLiteral("Thandi"));

    // A new list replaces the old one rather than adding to it.
    dialog.setList(QStringLiteral("Again"), {"Zola"});
    QCOMPARE(dialog.comboBox1->count(), 1);
    QCOMPARE(dialog.selection(), QStringLiteral("Zola"));

    dialog.setList(QStringLiteral("Nobody"), {});
    // An empty list leaves no current entry, hence an empty selection.
    QCOMPARE(dialog.selection(), QString());
}

void TestComboDialog::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("selection");
    QTest::newRow("Enter presses OK") << "enter" << int(QDialog::Accepted) << "Thandi";
    QTest::newRow("pick then OK") << "pick" << int(QDialog::Accepted) << "Anna";
    QTest::newRow("Cancel") << "cancel" << int(QDialog::Rejected) << "Thandi";
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected) << "Thandi";
}

void TestComboDialog::closing()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(QString, selection);
    ComboDialog dialog;
    dialog.setList(QStringLiteral("Select Waiter for Cash Up"), {"Thandi", "Anna"});
    // exec blocks in its own event loop, so a zero-delay timer drives the dialog from inside that
    // loop, finding it as the active modal widget.
    QTimer::singleShot(0, &dialog, [how] {
        auto* picker = qobject_cast<ComboDialog*>(QApplication::activeModalWidget());
        QVERIFY(picker);
        if (how == u"enter") {
            QTest::keyClick(picker->comboBox1, Qt::Key_Return);
        } else if (how == u"pick") {
            // Down moves to the second name before OK accepts it.
            QTest::keyClick(picker->comboBox1, Qt::Key_Down);
            QTest::mouseClick(picker->buttonOk, Qt::LeftButton);
        } else if (how == u"cancel") {
            QTest::mouseClick(picker->buttonCancel, Qt::LeftButton);
        } else {
            QTest::keyClick(picker->comboBox1, Qt::Key_Escape);
        }
    });
    QCOMPARE(dialog.exec(), result);
    // Rejecting leaves the first name current, so selection still reports it.
    QCOMPARE(dialog.selection(), selection);
}

QTEST_MAIN(TestComboDialog)
#include "tst_combodialog.moc"
