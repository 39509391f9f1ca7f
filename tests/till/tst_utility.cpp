/*
 * Checks Utility's helpers that need no database, and the Settings store, against known inputs and
 * outputs. init() clears the store and builds fresh global settings and utility objects, and
 * cleanup() deletes them, so each test starts with fresh palettes, driver setting and modes. The
 * settings tests also write the native or INI file directly with QSettings. They read it back
 * through Settings, InstallSettings or a second Settings object, showing that all sides agree on
 * key case, lists and restored values. Tests that change the locale put QLocale's default back
 * themselves.
 */
#include "InstallSettings.h"
#include "TillFixture.h"
#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "till/Utility.h"

#include <QApplication>
#include <QBuffer>
#include <QDomDocument>
#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QtTest>

// The Utility services that need no database: quoting, numbers, money,
// pole lines, picture text; and the settings store and number helpers.
class TestUtility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settingsKeysIgnoreCase();
    void settingsReadsFallBackToDefault();
    void settingsFileIsPrivate();
    void settingsPutBackAsTheyWere();
    void settingsAgreeWithInstaller_data();
    void settingsAgreeWithInstaller();

    void buttonPalettes_data();
    void buttonPalettes();

    void driverNames_data();
    void driverNames();

    void sqlQuote_data();
    void sqlQuote();
    void xmlQuote_data();
    void xmlQuote();

    void localeNumbers_data();
    void localeNumbers();
    void badNumberReadsZero();
    void sqlNumbers_data();
    void sqlNumbers();
    void markupText();

    void taxAmount_data();
    void taxAmount();
    void cashRounding_data();
    void cashRounding();
    void documentModesDoNotNest();
    void waiterFallsBackToUser();

    void pictureTextRoundTrip();
    void pictureTextReadsEitherEscape();
    void pictureScaledToButton();
    void captionPictureWhenNoPicture();

private:
    // sqlQuote() depends on the stored driver name, so each row sets it before quoting.
    void setDriver(const QString& name) { settings->writeEntry(QStringLiteral("/Global/DBDriver"), name); }
};

void TestUtility::initTestCase()
{
    TillFixture::isolateSettingsOnce();
}

void TestUtility::init()
{
    TestEnvironment::clearSettings();
    settings = new Settings;
    // Set before Utility is built, so every test starts with a logo path that names no file.
    settings->writeEntry(QStringLiteral("/Global/PrintLogo"), QStringLiteral("/nonexistent.png"));
    utility = new Utility;
}

void TestUtility::cleanup()
{
    // utility is deleted before settings, the reverse of the order they were made in.
    delete utility;
    utility = nullptr;
    delete settings;
    settings = nullptr;
}

