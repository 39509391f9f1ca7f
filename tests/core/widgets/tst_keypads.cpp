/*
 * Drives the NumEntry code pad and the PadEntry amount pad by clicking their buttons, typing into
 * their line edits and closing them. It then checks value(), the caption, echo mode and picture
 * chosen by setMode(), and the exec() result. The press() helper turns each key character into a
 * button object name, so these tests rely on the forms' pushButton numbering. The amount test sets
 * the Utility locale and the till locale together and puts both back to C afterwards. Modal runs
 * act inside exec() through a zero-delay timer.
 */
#include "TestEnvironment.h"
#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/widgets/NumEntry.h"
#include "core/widgets/PadEntry.h"
#include "till/Utility.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The keypads are driven through their real buttons: a string of keys
// stands for the buttons pressed, "C" for CLR and "." for the point.
class TestKeypads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void numEntryCollectsDigits_data();
    void numEntryCollectsDigits();
    void numEntryStartsBlankAndMasked();
    void numEntryModes_data();
    void numEntryModes();
    void numEntryDigitGoesToTheEnd();
    void numEntryDigitKeysOutsideTheField();
    void numEntryResults_data();
    void numEntryResults();

    void padEntryCollectsAmount_data();
    void padEntryCollectsAmount();
    void padEntryModes_data();
    void padEntryModes();
    void padEntryKeepsEntryAcrossModes();

private:
    static void press(QDialog* dialog, const QString& keys);
    // Temporary settings home kept for the whole run.
    QTemporaryDir m_home;
};

void TestKeypads::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Isolation must precede new Settings so that object is made after the settings location is
    // switched.
    TestEnvironment::isolateSettings(m_home.path());
    settings = new Settings;
    utility = new Utility;
}

void TestKeypads::cleanupTestCase()
{
    // Deleted in reverse order of creation and set to null.
    delete utility;
    utility = nullptr;
    delete settings;
    settings = nullptr;
}

