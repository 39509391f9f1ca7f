// The preferences dialog as the administrator sees it: the language list
// from the translations built with the program, captions that follow a
// language chosen in it, and every page at 800 x 600 (with
// BROVANEL_SHOT_DIR set, a picture of each is saved there).

#include "TillFixture.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/widgets/ScreenFit.h"
#include "prefs/Prefs.h"
#include "till/Utility.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

class TestPrefsLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void languagesFromTheBuiltFiles();
    void chosenLanguageChangesCaptions();
    void languageStoredOnlyByOk();
    void pagesAt800x600();

private:
    static void choose(QComboBox* box, const QString& text);
    TillFixture m_fixture;
};

void TestPrefsLook::initTestCase()
{
    TillFixture::isolateSettingsOnce();
    setUpTestApplication(); // every window fitted onto the screen of 800x600
}

void TestPrefsLook::init()
{
    TEST_REQUIRE(m_fixture.setUp(QStringLiteral("sqlite")));
    settings->writeEntry(SettingsKeys::InstallDir, qEnvironmentVariable("BROVANEL_STAGE_DIR"));
    utility->currentUser = QStringLiteral("Admin");
}

void TestPrefsLook::cleanup()
{
    if (translator)
        (void)translator->load(QString());
    QCoreApplication::processEvents();
    m_fixture.tearDown();
}

void TestPrefsLook::choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->textActivated(text);
    // The language change goes to the application, which passes it on to
    // every window.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

void TestPrefsLook::languagesFromTheBuiltFiles()
{
    const QDir folder(qEnvironmentVariable("BROVANEL_STAGE_DIR") + QStringLiteral("/i18n/Brovanel"));
    QVERIFY2(folder.exists(QStringLiteral("de.qm")), "the translations are built with the program");
    Prefs prefs;
    QStringList listed;
    for (int i = 0; i < prefs.LangComboBox->count(); ++i)
        listed << prefs.LangComboBox->itemText(i);
    QCOMPARE(listed, (QStringList{QStringLiteral("German"), QStringLiteral("English")}));
    QCOMPARE(prefs.LangComboBox->currentText(), QStringLiteral("English"));
}

void TestPrefsLook::chosenLanguageChangesCaptions()
{
    Prefs prefs;
    QCOMPARE(prefs.TabWidget3->tabText(0), QStringLiteral("&SysInfo"));
    choose(prefs.LangComboBox, QStringLiteral("German"));
    QCOMPARE(prefs.TabWidget3->tabText(0), QStringLiteral("&Betrieb"));
    QCOMPARE(prefs.GroupB12->title(), QStringLiteral("Rechte"));
    QCOMPARE(prefs.TaxMode->itemText(0), QStringLiteral("Exklusiv"));
    choose(prefs.LangComboBox, QStringLiteral("English"));
    QCOMPARE(prefs.TabWidget3->tabText(0), QStringLiteral("&SysInfo"));

    // Another user shown on the personnel page: the running program keeps
    // its language.
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("1234")));
    prefs.reloadData();
    prefs.ListBox1->setCurrentItem(
        prefs.ListBox1->findItems(QStringLiteral("ANN"), Qt::MatchExactly).first());
    choose(prefs.LangComboBox, QStringLiteral("German"));
    QCOMPARE(prefs.TabWidget3->tabText(0), QStringLiteral("&SysInfo"));
}

void TestPrefsLook::languageStoredOnlyByOk()
{
    {
        Prefs prefs;
        choose(prefs.LangComboBox, QStringLiteral("German"));
        prefs.reject(); // closed without OK
    }
    QVERIFY(!settings->hasEntry(SettingsKeys::Language));
    {
        Prefs prefs;
        choose(prefs.LangComboBox, QStringLiteral("German"));
        prefs.PushButton12->click();
    }
    QCOMPARE(settings->text(SettingsKeys::Language), QStringLiteral("de"));
    // Recorded in the language in force until then, as every other change
    // record of that save and before it, so the trail reads alike.
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT Action, Info FROM Actions WHERE Status='2'")).toString(),
        QStringLiteral("CHANGED LANGUAGE"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Info FROM Actions WHERE Status='2'")).toString(),
             QStringLiteral("OLD:'ENGLISH' NEW:'DE'"));

    // And back: on a German site the change is recorded in German.
    {
        Prefs prefs;
        choose(prefs.LangComboBox, QStringLiteral("English"));
        prefs.PushButton12->click();
    }
    QCOMPARE(settings->text(SettingsKeys::Language), QStringLiteral("English"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Action FROM Actions WHERE Status='2' AND Info LIKE "
                                                 "'ALT:%'"))
                 .toString(),
             QStringLiteral("SPRACHE GEÄNDERT"));

    // A stored language whose file has gone stays stored through OK.
    settings->writeEntry(SettingsKeys::Language, QStringLiteral("fr"));
    Prefs prefs;
    QCOMPARE(prefs.LangComboBox->currentText(), QStringLiteral("French [fr]"));
    prefs.PushButton12->click();
    QCOMPARE(settings->text(SettingsKeys::Language), QStringLiteral("fr"));
}

void TestPrefsLook::pagesAt800x600()
{
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("1234")));
    Prefs prefs;
    prefs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prefs));
    QVERIFY(ScreenFit::isOnScreen(&prefs));
    QVERIFY(prefs.PushButton12->isEnabled());
    QVERIFY(prefs.PushButton12->geometry().bottom() < prefs.height());
    const QString shots = qEnvironmentVariable("BROVANEL_SHOT_DIR");
    for (int page = 0; page < prefs.TabWidget3->count(); ++page) {
        prefs.TabWidget3->setCurrentIndex(page);
        QCoreApplication::processEvents();
        if (!shots.isEmpty())
            prefs.grab().save(shots + QStringLiteral("/prefs-%1.png").arg(page));
    }
}

QTEST_MAIN(TestPrefsLook)
#include "tst_prefslook.moc"