void TestUtility::settingsKeysIgnoreCase()
{
    // A key written in one case is read in another. A second write in a different case replaces
    // the value instead of adding a key.
    settings->writeEntry(QStringLiteral("/Global/Semper/Port"), 4321);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Global/Semper/port"), 0), 4321);
    settings->writeEntry(QStringLiteral("/global/semper/PORT"), 99);
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Global/Semper/Port"), 0), 99);
    settings->sync();

    // One entry in the file, and keys written by another program (the
    // installer writes "Global/DBDriver" without the slash) are found too.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkora"),
                  QStringLiteral("Brovanel"));
    // Counts keys that match case-insensitively; two spellings stored side by side would give 2.
    int ports = 0;
    for (const QString& key : raw.allKeys())
        ports += key.compare(QStringLiteral("Global/Semper/Port"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    QCOMPARE(ports, 1);
    // Written without the leading slash and in another case, then read by a new Settings object;
    // its QMYSQL3 default must not win.
    raw.setValue(QStringLiteral("Global/DBDRIVER"), QStringLiteral("QPSQL7"));
    raw.sync();
    Settings fresh;
    QCOMPARE(fresh.readEntry(QStringLiteral("/Global/DBDriver"), QStringLiteral("QMYSQL3")),
             QStringLiteral("QPSQL7"));
}

void TestUtility::settingsReadsFallBackToDefault()
{
    // A missing key gives the default, or a null string when no default is passed.
    QCOMPARE(settings->readEntry(QStringLiteral("/Nope/Text"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
    QVERIFY(settings->readEntry(QStringLiteral("/Nope/Text")).isNull());
    // A written empty string counts as present: it reads back empty, not null, and not as the
    // default.
    settings->writeEntry(QStringLiteral("/Some/Empty"), QString());
    QVERIFY(!settings->readEntry(QStringLiteral("/Some/Empty"), QStringLiteral("dflt")).isNull());
    QCOMPARE(settings->readEntry(QStringLiteral("/Some/Empty"), QStringLiteral("dflt")), QString());

    // Text that is not a number gives the default for number, bool and double reads alike: 7, true
    // and 2.5.
    settings->writeEntry(QStringLiteral("/Some/Number"), QStringLiteral("abc"));
    QCOMPARE(settings->readNumEntry(QStringLiteral("/Some/Number"), 7), 7);
    QCOMPARE(settings->readBoolEntry(QStringLiteral("/Some/Number"), true), true);
    QCOMPARE(settings->readDoubleEntry(QStringLiteral("/Some/Number"), 2.5), 2.5);

    settings->writeEntry(QStringLiteral("/Some/Rate"), 0.145);
    settings->writeEntry(QStringLiteral("/Some/Flag"), true);
    QCOMPARE(settings->readDoubleEntry(QStringLiteral("/Some/Rate"), 0.0), 0.145);
    QCOMPARE(settings->readBoolEntry(QStringLiteral("/Some/Flag"), false), true);
    QVERIFY(!settings->hasEntry(QStringLiteral("/Nope/Text")));

    // Comma lists written by hand come back as the text they were.
    {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkora"),
                      QStringLiteral("Brovanel"));
        // A QStringList stored by QSettings reads back through Settings as '27,64', and is found
        // under the upper-case key too. The inner scope ends raw before the read.
        raw.setValue(QStringLiteral("SlipCodes/Init"),
                     QStringList{QStringLiteral("27"), QStringLiteral("64")});
    }
    Settings fresh;
    QCOMPARE(fresh.readEntry(QStringLiteral("/SlipCodes/INIT")), QStringLiteral("27,64"));
}

void TestUtility::settingsFileIsPrivate()
{
    settings->writeEntry(QStringLiteral("/Global/DBPassword"), QStringLiteral("secret"));
    settings->sync();
    const QFileInfo file(settings->fileName());
    QVERIFY(file.exists());
    // No group or other read or write bit may be set on the file that holds the password.
    QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

// A save that failed half-way puts the store back: a value written again,
// a key written in another spelling (which took the first one's place) and
// a key added.
void TestUtility::settingsPutBackAsTheyWere()
{
    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), QStringLiteral("mail.old"));
    {
        // A lower-case key written straight into the INI file. The scope flushes it, so the new
        // Settings object loads both entries before the snapshot is taken.
        QSettings raw(settings->fileName(), QSettings::IniFormat);
        raw.setValue(QStringLiteral("global/fromemail"), QStringLiteral("till@old"));
    }
    delete settings;
    settings = new Settings;
    const Settings::Snapshot before = settings->snapshot();

    settings->writeEntry(QStringLiteral("/Global/SmtpServer"), QStringLiteral("mail.new"));
    // A second spelling of the key the file holds in lower case; writing it replaces that entry.
    settings->writeEntry(QStringLiteral("/Global/FromEmail"), QStringLiteral("till@new"));
    settings->writeEntry(QStringLiteral("/Global/BackupCmd"), QStringLiteral("tar"));
    settings->restore(before);

    // After restore() the snapshot matches, the old values read back and the added key is gone. On
    // disk the lower-case spelling returns and the new spelling is absent.
    QCOMPARE(settings->snapshot(), before);
    QCOMPARE(settings->readEntry(QStringLiteral("/Global/SmtpServer")), QStringLiteral("mail.old"));
    QCOMPARE(settings->readEntry(QStringLiteral("/GLOBAL/FROMEMAIL")), QStringLiteral("till@old"));
    QVERIFY(!settings->hasEntry(QStringLiteral("/Global/BackupCmd")));
    settings->sync();
    const QSettings raw(settings->fileName(), QSettings::IniFormat);
    QCOMPARE(raw.value(QStringLiteral("global/fromemail")).toString(), QStringLiteral("till@old"));
    QVERIFY(!raw.contains(QStringLiteral("Global/FromEmail")));
}

void TestUtility::settingsAgreeWithInstaller_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("password");
    // In either order, the section and key spelled exactly '[Global]' and 'DBPassword' win over
    // the lower-case pair. A comma stays part of the value instead of splitting it into a list.
    QTest::newRow("two spellings") << QByteArray("[global]\ndbpassword=one\n[Global]\nDBPassword=two\n")
                                   << "two";
    QTest::newRow("other order") << QByteArray("[Global]\nDBPassword=two\n[global]\ndbpassword=one\n")
                                 << "two";
    QTest::newRow("comma") << QByteArray("[Global]\nDBPassword=se,cret\n") << "se,cret";
}

// The installer and the till read a hand-edited file alike, and a write
// by either leaves one entry that both read.
void TestUtility::settingsAgreeWithInstaller()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, password);
    // The global Settings object is dropped so it cannot write its own state over the hand-made
    // file. It is rebuilt at the end for cleanup().
    delete settings;
    settings = nullptr;
    // The installer and the till must use the same file.
    QCOMPARE(QFileInfo(InstallSettings::filePath()).absoluteFilePath(),
             QFileInfo(Settings().fileName()).absoluteFilePath());
    {
        QFile raw(InstallSettings::filePath());
        // Truncate replaces the whole file with the row's bytes.
        QVERIFY(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
        raw.write(file);
    }
    {
        Settings till;
        QCOMPARE(till.readEntry(QStringLiteral("/Global/DBPassword"), QStringLiteral("none")), password);
        QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBPassword"), QStringLiteral("none")),
                 password);
        // Written in upper case with a comma, inside the scope so the installer can read it once
        // the scope ends.
        till.writeEntry(QStringLiteral("/GLOBAL/DBPASSWORD"), QStringLiteral("th,ree"));
    }
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBPassword"), QStringLiteral("none")),
             QStringLiteral("th,ree"));
    const QSettings raw(InstallSettings::filePath(), QSettings::IniFormat);
    int entries = 0;
    for (const QString& key : raw.allKeys())
        entries += key.compare(QStringLiteral("Global/DBPassword"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    // Exactly one entry remains, however many spellings the file held before.
    QCOMPARE(entries, 1);
    settings = new Settings;
}

void TestUtility::buttonPalettes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QColor>("redText");
    QTest::addColumn<QColor>("yellowFace");
    QTest::addColumn<QColor>("paleGreenText");
    const QColor appText; // invalid: the application's own colour
    const QColor appFace;
    QTest::newRow("plain") << 0 << appText << appFace << appText;
    QTest::newRow("coloured text") << 1 << QColor(255, 0, 0) << appFace << QColor(0, 192, 0);
    QTest::newRow("coloured faces") << 2 << QColor(255, 255, 192) << QColor(255, 255, 0) << appText;
    // Modes other than 1 and 2 give the application's colours, just as mode 0 does.
    QTest::newRow("unknown mode") << 3 << appText << appFace << appText;
}