void TestKeypads::press(QDialog* dialog, const QString& keys)
{
    for (const QChar key : keys) {
        QString name;
        // Digits 1 to 9 map to pushButton1 to pushButton9, 0 maps to pushButton10, C maps to
        // pushButton12, and any other character maps to pushButton13. For example, "4.0" clicks
        // pushButton4, pushButton13 and pushButton10.
        if (key == u'C')
            name = QStringLiteral("pushButton12");
        else if (key.isDigit())
            name = QStringLiteral("pushButton%1").arg(key == u'0' ? 10 : key.digitValue());
        else
            name = QStringLiteral("pushButton13");
        auto* button = dialog->findChild<QPushButton*>(name);
        // A missing button fails with its object name as the message.
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

void TestKeypads::numEntryCollectsDigits_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");
    // The value is kept as text: leading zeros survive, ten digits are not cut short, C empties
    // the field, and digits after it start afresh.
    QTest::newRow("digits") << "120"
                            << "120";
    QTest::newRow("leading zeros stay") << "007"
                                        << "007";
    QTest::newRow("all ten digits") << "1234567890"
                                    << "1234567890";
    QTest::newRow("clear") << "45C"
                           << "";
    QTest::newRow("clear then more") << "45C9"
                                     << "9";
}

void TestKeypads::numEntryCollectsDigits()
{
    QFETCH(QString, keys);
    QFETCH(QString, value);
    NumEntry pad;
    // Clearing and setting mode 0 before show() gives each row an empty, masked waiter entry.
    pad.clearEntry();
    pad.setMode(0);
    pad.show();
    press(&pad, keys);
    QCOMPARE(pad.value(), value);
}

void TestKeypads::numEntryStartsBlankAndMasked()
{
    NumEntry pad;
    QVERIFY(pad.isModal());
    QCOMPARE(pad.windowTitle(), QStringLiteral("Brovanel"));
    // A fresh pad has no picture and no caption until setMode() is called, yet the entry is
    // already in password mode.
    QVERIFY(pad.logoLable->pixmap().isNull());
    QVERIFY(pad.textLabel1->text().isEmpty());
    QCOMPARE(pad.lineEdit1->echoMode(), QLineEdit::Password);

    pad.show();
    press(&pad, QStringLiteral("4711"));
    QCOMPARE(pad.value(), QStringLiteral("4711"));
    // displayText is what is drawn; four characters with none of the typed digits among them prove
    // the masking without relying on the mask character.
    const QString shown = pad.lineEdit1->displayText();
    QCOMPARE(shown.size(), 4);
    for (const QChar digit : QStringLiteral("4711"))
        QVERIFY2(!shown.contains(digit), qPrintable(shown));

    pad.clearEntry();
    QCOMPARE(pad.value(), QString());
}

void TestKeypads::numEntryModes_data()
{
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QLineEdit::EchoMode>("echo");
    QTest::addColumn<QSize>("picture");
    // Modes 0, 1 and 2 give waiter, table and invoice; any other value, such as 7 or -1, gets the
    // invoice look. Only table uses a 68x68 picture. The last mode applied wins, so waiter after
    // table brings back the password echo.
    QTest::newRow("waiter") << QList<int>{0} << "Waiter Code" << QLineEdit::Password << QSize(64, 64);
    QTest::newRow("table") << QList<int>{1} << "Table No." << QLineEdit::Normal << QSize(68, 68);
    QTest::newRow("invoice") << QList<int>{2} << "Invoice No." << QLineEdit::Normal << QSize(64, 64);
    QTest::newRow("seven") << QList<int>{7} << "Invoice No." << QLineEdit::Normal << QSize(64, 64);
    QTest::newRow("negative") << QList<int>{-1} << "Invoice No." << QLineEdit::Normal << QSize(64, 64);
    QTest::newRow("waiter twice") << QList<int>{0, 0} << "Waiter Code" << QLineEdit::Password
                                  << QSize(64, 64);
    QTest::newRow("waiter then invoice")
        << QList<int>{0, 2} << "Invoice No." << QLineEdit::Normal << QSize(64, 64);
    QTest::newRow("table then waiter")
        << QList<int>{1, 0} << "Waiter Code" << QLineEdit::Password << QSize(64, 64);
}

void TestKeypads::numEntryModes()
{
    QFETCH(QList<int>, modes);
    QFETCH(QString, caption);
    QFETCH(QLineEdit::EchoMode, echo);
    QFETCH(QSize, picture);
    NumEntry pad;
    pad.show();
    // Digits are typed before any mode change, so the expected "38" shows that setMode() keeps the
    // entry in every sequence.
    press(&pad, QStringLiteral("38"));
    for (int mode : modes)
        pad.setMode(mode);
    QCOMPARE(pad.textLabel1->text(), caption);
    QCOMPARE(pad.lineEdit1->echoMode(), echo);
    QCOMPARE(pad.logoLable->pixmap().size(), picture);
    QCOMPARE(pad.value(), QStringLiteral("38"));
}

void TestKeypads::numEntryDigitGoesToTheEnd()
{
    NumEntry pad;
    pad.setMode(1);
    pad.show();
    press(&pad, QStringLiteral("12"));
    // The cursor is put between 1 and 2, yet the clicked 3 is still appended, giving 123 rather
    // than 132.
    pad.lineEdit1->setCursorPosition(1);
    press(&pad, QStringLiteral("3"));
    QCOMPARE(pad.value(), QStringLiteral("123"));
}

// Away from the line edit a digit key presses its button.
void TestKeypads::numEntryDigitKeysOutsideTheField()
{
    NumEntry pad;
    pad.show();
    // The window must be exposed before focus and key events take effect.
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    pad.pushButton12->setFocus();
    // Key_7 goes to the CLR button, not to the field; QTRY_COMPARE polls until the value becomes
    // "7" instead of checking once.
    QTest::keyClick(pad.pushButton12, Qt::Key_7);
    QTRY_COMPARE(pad.value(), QStringLiteral("7"));
}

// How the dialog is closed does not cost what was typed.
void TestKeypads::numEntryResults_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("closeKey");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("value");
    // closeKey 0 means clicking pushButton11, and other values are key codes sent to the line
    // edit. Escape rejects but still reports 45, and letters typed on the keyboard are not
    // filtered, so 12a passes.
    QTest::newRow("OK button") << "45" << 0 << int(QDialog::Accepted) << "45";
    QTest::newRow("Return key") << "45" << int(Qt::Key_Return) << int(QDialog::Accepted) << "45";
    QTest::newRow("Escape keeps the digits") << "45" << int(Qt::Key_Escape) << int(QDialog::Rejected) << "45";
    QTest::newRow("typed letters pass") << "12a" << int(Qt::Key_Return) << int(QDialog::Accepted) << "12a";
    QTest::newRow("nothing typed") << "" << int(Qt::Key_Escape) << int(QDialog::Rejected) << "";
}

void TestKeypads::numEntryResults()
{
    QFETCH(QString, typed);
    QFETCH(int, closeKey);
    QFETCH(int, result);
    QFETCH(QString, value);
    NumEntry pad;
    pad.clearEntry();
    pad.setMode(0);
    // The lambda captures the fetched row values by reference; it runs inside exec() while they
    // are still in scope.
    QTimer::singleShot(0, &pad, [&] {
        auto* dialog = qobject_cast<NumEntry*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->lineEdit1->setFocus();
        // Typing goes to the line edit directly, bypassing the keypad buttons.
        QTest::keyClicks(dialog->lineEdit1, typed);
        if (closeKey == 0)
            QTest::mouseClick(dialog->pushButton11, Qt::LeftButton);
        else
            QTest::keyClick(dialog->lineEdit1, Qt::Key(closeKey));
    });
    QCOMPARE(pad.exec(), result);
    QCOMPARE(pad.value(), value);
}

