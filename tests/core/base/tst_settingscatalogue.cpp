/*
 * Checks the settings catalogue against a real Settings object kept in a private folder. Each test
 * starts from an emptied store and a new global `settings`, which cleanup deletes and sets back to
 * null. The lookup rows feed find() keys in other letter cases, without the leading slash, or
 * under per-user and numbered families, and compare the entry key it returns. The other tests walk
 * the whole table, read absent keys, then write some keys to see which reads change.
 */
#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsCatalogue.h"
#include "core/base/SettingsKeys.h"

#include "TestEnvironment.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// The catalogue gives every reader of a key the same default: lookups by
// key, by family and without regard to case, defaults that follow the
// install folder or another key, and a table without contradictions.
class TestSettingsCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lookup_data();
    void lookup();
    void tableIsConsistent();
    void absentKeysReadTheirDefault();
    void computedDefaultsFollowTheStore();

private:
    QTemporaryDir m_dir;
};

void TestSettingsCatalogue::initTestCase()
{
    // The folder lives as long as the test object, so every test in the program writes to the same
    // isolated store.
    TestEnvironment::isolateSettings(m_dir.path());
}

void TestSettingsCatalogue::init()
{
    // Clearing before the Settings object is made leaves no stored keys, which the default tests
    // depend on.
    TestEnvironment::clearSettings();
    settings = new Settings;
}

void TestSettingsCatalogue::cleanup()
{
    // The global is set to null so that nothing can reach the freed object before init makes the
    // next one.
    delete settings;
    settings = nullptr;
}

void TestSettingsCatalogue::lookup_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("entry"); // empty: not catalogued
    QTest::newRow("exact") << "/Global/SmtpPort"
                           << "/Global/SmtpPort";
    QTest::newRow("other letter case") << "/global/semper/PORT"
                                       << "/Global/Semper/port";
    QTest::newRow("without the leading slash") << "Global/LogActions"
                                               << "/Global/LogActions";
    // A row whose expected entry ends in a slash is a family: any key under that prefix, here one
    // ending in a user name, maps to the family entry.
    QTest::newRow("per-user key") << "/Personal/VendPage/ANN"
                                  << "/Personal/VendPage/";
    QTest::newRow("user named like another entry") << "/Personal/left/top/"
                                                   << "/Personal/left/";
    QTest::newRow("splitter pane") << "/Personal/split/noone2"
                                   << "/Personal/split/";
    // Digits alone do not make a family: Email7 maps to the Email family, but the slip-code and
    // bank-note keys are catalogued as themselves.
    QTest::newRow("mail history") << "/Global/Email7"
                                  << "/Global/Email";
    QTest::newRow("slip code of one width") << "/Slip40Codes/KICK"
                                            << "/Slip40Codes/KICK";
    QTest::newRow("bank note") << "/Global/BankNote6Value"
                               << "/Global/BankNote6Value";
    // A key catalogued under other printer roles is still not found for this role, so the entry
    // column is empty.
    QTest::newRow("no preview for the mail role") << "/MailPrinter/Preview" << QString();
    QTest::newRow("unknown") << "/Global/NoSuchKey" << QString();
}

void TestSettingsCatalogue::lookup()
{
    QFETCH(QString, key);
    QFETCH(QString, entry);
    const SettingsCatalogue::Entry* found = SettingsCatalogue::find(key);
    // A null result becomes the empty string, so the uncatalogued rows compare equal to their
    // empty entry column.
    QCOMPARE(found ? found->key : QString(), entry);
}