void TestUtility::buttonPalettes()
{
    QFETCH(int, mode);
    QFETCH(QColor, redText);
    QFETCH(QColor, yellowFace);
    QFETCH(QColor, paleGreenText);
    settings->writeEntry(QStringLiteral("/Global/ButtonColourMode"), mode);
    // Built after the mode is written, so the new object picks it up.
    const Utility made;
    const QPalette app = QApplication::palette();
    // All three colour groups are checked, each against the application palette's colour for that
    // group and role whenever the row's colour is invalid.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const auto expect = [&](const QColor& c, QPalette::ColorRole role) {
            return c.isValid() ? c : app.color(group, role);
        };
        QCOMPARE(made.redPalette.color(group, QPalette::ButtonText), expect(redText, QPalette::ButtonText));
        QCOMPARE(made.yellowPalette.color(group, QPalette::Button), expect(yellowFace, QPalette::Button));
        QCOMPARE(made.paleGreenPalette.color(group, QPalette::ButtonText),
                 expect(paleGreenText, QPalette::ButtonText));
    }
}

void TestUtility::driverNames_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("qtDriver");
    QTest::addColumn<int>("kind");
    // Trailing version digits are dropped for the Qt driver name, and QSQLITE3 becomes QSQLITE;
    // QTDS7 maps to no driver. Anything that is not MySQL or SQLite, ODBC and TDS included, gets
    // the PostgreSQL dialect.
    QTest::newRow("mysql") << "QMYSQL3"
                           << "QMYSQL" << int(SqlDialect::MySql);
    QTest::newRow("sqlite") << "QSQLITE"
                            << "QSQLITE" << int(SqlDialect::Sqlite);
    QTest::newRow("sqlite3") << "QSQLITE3"
                             << "QSQLITE" << int(SqlDialect::Sqlite);
    QTest::newRow("pgsql") << "QPSQL7"
                           << "QPSQL" << int(SqlDialect::PostgreSql);
    QTest::newRow("odbc") << "QODBC3"
                          << "QODBC" << int(SqlDialect::PostgreSql);
    QTest::newRow("tds has no driver") << "QTDS7"
                                       << "" << int(SqlDialect::PostgreSql);
}

