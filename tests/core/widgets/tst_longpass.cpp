/*
 * Checks the LongPass progress helper. Constructing it with a parent, title, label and total shows
 * a progress dialog, and step() advances it and returns whether the pass goes on. The static
 * busy() reports that a pass is running, and only one runs at a time until it is destroyed. With a
 * total of 0 the label carries no count. The run given a trailing true has a cancel button, and
 * clicking it makes step() return false and wasCancelled() true.
 */
#include "core/widgets/LongPass.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <QtTest>

class TestLongPass : public QObject
{
    Q_OBJECT

private slots:
    void showsItsCount();
    void oneAtATime();
    void cancelStopsThePass();
};

void TestLongPass::showsItsCount()
{
    QWidget window;
    window.show();
    LongPass pass(&window, QStringLiteral("Brovanel - Cash Up"), QStringLiteral("Archiving"), 2500);
    QVERIFY(pass.isRunning());
    QVERIFY(pass.dialog()->isVisible());
    QVERIFY(pass.step(1000));
    QCOMPARE(pass.dialog()->value(), 1000);
    // The label puts the count under the text as "1000 of 2500".
    QCOMPARE(pass.dialog()->labelText(), QStringLiteral("Archiving\n1000 of 2500"));
    QVERIFY(!pass.dialog()->findChild<QPushButton*>()); // nothing to cancel
}

void TestLongPass::oneAtATime()
{
    QWidget window;
    {
        LongPass first(&window, QStringLiteral("Brovanel - Backup"), QStringLiteral("Writing"), 10);
        QVERIFY(LongPass::busy());
        LongPass second(&window, QStringLiteral("Brovanel - Backup"), QStringLiteral("Writing"), 10);
        // A pass made while another runs does nothing, its step() returns false, and the first
        // pass keeps running.
        QVERIFY(!second.isRunning());
        QVERIFY(!second.step(1));
        QVERIFY(first.isRunning());
    }
    QVERIFY(!LongPass::busy());
    LongPass again(&window, QStringLiteral("Brovanel - Backup"), QStringLiteral("Writing"), 10);
    QVERIFY(again.isRunning());
}

void TestLongPass::cancelStopsThePass()
{
    QWidget window;
    window.show();
    LongPass pass(&window, QStringLiteral("Brovanel - Reports"), QStringLiteral("Reading"), 0, true);
    QCOMPARE(pass.dialog()->labelText(), QStringLiteral("Reading"));
    QVERIFY(pass.step(5));
    QPushButton* cancel = pass.dialog()->findChild<QPushButton*>();
    QVERIFY(cancel);
    cancel->click();
    QVERIFY(!pass.step(6));
    QVERIFY(pass.wasCancelled());
}

QTEST_MAIN(TestLongPass)
#include "tst_longpass.moc"
