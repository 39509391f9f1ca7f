/*
 * Drives the Change dialog through the global settings and utility objects that the test case
 * creates before any dialog is built. bankNotes writes note pictures and values into the isolated
 * settings, then checks which buttons show, their size, and how clicks change the cash field.
 * closing answers the modal dialog from a timer, because getAmount does not return until the
 * dialog closes, and it compares the amount returned for each way out.
 */
#include "TestEnvironment.h"
#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "sales/tender/Change.h"
#include "till/Utility.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// The take-away change dialog: bank-note buttons and what each way of
// closing it returns.
class TestChange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void bankNotes();
    void closing_data();
    void closing();

private:
    QTemporaryDir m_dir;
};

void TestChange::initTestCase()
{
    // Done before the global Settings object exists, so that object is made with the temporary
    // folder already in place.
    TestEnvironment::isolateSettings(m_dir.path());
    settings = new Settings;
    utility = new Utility;
}

void TestChange::cleanupTestCase()
{
    delete utility;
    utility = nullptr;
    delete settings;
    settings = nullptr;
}

void TestChange::bankNotes()
{
    const QString picture = m_dir.filePath(QStringLiteral("fifty.png"));
    // The picture's content is never set; only its 40 by 20 size matters, and the button takes
    // that size.
    QImage(40, 20, QImage::Format_RGB32).save(picture);
    settings->writeEntry(QStringLiteral("/Global/BankNote1Logo"), picture);
    settings->writeEntry(QStringLiteral("/Global/BankNote1Value"), 50.0);
    settings->writeEntry(QStringLiteral("/Global/BankNote2Logo"), picture); // no value: adds 0

    Change dialog;
    QVERIFY(!dialog.pushButton1->isHidden());
    QCOMPARE(dialog.pushButton1->size(), QSize(40, 20));
    QVERIFY(dialog.pushButton3->isHidden()); // no picture set
    QCOMPARE(dialog.CashAmountEdit->text(), utility->formatNumber(0, 2));
    // Two clicks of the note worth 50 give 100, so each click adds the note's value to what the
    // field holds.
    dialog.pushButton1->click();
    dialog.pushButton1->click();
    QCOMPARE(dialog.CashAmountEdit->text(), utility->formatNumber(100, 2));
    dialog.CashAmountEdit->setText(QStringLiteral("7"));
    // Note 2 has a picture but no value, so its click leaves the typed 7, only reformatted to two
    // decimals.
    dialog.pushButton2->click();
    QCOMPARE(dialog.CashAmountEdit->text(), utility->formatNumber(7, 2));
}

void TestChange::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<double>("result");
    QTest::newRow("process") << "process" << 12.5;
    QTest::newRow("return") << "return" << 12.5;
    QTest::newRow("cancel") << "cancel" << -1.0;
    QTest::newRow("escape") << "escape" << -1.0; // Escape cancels too
    QTest::newRow("close button") << "close" << -1.0;
}

void TestChange::closing()
{
    QFETCH(QString, how);
    QTimer answer;
    // Fires every 10 ms until the dialog is the active modal widget, then stops itself and answers
    // once; it runs inside the event loop that getAmount's modal dialog spins.
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        auto* dialog = qobject_cast<Change*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        dialog->CashAmountEdit->setText(utility->formatNumber(12.5, 2));
        if (how == QLatin1String("process"))
            dialog->pushButton7->click();
        else if (how == QLatin1String("return"))
            QTest::keyClick(dialog->CashAmountEdit, Qt::Key_Return);
        else if (how == QLatin1String("cancel"))
            dialog->pushButton8->click();
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
    });
    answer.start(10);
    // Both accepting paths return the 12.5 typed in; cancel, Escape and the close button all
    // return -1.
    QTEST(Change::getAmount(), "result");
}

QTEST_MAIN(TestChange)
#include "tst_change.moc"