void TestUtility::driverNames()
{
    QFETCH(QString, stored);
    QFETCH(QString, qtDriver);
    QFETCH(int, kind);
    QCOMPARE(SqlDialect::qtDriverName(stored), qtDriver);
    QCOMPARE(int(SqlDialect::fromDriverName(stored).kind()), kind);
}

void TestUtility::sqlQuote_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("expected");
    // Apostrophes are doubled for every driver, and upper upper-cases the whole text. Line feeds
    // become backslash-n only for SQLite.
    QTest::newRow("apostrophe") << "QPSQL7"
                                << "O'Brien" << false << "O''Brien";
    QTest::newRow("apostrophe upper") << "QPSQL7"
                                      << "O'Brien" << true << "O''BRIEN";
    QTest::newRow("line feed sqlite3") << "QSQLITE3"
                                       << "a\nb" << false << "a\\nb";
    QTest::newRow("line feed sqlite") << "QSQLITE"
                                      << "a\nb" << false << "a\\nb";
    QTest::newRow("line feed mysql") << "QMYSQL3"
                                     << "a\nb" << false << "a\nb";
    // A backslash stays single for PostgreSQL and SQLite. For MySQL the next row turns a,
    // backslash, apostrophe, b into a, two backslashes, two apostrophes, b.
    QTest::newRow("backslash pgsql") << "QPSQL7"
                                     << "a\\b" << false << "a\\b";
    QTest::newRow("backslash sqlite") << "QSQLITE"
                                      << "a\\b" << false << "a\\b";
    // MySQL reads a backslash in a literal as an escape: it must be doubled.
    QTest::newRow("backslash mysql") << "QMYSQL3"
                                     << "a\\'b" << false << "a\\\\''b";
    // Nothing is trimmed: leading and trailing spaces and carriage returns survive.
    QTest::newRow("untrimmed") << "QPSQL7"
                               << " x\r " << false << " x\r ";
}