void TestSettingsCatalogue::tableIsConsistent()
{
    QSet<QString> seen;
    for (const SettingsCatalogue::Entry& entry : SettingsCatalogue::entries()) {
        // Keys are folded so that two entries differing only in letter case count as duplicates,
        // since find() ignores case.
        const QString folded = entry.key.toCaseFolded();
        QVERIFY2(!seen.contains(folded), qPrintable(entry.key + QStringLiteral(" is catalogued twice")));
        seen.insert(folded);
        // The pointer comparison shows that find() on an entry's own key reaches that very entry
        // and not an earlier entry or a family prefix.
        QVERIFY2(SettingsCatalogue::find(entry.key) == &entry, qPrintable(entry.key));

        const QVariant fallback = entry.defaultValue();
        // If `entry.type` holds none of the four cases, the expected type stays QString.
        QMetaType::Type expected = QMetaType::QString;
        switch (entry.type) {
        case SettingsCatalogue::Type::Text:
            expected = QMetaType::QString;
            break;
        case SettingsCatalogue::Type::Integer:
            expected = QMetaType::Int;
            break;
        case SettingsCatalogue::Type::YesNo:
            expected = QMetaType::Bool;
            break;
        case SettingsCatalogue::Type::Decimal:
            expected = QMetaType::Double;
            break;
        }
        QVERIFY2(fallback.typeId() == expected,
                 qPrintable(entry.key + QStringLiteral(": default of another type")));
        // qstrlen gives 0 for a null pointer, so a missing or empty writers or readers string
        // fails alike.
        QVERIFY2(qstrlen(entry.writers) > 0 && qstrlen(entry.readers) > 0, qPrintable(entry.key));
    }
}

void TestSettingsCatalogue::absentKeysReadTheirDefault()
{
    // The store is empty here, so every read below comes from the catalogue; personal() builds the
    // per-user key for user ANN.
    QCOMPARE(settings->number(SettingsKeys::SmtpPort), 25);
    QCOMPARE(settings->flag(SettingsKeys::PrintReceipt), true);
    QCOMPARE(settings->decimal(QStringLiteral("/InvoicePrinter/Margin")), 0.6);
    QCOMPARE(settings->text(SettingsKeys::personal(SettingsKeys::GUIStyle, QStringLiteral("ANN"))),
             QStringLiteral("Default"));
    // No mode and no preview stored print pages without preview: the
    // defaults say so in the values the preferences store.
    QCOMPARE(settings->text(QStringLiteral("/KitchenPrinter/Mode")), QStringLiteral("page"));
    QCOMPARE(settings->text(QStringLiteral("/KitchenPrinter/Preview")), QStringLiteral("OFF"));
    QCOMPARE(settings->text(QStringLiteral("/SlipCodes/BOLD")), QStringLiteral("27,69"));
    QCOMPARE(settings->text(QStringLiteral("/Slip40Codes/BOLD")), QStringLiteral("27,71,33"));

    // An absent text reads as the empty text; a stored one as itself, even
    // when it is empty.
    QVERIFY(!settings->text(SettingsKeys::SmtpServer).isNull());
    // An empty string that is actually stored wins over the catalogue default, which defaultText()
    // still reports.
    settings->writeEntry(SettingsKeys::SemperHost, QString());
    QCOMPARE(settings->text(SettingsKeys::SemperHost), QString());
    QCOMPARE(SettingsCatalogue::defaultText(SettingsKeys::SemperHost), QStringLiteral("127.0.0.1"));
    settings->writeEntry(SettingsKeys::SmtpPort, 2525);
    // The stored value is read back through a key in other letters, so the store's lookups ignore
    // case too.
    QCOMPARE(settings->number(QStringLiteral("/GLOBAL/smtpport")), 2525);
}

void TestSettingsCatalogue::computedDefaultsFollowTheStore()
{
    // The logo and backup defaults are built from InstallDir, so writing it changes both reads.
    settings->writeEntry(SettingsKeys::InstallDir, QStringLiteral("/opt/shop"));
    QCOMPARE(settings->text(SettingsKeys::PrintLogo), QStringLiteral("/opt/shop/vadezevuv.png"));
    QCOMPARE(settings->text(SettingsKeys::BackupCmd), QStringLiteral("/opt/shop/backup"));

    // The terminal default follows the stored version flag, gaining a trailing comma once it is
    // true; a stored value replaces the computed one.
    QCOMPARE(settings->text(SettingsKeys::SemperTerm), QStringLiteral("0101"));
    settings->writeEntry(SettingsKeys::SemperNewVersion, true);
    QCOMPARE(settings->text(SettingsKeys::SemperTerm), QStringLiteral("0101,"));
    settings->writeEntry(SettingsKeys::SemperTerm, QStringLiteral("0202,"));
    QCOMPARE(settings->text(SettingsKeys::SemperTerm), QStringLiteral("0202,"));
}

QTEST_GUILESS_MAIN(TestSettingsCatalogue)
#include "tst_settingscatalogue.moc"