void TestKeypads::padEntryCollectsAmount_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");
    // One decimal point is allowed per entry since the last clear: later points are dropped,
    // digits after it are not limited, and CLR allows a new point. For example, "1.C2.5" gives
    // "2.5". Under de_DE the point button writes a comma.
    QTest::newRow("amount") << "en_US"
                            << "12.50"
                            << "12.50";
    QTest::newRow("lone point") << "en_US"
                                << "."
                                << ".";
    QTest::newRow("no leading zero") << "en_US"
                                     << ".5"
                                     << ".5";
    QTest::newRow("second point ignored") << "en_US"
                                          << "1..2"
                                          << "1.2";
    QTest::newRow("point after decimals ignored") << "en_US"
                                                  << "12.5."
                                                  << "12.5";
    QTest::newRow("decimals not limited") << "en_US"
                                          << "1.234"
                                          << "1.234";
    QTest::newRow("clear") << "en_US"
                           << "12.5C"
                           << "";
    QTest::newRow("clear allows a new point") << "en_US"
                                              << "1.C2.5"
                                              << "2.5";
    QTest::newRow("decimal comma") << "de_DE"
                                   << "12.50"
                                   << "12,50";
    QTest::newRow("decimal comma once") << "de_DE"
                                        << "1..2."
                                        << "1,2";
}

void TestKeypads::padEntryCollectsAmount()
{
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(QString, value);
    // Both locales are set before the pad is built, so the decimal button can show the locale's
    // own point.
    utility->locale = QLocale(locale);
    setTillLocale(utility->locale);
    PadEntry pad;
    pad.setMode(0);
    pad.clearEntry();
    pad.show();
    // The point button's caption must equal the locale's decimal point, such as a comma under
    // de_DE.
    QCOMPARE(pad.pushButton13->text(), QLocale(locale).decimalPoint());
    press(&pad, keys);
    QCOMPARE(pad.value(), value);
    // Parsing both texts with the Utility locale must give the same number, so the entry is
    // readable as an amount.
    QCOMPARE(utility->toDouble(pad.value()), utility->toDouble(value));
    // Puts both locales back to C so later cases start from C.
    utility->locale = QLocale(QLocale::C);
    setTillLocale(utility->locale);
}

void TestKeypads::padEntryModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("picture");
    // Modes 0 to 5 each pick a payment caption; anything else, such as 9 or -1, falls to the tip
    // look, which alone has a 48x49 picture.
    QTest::newRow("cash") << 0 << "Cash Amount" << QSize(48, 48);
    QTest::newRow("card") << 1 << "C/Card Amount" << QSize(48, 48);
    QTest::newRow("cheque") << 2 << "Cheque Amount" << QSize(48, 48);
    QTest::newRow("eft") << 3 << "Eft Amount" << QSize(48, 48);
    QTest::newRow("coupon") << 4 << "Coupon Amount" << QSize(48, 48);
    QTest::newRow("tip") << 5 << "Tip Amount" << QSize(48, 49);
    QTest::newRow("nine") << 9 << "Tip Amount" << QSize(48, 49);
    QTest::newRow("negative") << -1 << "Tip Amount" << QSize(48, 49);
}

void TestKeypads::padEntryModes()
{
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QSize, picture);
    PadEntry pad;
    // A fresh pad has no picture and no caption before setMode().
    QVERIFY(pad.logoLable->pixmap().isNull());
    QVERIFY(pad.textLabel1->text().isEmpty());
    pad.setMode(mode);
    QCOMPARE(pad.textLabel1->text(), caption);
    QCOMPARE(pad.logoLable->pixmap().size(), picture);
}

void TestKeypads::padEntryKeepsEntryAcrossModes()
{
    PadEntry pad;
    QVERIFY(pad.isModal());
    pad.show();
    press(&pad, QStringLiteral("75"));
    // Two mode changes keep the entry 75, unmasked and right-aligned.
    pad.setMode(2);
    pad.setMode(5);
    QCOMPARE(pad.value(), QStringLiteral("75"));
    QCOMPARE(pad.lineEdit1->echoMode(), QLineEdit::Normal);
    QCOMPARE(pad.lineEdit1->displayText(), QStringLiteral("75"));
    QVERIFY(pad.lineEdit1->alignment() & Qt::AlignRight);

    // Escape closes without losing the amount; keyboard points pass as typed.
    QTimer::singleShot(0, &pad, [] {
        auto* dialog = qobject_cast<PadEntry*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTest::keyClicks(dialog->lineEdit1, QStringLiteral(".2.3"));
        QTest::keyClick(dialog->lineEdit1, Qt::Key_Escape);
    });
    QCOMPARE(pad.exec(), int(QDialog::Rejected));
    QCOMPARE(pad.value(), QStringLiteral("75.2.3"));
}

QTEST_MAIN(TestKeypads)
#include "tst_keypads.moc"