void TestUtility::sqlQuote()
{
    QFETCH(QString, driver);
    QFETCH(QString, text);
    QFETCH(bool, upper);
    QFETCH(QString, expected);
    setDriver(driver);
    QCOMPARE(utility->sqlQuote(text, upper), expected);
}

void TestUtility::xmlQuote_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("expected");
    // &, <, > and both quotes are written as entities, and the ampersand of an existing entity is
    // escaped again.
    QTest::newRow("entities") << "Fish & Chips <large>" << false << "Fish &amp; Chips &lt;large&gt;";
    QTest::newRow("entities upper") << "Fish & Chips <large>" << true << "FISH &amp; CHIPS &lt;LARGE&gt;";
    QTest::newRow("quotes") << "Joe's \"best\"" << false << "Joe&apos;s &quot;best&quot;";
    QTest::newRow("entity not recognised") << "&amp;" << false << "&amp;amp;";
    // Line feeds become backslash-n. Other white space (tabs, form feeds, runs of spaces)
    // collapses to one space and the ends are trimmed, so blanks alone give an empty string.
    QTest::newRow("line feed") << "a\nb" << false << "a\\nb";
    QTest::newRow("white space") << "  two   words  " << false << "two words";
    QTest::newRow("tab") << "a\tb" << false << "a b";
    QTest::newRow("only blanks") << "   " << false << "";
    // Scanners send control characters; XML 1.0 cannot hold them.
    QTest::newRow("scanner codes") << QString::fromLatin1("\x02"
                                                          "6001\x1d"
                                                          "234\x03")
                                   << false << "6001234";
    // NUL, U+FFFE and a lone surrogate are dropped, while ordinary non-ASCII letters are kept.
    QTest::newRow("nul") << QString(QChar(0)) + QStringLiteral("x") << false << "x";
    QTest::newRow("form feed is white space") << "a\fb" << false << "a b";
    QTest::newRow("non-character") << QString(QChar(0xFFFE)) + QStringLiteral("é€") << false << "é€";
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("z") << false << "z";
}

void TestUtility::xmlQuote()
{
    QFETCH(QString, text);
    QFETCH(bool, upper);
    QFETCH(QString, expected);
    const QString quoted = utility->xmlQuote(text, upper);
    QCOMPARE(quoted, expected);

    QDomDocument doc;
    // The result must parse inside both a double-quoted and a single-quoted attribute.
    const QString xml = QStringLiteral("<velkora><head a=\"%1\" b='%1'/></velkora>").arg(quoted);
    QVERIFY2(bool(doc.setContent(xml)), qPrintable(xml));
}

void TestUtility::localeNumbers_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("point") << "en_US" << 12.5 << 2 << "12.50";
    QTest::newRow("comma") << "de_DE" << 12.5 << 2 << "12,50";
    QTest::newRow("grouping") << "en_US" << 1234567.891 << 2 << "1,234,567.89";
    QTest::newRow("negative") << "en_US" << -0.5 << 1 << "-0.5";
    QTest::newRow("no decimals") << "de_DE" << 3.0 << 0 << "3";
}

void TestUtility::localeNumbers()
{
    QFETCH(QString, localeName);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    // setLocale() changes QLocale's default, as the name check below shows, so the old default is
    // put back at the end.
    const QLocale before;
    utility->setLocale(localeName);
    QCOMPARE(utility->formatNumber(value, decimals), text);
    bool ok = false;
    // Reading the text back gives the value rounded to the given decimals: 1234567.891 at 2 places
    // reads 1234567.89.
    QCOMPARE(utility->toDouble(text, &ok),
             std::round(value * std::pow(10, decimals)) / std::pow(10, decimals));
    QVERIFY(ok);
    QCOMPARE(QLocale().name(), localeName);
    QLocale::setDefault(before);
}

void TestUtility::badNumberReadsZero()
{
    bool ok = true;
    // Trailing junk makes the whole read fail: it gives 0 with ok false, not 12.
    QCOMPARE(utility->toDouble(QStringLiteral("12a"), &ok), 0.0);
    QVERIFY(!ok);
    // An empty string reads 0, and the ok pointer may be left out.
    QCOMPARE(utility->toDouble(QString()), 0.0);
}

