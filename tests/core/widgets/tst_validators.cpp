/*
 * Tests MoneyValidator and LimitValidator directly through validate() and fixup(), and key by key
 * in a QLineEdit. Locale-dependent cases call setTillLocale with the row's locale before building
 * the validator, and cleanup() resets it to C after each test. Settings and Utility globals are
 * built once over a temporary settings home.
 */
#include "TestEnvironment.h"
#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/widgets/LimitValidator.h"
#include "core/widgets/MoneyValidator.h"
#include "till/Utility.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// The validators read the Utility object's locale. The process default
// stays C throughout, so a case that passes proves the user's locale was used.
class TestValidators : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void moneyValidate_data();
    void moneyValidate();
    void moneyFixup_data();
    void moneyFixup();
    void moneyTypedIntoAField_data();
    void moneyTypedIntoAField();
    void limitValidate_data();
    void limitValidate();
    void limitTypedIntoAField();

private:
    // Temporary settings home kept for the whole run.
    QTemporaryDir m_home;
};

void TestValidators::initTestCase()
{
    QVERIFY(m_home.isValid());
    TestEnvironment::isolateSettings(m_home.path());
    QLocale::setDefault(QLocale::c());
    settings = new Settings;
    utility = new Utility;
}

void TestValidators::cleanupTestCase()
{
    delete utility;
    utility = nullptr;
    delete settings;
    settings = nullptr;
}

void TestValidators::cleanup()
{
    // Runs after each test even when it fails, so no row's locale reaches the next test.
    setTillLocale(QLocale::c());
}

void TestValidators::moneyValidate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("pos"); // -1: at the end
    QTest::addColumn<bool>("acceptable");
    const QString en = QStringLiteral("en_US");
    // en rows allow at most two decimals and one point, and commas pass as group separators. A
    // minus is refused even when pasted before digits. A letter or blank at the end is refused,
    // while "1a2", whose letter is inside, passes.
    QTest::newRow("en two decimals") << en << "12.34" << -1 << true;
    QTest::newRow("en three decimals") << en << "12.345" << -1 << false;
    QTest::newRow("en second point") << en << "12.3." << -1 << false;
    QTest::newRow("en comma passes") << en << "1,2" << -1 << true;
    QTest::newRow("en grouped amount") << en << "1,234.56" << -1 << true;
    QTest::newRow("en minus") << en << "-" << -1 << false;
    QTest::newRow("en pasted negative") << en << "-5" << -1 << false;
    QTest::newRow("en letter typed") << en << "12a" << -1 << false;
    QTest::newRow("en only the last character counts") << en << "1a2" << -1 << true;
    // With the cursor at 0, even "-x" passes, and so does an empty text; a cursor past the end of
    // "12" is refused.
    QTest::newRow("en cursor at start") << en << "-x" << 0 << true;
    QTest::newRow("en empty") << en << "" << 0 << true;
    QTest::newRow("en cursor past the end") << en << "12" << 5 << false;
    QTest::newRow("en blank") << en << "1 " << -1 << false;
    const QString de = QStringLiteral("de_DE");
    // de rows swap the roles: a comma for decimals and a point for groups.
    QTest::newRow("de two decimals") << de << "12,34" << -1 << true;
    QTest::newRow("de three decimals") << de << "12,345" << -1 << false;
    QTest::newRow("de grouped amount") << de << "1.234,56" << -1 << true;
    QTest::newRow("de second comma") << de << "1,2," << -1 << false;
    QTest::newRow("de pasted negative") << de << "-5,5" << -1 << false;
    // A locale outside the four classic forms: comma decimals, narrow
    // no-break space groups. A point there is no separator at all.
    const QString fr = QStringLiteral("fr_FR");
    QTest::newRow("fr two decimals") << fr << "12,34" << -1 << true;
    QTest::newRow("fr three decimals") << fr << "12,345" << -1 << false;
    QTest::newRow("fr point refused") << fr << "12." << -1 << false;
    QTest::newRow("fr grouped amount") << fr << QStringLiteral("1\u202f234,5") << -1 << true;
}

void TestValidators::moneyValidate()
{
    QFETCH(QString, locale);
    QFETCH(QString, input);
    QFETCH(int, pos);
    QFETCH(bool, acceptable);
    setTillLocale(QLocale(locale));
    MoneyValidator validator(nullptr, "money");
    QString text = input;
    // -1 becomes the text length, placing the cursor after the last character as typing would.
    int cursor = pos < 0 ? int(input.size()) : pos;
    QCOMPARE(validator.validate(text, cursor), acceptable ? QValidator::Acceptable : QValidator::Invalid);
    // validate() must leave both the text and the cursor untouched for money input.
    QCOMPARE(text, input);
    QCOMPARE(cursor, pos < 0 ? int(input.size()) : pos);
}

