/*
 * Checks that InstallSettings reads and writes a hand-edited INI file in the way the tests expect.
 * Keys that differ only in letter case count as one entry, and a comma in a value survives whether
 * or not the value is quoted. init gives each test function and data row its own settings
 * location. writeFile then puts raw text at InstallSettings::filePath, and the checks go through
 * readEntry, writeEntry and a plain QSettings that reads the same file back.
 */
#include "InstallSettings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The installer's reading and writing of the shared settings file, as a
// person may have edited it by hand.
class TestInstallSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void handWrittenValues_data();
    void handWrittenValues();
    void writeLeavesOneSpelling();

private:
    void writeFile(const QByteArray& text);

    QTemporaryDir m_dir;
};

void TestInstallSettings::init()
{
    // The path joins the test function and the data tag, so each row points the settings at its
    // own file under the temporary directory and never reads a file that another row wrote.
    TestEnvironment::isolateSettings(m_dir.filePath(QLatin1String(QTest::currentTestFunction()) +
                                                    QLatin1Char('_') +
                                                    QLatin1String(QTest::currentDataTag())));
}

void TestInstallSettings::writeFile(const QByteArray& text)
{
    const QString path = InstallSettings::filePath();
    // The folder for the fresh location may not exist yet; without mkpath the open below would
    // fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void TestInstallSettings::handWrittenValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("password");
    // One entry per key whatever its letter case: the first spelling in the
    // store's key order, which the till reads as well.
    QTest::newRow("two spellings") << QByteArray("[global]\ndbpassword=one\n[Global]\nDBPassword=two\n")
                                   << "two";
    // The same two spellings in reverse order still give "two", so the winner does not depend on
    // which section comes first in the file.
    QTest::newRow("two spellings, other order")
        << QByteArray("[Global]\nDBPassword=two\n[global]\ndbpassword=one\n") << "two";
    QTest::newRow("comma") << QByteArray("[Global]\nDBPassword=se,cret\n") << "se,cret";
    // The surrounding quotes are dropped and the comma is kept, so this gives the same value as
    // the unquoted row.
    QTest::newRow("quoted comma") << QByteArray("[Global]\nDBPassword=\"se,cret\"\n") << "se,cret";
}

void TestInstallSettings::handWrittenValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, password);
    writeFile(file);
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBPassword"), QStringLiteral("none")),
             password);
}

void TestInstallSettings::writeLeavesOneSpelling()
{
    writeFile("[global]\ndbpassword=one\n[Global]\nDBPassword=two\nDBUser=me\n");
    // The key is written under a third spelling. Afterwards the file must hold a single password
    // key, spelt "Global/DBPassword", and DBUser must be untouched beside it.
    QVERIFY(InstallSettings::writeEntry(QStringLiteral("/GLOBAL/dbPassword"), QStringLiteral("th,ree")));
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBPassword"), {}), QStringLiteral("th,ree"));
    const QSettings settings(InstallSettings::filePath(), QSettings::IniFormat);
    QStringList keys = settings.allKeys();
    keys.sort();
    QCOMPARE(keys, (QStringList{QStringLiteral("Global/DBPassword"), QStringLiteral("Global/DBUser")}));
}

QTEST_GUILESS_MAIN(TestInstallSettings)
#include "tst_installsettings.moc"