void TestUtility::sqlNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // Fixed-point with no grouping and a decimal point, even under de_DE. -0.001 at 2 places gives
    // '0.00' with no minus sign.
    QTest::newRow("money") << 1234567.5 << 2 << "1234567.50";
    QTest::newRow("rate") << 0.14 << 4 << "0.1400";
    QTest::newRow("quantity") << 2.5 << 3 << "2.500";
    QTest::newRow("no negative zero") << -0.001 << 2 << "0.00";
    QTest::newRow("negative money") << -10.05 << 2 << "-10.05";
}

void TestUtility::sqlNumbers()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    // Written in the C locale whatever the user's locale is.
    const QLocale before;
    utility->setLocale(QStringLiteral("de_DE"));
    QCOMPARE(SqlNumber::fixed(value, decimals), text);
    QLocale::setDefault(before);
    QCOMPARE(SqlNumber::toDouble(QVariant(text)), text.toDouble());
}

void TestUtility::markupText()
{
    utility->markups[0] = 1.5;
    utility->markups[1] = 2;
    utility->markups[2] = 1.23456789;
    // Markups print with a point under de_DE, drop trailing zeros and keep six significant digits:
    // 1.23456789 gives 1.23457.
    utility->setLocale(QStringLiteral("de_DE"));
    QCOMPARE(utility->markupText(0), QStringLiteral("1.5"));
    QCOMPARE(utility->markupText(1), QStringLiteral("2"));
    QCOMPARE(utility->markupText(2), QStringLiteral("1.23457"));
    // Resets to the C locale, not to whatever locale was set before the test.
    QLocale::setDefault(QLocale::c());
}

void TestUtility::taxAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("rate2");
    QTest::addColumn<double>("tax");
    QTest::addColumn<double>("exclusive");
    // The rows expect taxAmount to be amount × rate to the cent, with halves rounded away from
    // zero: 11.40 × 0.14 = 1.596 gives 1.60, and -10.05 × 0.5 = -5.025 gives -5.03.
    // exclusiveAmount divides by 1 + rate + rate2: 11.40 / 1.14 = 10.00, 10.00 / 1.14 = 8.7719
    // gives 8.77, and 23 / 1.15 = 20.00.
    QTest::newRow("14% inclusive") << 11.40 << 0.14 << 0.0 << 1.60 << 10.00;
    QTest::newRow("plain tax") << 10.00 << 0.14 << 0.0 << 1.40 << 8.77;
    QTest::newRow("half away from zero") << -10.05 << 0.5 << 0.0 << -5.03 << -6.70;
    QTest::newRow("zero") << 0.0 << 0.14 << 0.0 << 0.0 << 0.0;
    QTest::newRow("two taxes") << 23.0 << 0.10 << 0.05 << 2.30 << 20.00;
    QTest::newRow("refund line") << -11.40 << 0.14 << 0.0 << -1.60 << -10.00;
}

void TestUtility::taxAmount()
{
    QFETCH(double, amount);
    QFETCH(double, rate);
    QFETCH(double, rate2);
    QFETCH(double, tax);
    QFETCH(double, exclusive);
    QCOMPARE(utility->taxAmount(amount, rate), tax);
    QCOMPARE(utility->exclusiveAmount(amount, rate, rate2), exclusive);
}