void TestValidators::moneyFixup_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("fixed");
    const QString en = QStringLiteral("en_US");
    // fixup() drops the minus, pads any decimals to two, and leaves ungrouped whole numbers as
    // they are. Grouped whole numbers gain decimals, so "1,234" becomes "1,234.00", and unreadable
    // text such as "1.2.3" becomes "0".
    QTest::newRow("en negative") << en << "-7.5"
                                 << "7.50";
    QTest::newRow("en whole number stays") << en << "25"
                                           << "25";
    QTest::newRow("en no exponent") << en << "1234567"
                                    << "1234567";
    QTest::newRow("en big number") << en << "123456789012"
                                   << "123456789012";
    QTest::newRow("en grouped") << en << "1,234.5"
                                << "1,234.50";
    QTest::newRow("en grouped whole") << en << "1,234"
                                      << "1,234.00";
    QTest::newRow("en nonsense") << en << "1.2.3"
                                 << "0";
    const QString de = QStringLiteral("de_DE");
    QTest::newRow("de decimal comma") << de << "12,5"
                                      << "12,50";
    QTest::newRow("de negative") << de << "-7,5"
                                 << "7,50";
    QTest::newRow("de grouped") << de << "1.234,5"
                                << "1.234,50";
    QTest::newRow("de no exponent") << de << "1234567"
                                    << "1234567";
}

void TestValidators::moneyFixup()
{
    QFETCH(QString, locale);
    QFETCH(QString, input);
    QFETCH(QString, fixed);
    setTillLocale(QLocale(locale));
    MoneyValidator validator;
    QString text = input;
    validator.fixup(text);
    QCOMPARE(text, fixed);
    // No result may use scientific notation, even for the twelve-digit value.
    QVERIFY(!text.contains(QLatin1Char('e')));
}

// Typed key by key into a real field: a refused key leaves the text as it was.
void TestValidators::moneyTypedIntoAField_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("en") << "en_US"
                        << "12.3456"
                        << "12.34";
    // Each refused key is dropped and typing goes on. In "-1x5.5.0", the minus, the x and the
    // second point are refused, leaving 1, 5, point, 5, 0, which is "15.50".
    QTest::newRow("en letters and minus dropped") << "en_US"
                                                  << "-1x5.5.0"
                                                  << "15.50";
    QTest::newRow("de") << "de_DE"
                        << "12,3456"
                        << "12,34";
}

void TestValidators::moneyTypedIntoAField()
{
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    setTillLocale(QLocale(locale));
    QLineEdit field;
    // The field is the validator's parent, so Qt deletes the validator with the field.
    field.setValidator(new MoneyValidator(&field, nullptr));
    QTest::keyClicks(&field, keys);
    QCOMPARE(field.text(), text);
}

void TestValidators::limitValidate_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("pos");
    QTest::addColumn<bool>("acceptable");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("cursor");
    // With a limit of 5, text is upper-cased in place, and a sixth character is refused but still
    // returned upper-cased. A blank typed as the first character is refused, emptying the text and
    // moving the cursor to 0. Blanks elsewhere pass, including one left at the start while the
    // cursor is further on.
    QTest::newRow("upper-cased") << "abc" << 3 << true << "ABC" << 3;
    QTest::newRow("exactly the maximum") << "abcde" << 5 << true << "ABCDE" << 5;
    QTest::newRow("one too many") << "abcdef" << 6 << false << "ABCDEF" << 6;
    QTest::newRow("leading blank typed") << " " << 1 << false << "" << 0;
    QTest::newRow("inner blank") << "a b" << 2 << true << "A B" << 2;
    QTest::newRow("blank before text, cursor further on") << " ab" << 2 << true << " AB" << 2;
    QTest::newRow("empty") << "" << 0 << true << "" << 0;
}

void TestValidators::limitValidate()
{
    QFETCH(QString, input);
    QFETCH(int, pos);
    QFETCH(bool, acceptable);
    QFETCH(QString, output);
    QFETCH(int, cursor);
    LimitValidator validator(nullptr, "limit", 5);
    QString text = input;
    int at = pos;
    QCOMPARE(validator.validate(text, at), acceptable ? QValidator::Acceptable : QValidator::Invalid);
    QCOMPARE(text, output);
    QCOMPARE(at, cursor);
}

void TestValidators::limitTypedIntoAField()
{
    QLineEdit field;
    field.setValidator(new LimitValidator(&field, nullptr, 5));
    // The leading blank is dropped, the text is upper-cased, and typing stops at five characters,
    // so " abc def" becomes "ABC D".
    QTest::keyClicks(&field, QStringLiteral(" abc def"));
    QCOMPARE(field.text(), QStringLiteral("ABC D"));

    // Upper-casing follows the user's language.
    setTillLocale(QLocale(QStringLiteral("tr_TR")));
    field.clear();
    QTest::keyClicks(&field, QStringLiteral("iz"));
    QCOMPARE(field.text(), QStringLiteral("\u0130Z"));
}

QTEST_MAIN(TestValidators)
#include "tst_validators.moc"
