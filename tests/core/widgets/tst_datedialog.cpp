/*
 * Tests the month-picking date dialog through its own widgets. Each case sets a start date in the
 * date edit, then clicks month and year tool buttons by caption or keys the date edit. It then
 * checks the held date, the year-month group title and which month button wears the Utility blue
 * palette. Settings and Utility globals are created once over a temporary settings home and
 * deleted at the end. The closing cases drive the dialog from a zero-delay timer, because exec()
 * blocks until the dialog is closed.
 */
#include "TestEnvironment.h"
#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/widgets/DateDialog.h"
#include "till/Utility.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestDateDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startsAtToday();
    void navigation_data();
    void navigation();
    void dayFieldEditsFollow();
    void closing_data();
    void closing();

private:
    // Checks the title and that exactly the held month's button is marked.
    static void verifyShows(const DateDialog& dialog, const QDate& date);
    // Temporary settings home; it lives as long as the test object, so the isolated settings stay
    // in place for the whole run.
    QTemporaryDir m_home;
};

void TestDateDialog::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Isolation comes before new Settings, so that object is built after the settings location has
    // been switched to the temporary home.
    TestEnvironment::isolateSettings(m_home.path());
    settings = new Settings;
    utility = new Utility;
    // The marked month must differ from the others to be seen at all.
    QVERIFY(utility->bluePalette.color(QPalette::ButtonText) !=
            QApplication::palette().color(QPalette::ButtonText));
}

void TestDateDialog::cleanupTestCase()
{
    // Deleted in the reverse order of creation and set to null, so later code finds no dangling
    // global.
    delete utility;
    utility = nullptr;
    delete settings;
    settings = nullptr;
}

void TestDateDialog::verifyShows(const DateDialog& dialog, const QDate& date)
{
    QCOMPARE(dialog.date(), date);
    // The title is year and two-digit month; for example, year 2024 and month 3 give "2024-03".
    QCOMPARE(dialog.buttonGroup1->title(), date.toString(QStringLiteral("yyyy-MM")));
    const QColor marked = utility->bluePalette.color(QPalette::ButtonText);
    for (int month = 1; month <= 12; ++month) {
        // Month buttons are found by the object names Button1 to Button12, so renaming them in the
        // form breaks this lookup.
        const auto* button = dialog.findChild<QToolButton*>(QStringLiteral("Button%1").arg(month));
        QVERIFY(button);
        const bool isMarked = button->palette().color(QPalette::ButtonText) == marked;
        // Fails when any button other than the held month is marked, or when the held month is
        // not; the button's caption becomes the failure message.
        QVERIFY2(isMarked == (month == date.month()), qPrintable(button->text()));
    }
}

void TestDateDialog::startsAtToday()
{
    DateDialog dialog;
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Date Selection"));
    QVERIFY(dialog.dateEdit1->isHidden());
    // A new dialog must hold today's date exactly, including the day, before anything is clicked.
    verifyShows(dialog, QDate::currentDate());
    // setDayVisible must toggle the day field both ways, not just reveal it once.
    dialog.setDayVisible(true);
    QVERIFY(!dialog.dateEdit1->isHidden());
    dialog.setDayVisible(false);
    QVERIFY(dialog.dateEdit1->isHidden());
}

void TestDateDialog::navigation_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QDate>("expected");
    const QDate march15(2024, 3, 15);
    // A month button sets day 1 of that month in the held year, while + and - move a whole year.
    // In the leap day row, 29 February plus one year becomes 28 February, because the next year
    // has no 29th.
    QTest::newRow("nothing") << march15 << QStringList{} << march15;
    QTest::newRow("Feb.") << march15 << QStringList{"Feb."} << QDate(2024, 2, 1);
    QTest::newRow("Dec.") << march15 << QStringList{"Dec."} << QDate(2024, 12, 1);
    QTest::newRow("leap day forward") << QDate(2024, 2, 29) << QStringList{"+"} << QDate(2025, 2, 28);
    // Two - steps go back from 2024 to 2022, and Dec. then sets 1 December of 2022.
    QTest::newRow("back twice then Dec.") << march15 << QStringList{"-", "-", "Dec."} << QDate(2022, 12, 1);
    QTest::newRow("month then year") << march15 << QStringList{"Jan.", "+"} << QDate(2025, 1, 1);
}

void TestDateDialog::navigation()
{
    QFETCH(QDate, start);
    QFETCH(QStringList, clicks);
    QFETCH(QDate, expected);
    DateDialog dialog;
    // The start goes straight into the date edit; the "nothing" row expects it back unchanged, so
    // the dialog's date follows the edit.
    dialog.dateEdit1->setDate(start);
    dialog.show();
    // Buttons are collected once; each click is looked up by caption, and a missing caption fails
    // the row with that caption as the message.
    const QList<QToolButton*> buttons = dialog.findChildren<QToolButton*>();
    for (const QString& caption : clicks) {
        auto found = std::find_if(buttons.begin(), buttons.end(),
                                  [&](QToolButton* button) { return button->text() == caption; });
        QVERIFY2(found != buttons.end(), qPrintable(caption));
        QTest::mouseClick(*found, Qt::LeftButton);
    }
    verifyShows(dialog, expected);
}

// With the day shown the user edits the date directly; title and marked
// month follow a change of month there.
void TestDateDialog::dayFieldEditsFollow()
{
    DateDialog dialog;
    dialog.setDayVisible(true);
    dialog.dateEdit1->setDate(QDate(2024, 3, 15));
    dialog.show();
    dialog.dateEdit1->setFocus();
    // The month section must be focused and selected for Key_Up to step the month from 3 to 4; the
    // day section then steps 15 down to 14.
    dialog.dateEdit1->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(dialog.dateEdit1, Qt::Key_Up);
    verifyShows(dialog, QDate(2024, 4, 15));
    dialog.dateEdit1->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(dialog.dateEdit1, Qt::Key_Down);
    verifyShows(dialog, QDate(2024, 4, 14));
}

void TestDateDialog::closing_data()
{
    QTest::addColumn<bool>("useOk");
    QTest::addColumn<int>("result");
    QTest::newRow("OK accepts") << true << int(QDialog::Accepted);
    QTest::newRow("Escape rejects") << false << int(QDialog::Rejected);
}

// However the dialog closes, it still holds the picked date.
void TestDateDialog::closing()
{
    QFETCH(bool, useOk);
    QFETCH(int, result);
    DateDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Month End"));
    // exec() runs its own event loop, so the zero timer fires inside it and finds the dialog as
    // the active modal widget.
    QTimer::singleShot(0, &dialog, [useOk] {
        auto* picker = qobject_cast<DateDialog*>(QApplication::activeModalWidget());
        QVERIFY(picker);
        // monthButtons[5] is the sixth button, so the expected date is 1 June of the current year
        // in both rows.
        QTest::mouseClick(picker->monthButtons[5], Qt::LeftButton);
        if (useOk)
            QTest::mouseClick(picker->pushButton15, Qt::LeftButton);
        else
            QTest::keyClick(picker, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), result);
    // The date is read after exec() returns, so both the accepted and the rejected close must
    // leave the picked month in place.
    QCOMPARE(dialog.date(), QDate(QDate::currentDate().year(), 6, 1));
}

QTEST_MAIN(TestDateDialog)
#include "tst_datedialog.moc"