void TestUtility::cashRounding_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rounded");
    QTest::addColumn<double>("part");
    // The amount is first rounded to the cent and left there. The return is how far it lies above
    // the multiple of unit cents below it: 12.37 with unit 5 leaves 0.02 over 12.35. 12.374999
    // becomes 12.37 first, so it gives 0.02, not the 0.03 that 12.375 gives.
    QTest::newRow("bill to 5c") << 0 << 5 << 12.37 << 12.37 << 0.02;
    QTest::newRow("cents first") << 0 << 5 << 12.374999 << 12.37 << 0.02;
    QTest::newRow("half cent up") << 0 << 5 << 12.375 << 12.38 << 0.03;
    QTest::newRow("negative bill") << 0 << 5 << -12.37 << -12.37 << -0.02;
    QTest::newRow("exact multiple") << 0 << 5 << 12.35 << 12.35 << 0.0;
    // Unit 0 only rounds to the cent and returns 0.
    QTest::newRow("no unit") << 0 << 0 << 12.378 << 12.38 << 0.0;
    // In mode 2 a half cent goes downward for either sign: -12.375 becomes -12.38 and 12.375
    // becomes 12.37. Mode 1 with unit 10 leaves 0.09 over 99.90.
    QTest::newRow("refund rounds down") << 2 << 5 << -12.375 << -12.38 << -0.03;
    QTest::newRow("refund positive amount") << 2 << 5 << 12.375 << 12.37 << 0.02;
    QTest::newRow("quote like bill") << 1 << 10 << 99.99 << 99.99 << 0.09;
    QTest::newRow("zero") << 0 << 5 << 0.0 << 0.0 << 0.0;
}

void TestUtility::cashRounding()
{
    QFETCH(int, mode);
    QFETCH(int, unit);
    QFETCH(double, amount);
    QFETCH(double, rounded);
    QFETCH(double, part);
    utility->documentMode = mode;
    utility->roundingUnit = unit;
    const double result = utility->cashRounding(&amount);
    QCOMPARE(amount, rounded);
    // The unit check that follows is guarded so that unit 0 never becomes a modulus: (12.37 -
    // 0.02) × 100 = 1235, and 1235 % 5 = 0.
    QCOMPARE(result, part);
    // What is left is a whole multiple of the unit.
    if (unit)
        QCOMPARE(qRound64((amount - result) * 100) % unit, 0);
}

void TestUtility::documentModesDoNotNest()
{
    // Each setter replaces the mode instead of adding to it. Order mode gives 3 rather than quote
    // plus order, and turning refund off clears the order mode too, leaving 0.
    utility->setQuoteMode(true);
    QCOMPARE(utility->documentMode, 1);
    utility->setOrderMode(true);
    QCOMPARE(utility->documentMode, 3);
    utility->setRefundMode(false);
    QCOMPARE(utility->documentMode, 0);
}

void TestUtility::waiterFallsBackToUser()
{
    utility->currentUser = QStringLiteral("Mary");
    QCOMPARE(utility->waiter(), QStringLiteral("Mary"));
    // waiter() reports the current user until a waiter is set, and setting an empty name falls
    // back to the user again.
    utility->setWaiter(QStringLiteral("Tom"));
    QCOMPARE(utility->waiter(), QStringLiteral("Tom"));
    utility->setWaiter(QString());
    QCOMPARE(utility->waiter(), QStringLiteral("Mary"));
}

namespace {

// A picture whose PNG bytes hold every byte the escape has to deal with.
QImage noisyPicture()
{
    // Channel values mix x and y and are masked to one byte, and alpha runs from 255 down to 216
    // across the 40 columns.
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qRgba((x * 37 + y * 11) & 0xff, (x * y * 13) & 0xff, (y * 71) & 0xff, 255 - x));
    }
    return image;
}

} // namespace

void TestUtility::pictureTextRoundTrip()
{
    const QImage image = noisyPicture();
    // The text must contain no NUL, line feed, carriage return or quote of either kind, and only
    // 7-bit bytes.
    const QByteArray text = utility->imageToText(image, 32);
    for (const char forbidden : {'\0', '\n', '\r', '\'', '"'})
        QVERIFY(!text.contains(forbidden));
    for (const char c : text)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The unescaped text must equal the PNG of the ARGB32 image saved at quality 80, and decoding
    // it must give back the same pixels.
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG", 80);
    QCOMPARE(Utility::unescapePicture(text.constData(), int(text.size())), png);

    QImage back;
    QVERIFY(back.loadFromData(Utility::unescapePicture(text.constData(), int(text.size()))));
    QCOMPARE(back.convertToFormat(QImage::Format_ARGB32), image);
}

void TestUtility::pictureTextReadsEitherEscape()
{
    // Stored through a string literal the escape has one backslash; stored
    // as written it keeps two. Both read back as the same bytes.
    const QByteArray bytes("\x00\x0a\x0d\x5c\x27\x22\x78\x41\x9f\xff", 10);
    // Each of the first seven input bytes becomes a doubled backslash plus a code from 0 to 6, 'A'
    // is kept as it is, and each byte of 0x80 or above becomes 'x' and two hex digits.
    const QByteArray doubled = Utility::escapePicture(bytes);
    QCOMPARE(doubled, QByteArray("\\\\0\\\\1\\\\2\\\\3\\\\4\\\\5\\\\6Ax9fxff"));
    // Replacing each doubled backslash with a single one gives the other stored form, which must
    // decode to the same bytes.
    QByteArray single = doubled;
    single.replace("\\\\", "\\");
    QCOMPARE(Utility::unescapePicture(doubled.constData(), int(doubled.size())), bytes);
    QCOMPARE(Utility::unescapePicture(single.constData(), int(single.size())), bytes);
    // Unknown code: a backslash byte; a cut-off escape ends the picture.
    QCOMPARE(Utility::unescapePicture("\\9A\\", 4), QByteArray("\\A"));
    // A backslash before 9, a code outside 0 to 6, gives one backslash byte, then 'A' follows, and
    // the trailing lone backslash ends the output. 'x' followed by only one hex digit ends the
    // picture after 'A'.
    QCOMPARE(Utility::unescapePicture("Ax4", 3), QByteArray("A"));
    // Nothing is read beyond the given length.
    QCOMPARE(Utility::unescapePicture("ABCDEF", 2), QByteArray("AB"));
}

void TestUtility::pictureScaledToButton()
{
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::red);
    // A 100 × 50 picture in a 56 × 76 space scales by 56/100 to 56 × 28, keeping its shape. The
    // caption is not used when a picture exists.
    const QByteArray text = utility->imageToText(image, 32);
    const QImage shown = utility->textToImage(text, QStringLiteral("ignored"), 56, 76);
    QCOMPARE(shown.size(), QSize(56, 28));
}

void TestUtility::captionPictureWhenNoPicture()
{
    // With no picture, the caption is drawn onto a transparent image of the full 80 × 60 size. The
    // loop then looks for any pixel that is not fully transparent.
    const QImage caption = utility->textToImage(QByteArray(), QStringLiteral("Soft drinks"), 80, 60);
    QCOMPARE(caption.size(), QSize(80, 60));
    QVERIFY(caption.hasAlphaChannel());
    QCOMPARE(qAlpha(caption.pixel(0, 0)), 0); // background transparent
    bool lettering = false;
    for (int y = 0; y < caption.height() && !lettering; ++y) {
        for (int x = 0; x < caption.width() && !lettering; ++x)
            lettering = qAlpha(caption.pixel(x, y)) != 0;
    }
    QVERIFY(lettering);

    // A caption of two words too wide for one line breaks between them, as
    // if typed on two lines, not inside a word.
    QCOMPARE(utility->textToImage(QByteArray(), QStringLiteral("BURGER MEAL"), 80, 56),
             utility->textToImage(QByteArray(), QStringLiteral("BURGER\nMEAL"), 80, 56));

    // Bytes that are not a picture, with no caption, give a null image, and so does having
    // neither.
    QVERIFY(utility->textToImage(QByteArray("junk"), QString(), 56, 56).isNull());
    QVERIFY(utility->textToImage(QByteArray(), QString(), 56, 56).isNull());
}

QTEST_MAIN(TestUtility)
#include "tst_utility.moc"
