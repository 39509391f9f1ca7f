/*
 * Drives the GUIInstall wizard page by page as a user would, on SQLite and, where a test server is
 * available, on MySQL and PostgreSQL, then checks the pages, the message boxes, the settings
 * written and the database left behind. Every message box goes through InstallMessageBox's test
 * hook, which answerBoxesWith points at a recorder that returns a chosen button index, so each
 * test can count and read its boxes. File dialogs are answered by answerNextFileDialog, which must
 * be armed before the step that opens one. init gives each test function and data row its own
 * settings home; the wizard reads its starting driver, server, port and name from there, so tests
 * write these before building the wizard.
 */
#include "DatabaseInstaller.h"
#include "GUIInstall.h"
#include "InstallMessageBox.h"
#include "InstallSettings.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The wizard driven as a user would, offscreen, on SQLite.
class TestGuiInstall : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithDefaults();
    void firstRunClicksThrough();
    void browseChoosesTheFile();
    void existingDatabase_data();
    void existingDatabase();
    void existingServerDatabase_data();
    void existingServerDatabase();
    void failedRestoreIsNoSuccess();
    void restoreOverSalesGoesBack();
    void wrongTillPassword_data();
    void wrongTillPassword();
    void newDatabaseForExistingUser_data();
    void newDatabaseForExistingUser();
    void newServerDatabaseKeepsServerMode();
    void runCannotBeClosed();
    void hostileNameGoesBack();

private:
    // One recorded message box, with its icon, caption and text, kept in the order shown.
    struct Box
    {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
    };
    void answerBoxesWith(int index);
    void answerNextFileDialog(const QString& path);
    static int countRows(const QString& path, const QString& table);
    // A database of the engine's server made beforehand, as a till's, no
    // connection to it left open.
    bool createServerDatabase(const TestEngine& engine, TestDatabaseInfo* info, QString* error) const;
    // Only the engine's driver and port known beforehand, as on a first run.
    static void chooseEngine(const TestEngine& engine);
    // The Server and Database Selection page filled in, then Next.
    static void enterConnection(GUIInstall& wizard, const QString& server, const QString& database,
                                const QString& user, const QString& password);
    // The administrator's login typed, then Next.
    static void enterAdministrator(GUIInstall& wizard, const TestEngine& engine);

    // Parent of every per-test home; it lives for the whole run, so earlier homes stay until the
    // end.
    QTemporaryDir m_dir;
    // This test's home, named after the test function and data tag, so no two rows share settings
    // or files.
    QString m_home;
    QList<Box> m_boxes;
    QStringList m_dialogFolders; // where each file dialog answered opened
};

void TestGuiInstall::init()
{
    m_home = m_dir.filePath(QLatin1String(QTest::currentTestFunction()) + QLatin1Char('_') +
                            QLatin1String(QTest::currentDataTag()));
    // Points the settings at the new home before any wizard reads them.
    TestEnvironment::isolateSettings(m_home);
    m_boxes.clear();
    m_dialogFolders.clear();
    // By default every box is answered with its first button, which the tests read as Continue or
    // Yes.
    answerBoxesWith(0);
}

void TestGuiInstall::cleanup()
{
    // Drops the recorder, which captures this, so no box shown after the test reaches it.
    InstallMessageBox::setTestHook({});
    const QString name = QLatin1String(QSqlDatabase::defaultConnection);
    // The wizard's run leaves the default connection open; removing it lets the next test open a
    // fresh one under the same name.
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
}

void TestGuiInstall::answerBoxesWith(int index)
{
    InstallMessageBox::setTestHook(
        [this, index](QMessageBox::Icon icon, const QString& caption, const QString& text) {
            m_boxes.append({icon, caption, text});
            // Every box gets the same index, whatever it asks.
            return index;
        });
}

void TestGuiInstall::answerNextFileDialog(const QString& path)
{
    // Types the path into the dialog's name field and accepts, as a user would.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, timer, [this, timer, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* nameEdit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        // Until a file dialog with its name field is the active modal widget, nothing is done and
        // the timer tries again 20 ms later.
        if (!nameEdit)
            return;
        m_dialogFolders << dialog->directory().absolutePath();
        nameEdit->setText(path);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept checks the typed name
        // Deleted after one answer, so only the next dialog is answered.
        timer->deleteLater();
    });
    timer->start(20);
}

int TestGuiInstall::countRows(const QString& path, const QString& table)
{
    // Stays -1 when the file cannot be opened or the table is missing.
    int rows = -1;
    {
        // The handle is scoped so that it is gone before removeDatabase below, which otherwise
        // reports a connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && query.next())
            rows = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows;
}

bool TestGuiInstall::createServerDatabase(const TestEngine& engine, TestDatabaseInfo* info,
                                          QString* error) const
{
    // Built under a connection name of its own, which is removed at once so the wizard meets the
    // database with no session of the test left on it.
    const bool created = TestDatabase::create(engine, m_home, QStringLiteral("prepare"), info, error);
    QSqlDatabase::removeDatabase(QStringLiteral("prepare"));
    return created;
}

void TestGuiInstall::chooseEngine(const TestEngine& engine)
{
    InstallSettings::writeEntry(QStringLiteral("/Global/DBDriver"), engine.specDriver);
    InstallSettings::writeEntry(QStringLiteral("/Global/DBPport"), QString::number(engine.port));
}

void TestGuiInstall::enterConnection(GUIInstall& wizard, const QString& server, const QString& database,
                                     const QString& user, const QString& password)
{
    wizard.DBServerEdit->setText(server);
    wizard.DBNameEdit->setText(database);
    wizard.DBUserEdit->setText(user);
    wizard.DBPasswordEdit->setText(password);
    // Leaving the page starts the wizard's own checks of what was typed, so the tests that follow
    // wait with QTRY for the next page to fill in.
    wizard.next();
}

void TestGuiInstall::enterAdministrator(GUIInstall& wizard, const TestEngine& engine)
{
    wizard.LineEdit2->setText(engine.adminUser);
    wizard.LineEdit3->setText(engine.adminPassword);
    wizard.next();
}

void TestGuiInstall::opensWithDefaults()
{
    GUIInstall wizard;
    QCOMPARE(wizard.objectName(), QStringLiteral("GuiInstall"));
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Brovanel Database Setup"));
    // With no settings, the first driver button is chosen, and it is enabled only where Qt has the
    // MySQL driver.
    QVERIFY(wizard.RadioButton1->isChecked());
    QCOMPARE(wizard.RadioButton1->isEnabled(), QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")));
    QCOMPARE(wizard.DBServerEdit->text(), QStringLiteral("localhost"));
    QCOMPARE(wizard.DBUserEdit->text(), QStringLiteral("Brovanel"));
    QCOMPARE(wizard.DBPasswordEdit->text(), QStringLiteral("wyb"));
    QCOMPARE(wizard.DBNameEdit->text(), QStringLiteral("Brovanel"));
    QCOMPARE(wizard.LineEdit2->text(), QStringLiteral("root"));
    QVERIFY(wizard.CheckBox1->isChecked());
    QVERIFY(wizard.CheckBox2->isChecked());
    QVERIFY(!wizard.checkBox3->isChecked());
    QCOMPARE(wizard.CheckBox2->text(), QStringLiteral("Update  configuration files"));
    QVERIFY(!QFile::exists(InstallSettings::filePath())); // opening writes nothing
}

void TestGuiInstall::firstRunClicksThrough()
{
    // What the run script writes before the first start.
    QVERIFY(InstallSettings::writeEntry(QStringLiteral("/Global/DBDriver"), QStringLiteral("QSQLITE")));
    GUIInstall wizard;
    wizard.show();
    // The database path, under the test's home, that the wizard proposes for SQLite.
    const QString expectedPath = m_home + QStringLiteral("/data/Velkora/Brovanel.db");
    // On a till's screen of 800x600 the whole wizard is in view.
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QVERIFY(wizard.screen()->availableGeometry().contains(wizard.frameGeometry()));
    // When the named environment variable holds a folder, a picture of the first page is saved
    // there.
    if (const QString folder = qEnvironmentVariable("BROVANEL_SHOT_DIR"); !folder.isEmpty())
        wizard.grab().save(folder + QStringLiteral("/wizard-welcome.png"));

    QVERIFY(wizard.RadioButton6->isChecked());
    QVERIFY(wizard.RadioButton6->isEnabled());
    QVERIFY(!wizard.RadioButton5->isEnabled()); // no Qt 6 driver for TDS
    QCOMPARE(wizard.DBNameEdit->text(), expectedPath);
    QVERIFY(wizard.DBNameEdit->isReadOnly());
    QCOMPARE(wizard.DBServerEdit->text(), QStringLiteral("localhost"));
    QCOMPARE(wizard.DBUserEdit->text(), QStringLiteral("Brovanel"));
    QCOMPARE(wizard.DBPasswordEdit->text(), QStringLiteral("wyb"));
    QCOMPARE(wizard.DBPasswordEdit->echoMode(), QLineEdit::Password);

    wizard.next();
    QCOMPARE(wizard.currentPage(), wizard.page_2);
    // Choosing another kind of driver resets the name; SQLite brings the path back.
    wizard.RadioButton1->click();
    QCOMPARE(wizard.DBNameEdit->text(), QStringLiteral("Brovanel"));
    QVERIFY(!wizard.DBNameEdit->isReadOnly());
    // The browse button serves only the file-based driver.
    QVERIFY(!wizard.toolButton1->isEnabled());
    wizard.RadioButton6->click();
    QCOMPARE(wizard.DBNameEdit->text(), expectedPath);
    QVERIFY(wizard.toolButton1->isEnabled());

    wizard.next();
    QCOMPARE(wizard.currentPage(), wizard.page_3);
    // The administrator page settles after a moment, so the check waits; for SQLite no
    // administrator login is asked for.
    QTRY_VERIFY(!wizard.LineEdit2->isEnabled());
    QVERIFY(!wizard.LineEdit3->isEnabled());

    wizard.CheckBox1->setChecked(false); // the probe must tick it again for a new file
    wizard.next();
    QCOMPARE(wizard.currentPage(), wizard.page_4);
    QTRY_VERIFY(wizard.CheckBox1->isChecked());
    QVERIFY(wizard.CheckBox2->isChecked());
    QVERIFY(!wizard.checkBox3->isChecked());

    wizard.next();
    // The run ends on the last page; any box at all would mean something was asked or went wrong.
    QTRY_COMPARE(wizard.currentPage(), wizard.page_6);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(wizard.ProgressBar1->maximum(), 24);
    QCOMPARE(wizard.ProgressBar1->value(), 23);
    QVERIFY(wizard.button(QWizard::FinishButton)->isVisible());
    // After the run there is no way back, only Finish.
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());

    // The settings file is readable and writable by its owner alone.
    QCOMPARE(QFile::permissions(InstallSettings::filePath()),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser);
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBDriver"), {}), QStringLiteral("QSQLITE"));
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBName"), {}), expectedPath);
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBServer"), {}), QStringLiteral("localhost"));
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBUser"), {}), QStringLiteral("Brovanel"));
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBPassword"), {}), QStringLiteral("wyb"));
    // The new database holds the three seeded clients and the one staff row.
    QCOMPARE(countRows(expectedPath, QStringLiteral("Clients")), 3);
    QCOMPARE(countRows(expectedPath, QStringLiteral("Personel")), 1);
    // The database holds the login codes: owner-only, in an owner-only folder.
    QCOMPARE(QFile::permissions(expectedPath), QFile::permissions(InstallSettings::filePath()));
    QCOMPARE(QFile::permissions(QFileInfo(expectedPath).absolutePath()),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);

    wizard.button(QWizard::FinishButton)->click();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
}

void TestGuiInstall::browseChoosesTheFile()
{
    // A stored QSQLITE3 selects the fourth driver button, not the sixth.
    QVERIFY(InstallSettings::writeEntry(QStringLiteral("/Global/DBDriver"), QStringLiteral("QSQLITE3")));
    GUIInstall wizard;
    wizard.show();
    QVERIFY(wizard.RadioButton4->isChecked());
    const QString chosen = m_home + QStringLiteral("/shop.db");
    // Armed before the click, since the click opens the modal dialog and returns only once it is
    // answered.
    answerNextFileDialog(chosen);
    wizard.toolButton1->click();
    QCOMPARE(wizard.DBNameEdit->text(), chosen);
}

void TestGuiInstall::existingDatabase_data()
{
    // 0 answers the already-exists box with Continue, and 1 answers it with Exit.
    QTest::addColumn<int>("answer");
    QTest::newRow("continue") << 0;
    QTest::newRow("exit") << 1;
}

void TestGuiInstall::existingDatabase()
{
    QFETCH(int, answer);
    const QString path = m_home + QStringLiteral("/existing.db");
    {
        // The database is made beforehand with DatabaseInstaller, with settings left alone, under
        // its own connection, which is removed once the installer is gone.
        InstallRequest request;
        request.driverName = QStringLiteral("QSQLITE");
        request.databaseName = path;
        request.updateSettings = false;
        DatabaseInstaller installer(QStringLiteral("prepare"));
        QCOMPARE(installer.run(request), DatabaseInstaller::Outcome::Done);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prepare"));
    InstallSettings::writeEntry(QStringLiteral("/Global/DBDriver"), QStringLiteral("QSQLITE"));
    InstallSettings::writeEntry(QStringLiteral("/Global/DBName"), path);
    answerBoxesWith(answer);

    GUIInstall wizard;
    wizard.show();
    QCOMPARE(wizard.DBNameEdit->text(), path);
    // Two Next steps reach the administrator page; the ticks set there carry over to the tasks
    // page that the third Next opens.
    wizard.next();
    wizard.next();
    wizard.checkBox3->setChecked(true);
    wizard.CheckBox2->setChecked(true);
    wizard.next();
    // Entering the tasks page finds the database and asks about it once.
    QTRY_COMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().caption, QStringLiteral("Create Database"));
    QVERIFY(m_boxes.first().text.startsWith(QLatin1String("The Brovanel database already exists")));
    if (answer == 1) {
        // Exit closes the wizard as rejected before anything is written, so reading DBUser gives
        // back the fallback.
        QTRY_VERIFY(!wizard.isVisible());
        QCOMPARE(wizard.result(), int(QDialog::Rejected));
        QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBUser"), QStringLiteral("none")),
                 QStringLiteral("none"));
        return;
    }
    // Continue drops the Create tick, since the database exists.
    QVERIFY(!wizard.CheckBox1->isChecked());
    QVERIFY(wizard.checkBox3->isChecked()); // the manager's tick stays
    QVERIFY(wizard.CheckBox2->isChecked());
    wizard.checkBox3->setChecked(false);
    wizard.next();
    QTRY_COMPARE(wizard.currentPage(), wizard.page_6);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(countRows(path, QStringLiteral("Clients")), 3); // nothing created or added
    // A completed run writes the settings.
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBUser"), {}), QStringLiteral("Brovanel"));
}

void TestGuiInstall::existingServerDatabase_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("administrator");
    QTest::addColumn<QString>("server"); // empty: the test server's address
    QTest::newRow("mysql") << "mysql"
                           << "root"
                           << "";
    QTest::newRow("pgsql") << "pgsql"
                           << "postgres"
                           << "";
    // The test servers listen on a port of 127.0.0.1 only: "localhost" with
    // that port set must reach it, not MariaDB's local socket.
    QTest::newRow("mysql at localhost") << "mysql"
                                        << "root"
                                        << "localhost";
    QTest::newRow("pgsql at localhost") << "pgsql"
                                        << "postgres"
                                        << "localhost";
}

void TestGuiInstall::existingServerDatabase()
{
    QFETCH(QString, engineName);
    QFETCH(QString, administrator);
    QFETCH(QString, server);
    const TestEngine engine =
        engineName == QLatin1String("mysql") ? TestEnvironment::mysql() : TestEnvironment::pgsql();
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    TestDatabaseInfo info;
    QString error;
    const bool created = createServerDatabase(engine, &info, &error);
    // The guard is set up before created is checked, so the database is dropped even when the test
    // stops early.
    auto dropLater = qScopeGuard([&info] { TestDatabase::drop(info); });
    QVERIFY2(created, qPrintable(error));
    // Only the driver and the port are known; the wizard's fields take the rest.
    chooseEngine(engine);

    GUIInstall wizard;
    wizard.show();
    // The driver name stored by chooseEngine picks the matching button.
    QCOMPARE(wizard.driverButtons->checkedButton()->text(), engine.specDriver);
    wizard.next();
    enterConnection(wizard, server.isEmpty() ? engine.host : server, info.databaseName, info.user,
                    info.password);
    // After the connection page, the wizard proposes the engine's administrator name, which takes
    // a moment.
    QTRY_COMPARE(wizard.LineEdit2->text(), administrator);
    QVERIFY(wizard.LineEdit2->isEnabled());
    wizard.next();
    // With Continue on the already-exists box, there is nothing to create and nothing to restore.
    QTRY_COMPARE(m_boxes.size(), 1); // "already exists": Continue
    QVERIFY(!wizard.CheckBox1->isChecked());
    QVERIFY(!wizard.checkBox3->isChecked());
    wizard.next();
    QTRY_COMPARE(wizard.currentPage(), wizard.page_6);
    QCOMPARE(m_boxes.size(), 1);
    // The server stored is whatever was typed, localhost included.
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBServer"), {}), wizard.DBServerEdit->text());
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBName"), {}), info.databaseName);
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBPassword"), {}), info.password);
    // The run leaves the wizard's connection open as the program's user.
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    QVERIFY(db.isOpen());
    QCOMPARE(db.userName(), info.user);
    db.close();
}

void TestGuiInstall::failedRestoreIsNoSuccess()
{
    InstallSettings::writeEntry(QStringLiteral("/Global/DBDriver"), QStringLiteral("QSQLITE"));
    const QString backup = m_home + QStringLiteral("/broken.qbk");
    QFile file(backup);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first line is valid, the second names a table that does not exist and the third a column
    // that does not exist: two failures.
    file.write("REPLACE INTO Clients (Name,AccountNumber) VALUES ('CASH',1)\n"
               "REPLACE INTO Nowhere (A) VALUES (1)\n"
               "REPLACE INTO Clients (Name,Nowhere,AccountNumber) VALUES ('LOST',1,2)\n");
    file.close();

    GUIInstall wizard;
    wizard.show();
    // Three Next steps reach the tasks page, which ticks Create for the new file.
    wizard.next();
    wizard.next();
    wizard.next();
    QTRY_VERIFY(wizard.CheckBox1->isChecked());
    wizard.checkBox3->setChecked(true);
    // Armed before Next, which asks for the backup file.
    answerNextFileDialog(backup);
    wizard.next();
    // One box for each failed line, in the wizard's words with the
    // database's answer after them, one saying the run did not succeed;
    // then back to the tasks, with the settings untouched.
    QTRY_COMPARE(m_boxes.size(), 3);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(m_boxes.at(i).caption, QStringLiteral("Restore Database"));
    QVERIFY(m_boxes.at(0).text.startsWith(QLatin1String("A line of the backup was not restored")));
    QVERIFY(m_boxes.at(0).text.contains(QLatin1String("Nowhere (A)")));
    QVERIFY2(m_boxes.at(1).text.startsWith(QLatin1String("A line of the backup could not be restored.\n"
                                                         "The database's answer: ")),
             qPrintable(m_boxes.at(1).text));
    QVERIFY(m_boxes.at(1).text.contains(QLatin1String("Nowhere")));
    QCOMPARE(m_boxes.at(2).icon, QMessageBox::Critical);
    QVERIFY(m_boxes.at(2).text.contains(QLatin1String("2 statement(s) failed")));
    // The failed run returns to the tasks page, with the chosen backup remembered.
    QTRY_COMPARE(wizard.currentPage(), wizard.page_4);
    QCOMPARE(wizard.backupFileName(), backup);
    // The restore looked for the backup in the user's documents, not in the
    // folder the installer was started from or installed in.
    QCOMPARE(m_dialogFolders, QStringList{QDir(m_home + QStringLiteral("/documents")).absolutePath()});
    // The fallback comes back, so DBName was never written.
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBName"), QStringLiteral("none")),
             QStringLiteral("none"));

    // The tasks page now finds the half-filled database: Continue leaves
    // the settings and the Restore tick; the settings alone must not record
    // it as installed.
    QTRY_COMPARE(m_boxes.size(), 4);
    QVERIFY(m_boxes.at(3).text.startsWith(QLatin1String("The Brovanel database already exists")));
    QVERIFY(!wizard.CheckBox1->isChecked());
    QVERIFY(wizard.checkBox3->isChecked());
    QVERIFY(wizard.CheckBox2->isChecked());
    wizard.checkBox3->setChecked(false);
    wizard.next();
    // Refused, and back on the tasks page, which asks its question again.
    QTRY_COMPARE(m_boxes.size(), 6);
    QCOMPARE(m_boxes.at(4).icon, QMessageBox::Critical);
    QVERIFY(m_boxes.at(4).text.contains(QLatin1String("not complete")));
    QVERIFY(m_boxes.at(5).text.startsWith(QLatin1String("The Brovanel database already exists")));
    QCOMPARE(wizard.currentPage(), wizard.page_4);
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBName"), QStringLiteral("none")),
             QStringLiteral("none"));

    // A restore from a sound backup completes the database; now it counts.
    QFile sound(backup);
    QVERIFY(sound.open(QIODevice::WriteOnly));
    sound.write("REPLACE INTO Clients (Name,AccountNumber) VALUES ('CASH',1)\n");
    sound.close();
    wizard.checkBox3->setChecked(true);
    answerNextFileDialog(backup);
    wizard.next();
    // This time the run reaches the last page, and the settings record the database.
    QTRY_COMPARE(wizard.currentPage(), wizard.page_6);
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBName"), QStringLiteral("none")),
             wizard.DBNameEdit->text());
}

// A restore over a database that holds sales says so in whole sentences,
// writes nothing and goes back to where the database's name is chosen,
// Restore still ticked: a new name there, and the backup goes in.
void TestGuiInstall::restoreOverSalesGoesBack()
{
    const QString path = m_home + QStringLiteral("/trading.db");
    {
        InstallRequest request;
        request.driverName = QStringLiteral("QSQLITE");
        request.databaseName = path;
        request.updateSettings = false;
        DatabaseInstaller installer(QStringLiteral("prepare"));
        QCOMPARE(installer.run(request), DatabaseInstaller::Outcome::Done);
        // The sale goes in through the installer's connection while it is still open, before that
        // connection is removed.
        QSqlQuery sale(QSqlDatabase::database(QStringLiteral("prepare")));
        QVERIFY(sale.exec(QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, "
                                         "MyNumber) VALUES (1, 'I', '2024-05-02', 12.50, 300)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prepare"));
    InstallSettings::writeEntry(QStringLiteral("/Global/DBDriver"), QStringLiteral("QSQLITE"));
    InstallSettings::writeEntry(QStringLiteral("/Global/DBName"), path);
    const QString backup = m_home + QStringLiteral("/day.qbk");
    QFile file(backup);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The backup carries the same ledger row, numbered 300.
    file.write("REPLACE INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber) VALUES "
               "(1,'I','2024-05-02',12.50,300)\n");
    file.close();

    GUIInstall wizard;
    wizard.show();
    wizard.next();
    wizard.next();
    wizard.next();
    QTRY_COMPARE(m_boxes.size(), 1); // "already exists": Continue
    wizard.checkBox3->setChecked(true);
    answerNextFileDialog(backup);
    wizard.next();
    // The refusal steps back to the connection page, where the name is typed.
    QTRY_COMPARE(wizard.currentPage(), wizard.page_2);
    QCoreApplication::processEvents(); // the pages stepped back over ask nothing
    QCOMPARE(m_boxes.size(), 2);
    const Box refusal = m_boxes.at(1);
    QCOMPARE(refusal.icon, QMessageBox::Warning);
    QCOMPARE(refusal.caption, QStringLiteral("Restore Database"));
    QVERIFY2(refusal.text.contains(QLatin1String("Journal (1 row(s))")), qPrintable(refusal.text));
    for (const QString& line : refusal.text.split(QLatin1Char('\n')))
        QVERIFY2(line.endsWith(QLatin1Char('.')), qPrintable(line)); // no sentence broken in two
    QVERIFY(wizard.isVisible());
    QVERIFY(wizard.checkBox3->isChecked());
    // The existing database still holds just its one Journal row.
    QCOMPARE(countRows(path, QStringLiteral("Journal")), 1);
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBUser"), QStringLiteral("none")),
             QStringLiteral("none"));

    const QString fresh = m_home + QStringLiteral("/fresh.db");
    // A new file name on the connection page; two Next steps reach the tasks page again, where
    // Create is ticked for the new file and Restore stays ticked.
    wizard.DBNameEdit->setText(fresh);
    wizard.next();
    wizard.next();
    QTRY_VERIFY(wizard.CheckBox1->isChecked());
    QVERIFY(wizard.checkBox3->isChecked());
    answerNextFileDialog(backup);
    wizard.next();
    QTRY_COMPARE(wizard.currentPage(), wizard.page_6);
    // The file holds bill 300's ledger row, not its invoice: the wizard says
    // the numbering goes on above it.
    QCOMPARE(m_boxes.size(), 3);
    QCOMPARE(m_boxes.at(2).icon, QMessageBox::Information);
    QVERIFY2(m_boxes.at(2).text.contains(QLatin1String("invoices up to # 300.")),
             qPrintable(m_boxes.at(2).text));
    // The backup's row went into the new file, and the settings now name that file.
    QCOMPARE(countRows(fresh, QStringLiteral("Journal")), 1);
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBName"), {}), fresh);
}

// A further till's wizard run over a server database that exists, with the
// tills' password mistyped: the wizard finds the database with the
// administrator's login, says the password was refused, and goes back to
// where it is typed; the server is left as it was, so every other till
// still logs in. Without the administrator's password it cannot tell
// whether the database exists, says so, and creates nothing.
void TestGuiInstall::wrongTillPassword_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<bool>("administratorKnown");
    for (const char* engine : {"mysql", "pgsql"}) {
        // Each engine runs twice: once with the administrator's real password and once with a
        // wrong one.
        QTest::addRow("%s", engine) << QString::fromLatin1(engine) << true;
        QTest::addRow("%s, administrator password wrong", engine) << QString::fromLatin1(engine) << false;
    }
}

void TestGuiInstall::wrongTillPassword()
{
    QFETCH(QString, engineName);
    QFETCH(bool, administratorKnown);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    TestDatabaseInfo info;
    QString error;
    const bool created = createServerDatabase(engine, &info, &error);
    auto dropLater = qScopeGuard([&info] {
        // The wizard may leave the default connection open, so it is closed first and the drop
        // meets no session of the test.
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
        TestDatabase::drop(info);
    });
    QVERIFY2(created, qPrintable(error));
    chooseEngine(engine);

    GUIInstall wizard;
    wizard.show();
    wizard.next();
    // The tills' user is right, but the password is not.
    enterConnection(wizard, engine.host, info.databaseName, info.user, QStringLiteral("typo123"));
    // The administrator fields open only after the wizard's check of the connection, which takes a
    // moment.
    QTRY_VERIFY(wizard.LineEdit2->isEnabled());
    wizard.LineEdit2->setText(engine.adminUser);
    wizard.LineEdit3->setText(administratorKnown ? engine.adminPassword : QStringLiteral("not-it"));
    wizard.next();
    QTRY_COMPARE(m_boxes.size(), 1);
    if (administratorKnown) {
        // With the administrator's login, the wizard sees that the database exists and asks once.
        QVERIFY(m_boxes.first().text.startsWith(QLatin1String("The Brovanel database already exists")));
        QVERIFY(!wizard.CheckBox1->isChecked()); // Continue: nothing to create
        wizard.next();
        // The refused login sends the wizard back to the connection page, with a second box.
        QTRY_COMPARE(wizard.currentPage(), wizard.page_2);
        QCOMPARE(m_boxes.size(), 2);
        const Box refused = m_boxes.at(1);
        QCOMPARE(refused.caption, QStringLiteral("Open Database"));
        QVERIFY2(
            refused.text.startsWith(
                QStringLiteral("The password typed for the user \"%1\" was not accepted").arg(info.user)),
            qPrintable(refused.text));
        QVERIFY(refused.text.contains(QLatin1String("The server refused the login")));
    } else {
        // Without a working administrator login the wizard cannot tell whether the database
        // exists; it says so under Create Database and returns to the administrator page.
        QCOMPARE(m_boxes.first().caption, QStringLiteral("Create Database"));
        QVERIFY2(m_boxes.first().text.contains(QLatin1String("could not see whether the Brovanel database")),
                 qPrintable(m_boxes.first().text));
        QTRY_COMPARE(wizard.currentPage(), wizard.page_3);
    }
    for (const Box& box : std::as_const(m_boxes))
        QVERIFY2(!box.caption.startsWith(QLatin1Char('Q')), qPrintable(box.caption));
    QVERIFY(wizard.isVisible());
    QString stillIn;
    // Logs in with the original password: the server still accepts the tills' user, and the three
    // clients are intact.
    QVERIFY2(TestDatabase::open(info, QStringLiteral("check"), &stillIn), qPrintable(stillIn));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Clients"), {}, QStringLiteral("check"))
                 .toInt(),
             3);
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    // The fallback comes back, so no settings were written.
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBUser"), QStringLiteral("none")),
             QStringLiteral("none"));
}

// A new database for a tills' user the server already has, under another
// password than the one typed: the wizard asks before it changes that
// user's password, No by default; No leaves the server as it was and goes
// back to where the password is typed, Yes gives the user the new one.
void TestGuiInstall::newDatabaseForExistingUser_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<int>("answer"); // 0 Yes, 1 No
    for (const char* engine : {"mysql", "pgsql"}) {
        QTest::addRow("%s, no", engine) << QString::fromLatin1(engine) << 1;
        QTest::addRow("%s, yes", engine) << QString::fromLatin1(engine) << 0;
    }
}

void TestGuiInstall::newDatabaseForExistingUser()
{
    QFETCH(QString, engineName);
    QFETCH(int, answer);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    TestDatabaseInfo info;
    QString error;
    const bool created = createServerDatabase(engine, &info, &error);
    // Same user and password as the first database, but a new database name that the wizard must
    // create.
    TestDatabaseInfo second = info;
    second.databaseName = TestEnvironment::uniqueDatabaseName(QStringLiteral("second"));
    auto dropLater = qScopeGuard([&] {
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
        second.user.clear(); // goes with the first
        TestDatabase::drop(second);
        TestDatabase::drop(info);
    });
    QVERIFY2(created, qPrintable(error));
    chooseEngine(engine);
    answerBoxesWith(answer);

    GUIInstall wizard;
    wizard.show();
    wizard.next();
    // The password holds an apostrophe, so it must reach the server intact through the wizard's
    // statements.
    enterConnection(wizard, engine.host, second.databaseName, info.user, QStringLiteral("new'pw1"));
    QTRY_VERIFY(wizard.LineEdit2->isEnabled());
    enterAdministrator(wizard, engine);
    // No database of that name exists, so Create is ticked, and nothing has been asked yet.
    QTRY_VERIFY(wizard.CheckBox1->isChecked());
    QVERIFY(m_boxes.isEmpty());
    wizard.next();
    // The question about the existing user comes during the run.
    QTRY_VERIFY(!m_boxes.isEmpty());
    QCOMPARE(m_boxes.first().icon, QMessageBox::Question);
    QCOMPARE(m_boxes.first().caption, QStringLiteral("Create Database"));
    QVERIFY2(m_boxes.first().text.contains(QStringLiteral("The user \"%1\" already exists").arg(info.user)),
             qPrintable(m_boxes.first().text));

    TestDatabaseInfo login = info;
    // Yes puts the typed password in force, and No keeps the old one.
    login.password = answer == 0 ? QStringLiteral("new'pw1") : info.password;
    if (answer == 0) {
        QTRY_COMPARE(wizard.currentPage(), wizard.page_6);
        QCOMPARE(m_boxes.size(), 1);
    } else {
        QTRY_COMPARE(wizard.currentPage(), wizard.page_2);
        // No adds a box saying nothing was created or changed, and goes back to the connection
        // page.
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY2(m_boxes.at(1).text.contains(QLatin1String("created and changed nothing")),
                 qPrintable(m_boxes.at(1).text));
        QVERIFY(wizard.CheckBox1->isChecked()); // the tasks as they were
    }
    QString refused;
    // Whichever password should now hold must still log in.
    QVERIFY2(TestDatabase::open(login, QStringLiteral("check"), &refused), qPrintable(refused));
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// A new database on a MariaDB server leaves the server's SQL mode, which
// every other database there shares, as it was.
void TestGuiInstall::newServerDatabaseKeepsServerMode()
{
    const TestEngine engine = TestEnvironment::mysql();
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    // Reads the server-wide SQL mode over an administrator connection of its own, scoped so the
    // handle is gone before that connection is removed; the result is null when the query fails.
    const auto serverMode = [&engine] {
        QString mode;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(engine.qtDriver, QStringLiteral("server"));
            db.setHostName(engine.host);
            db.setPort(engine.port);
            db.setUserName(engine.adminUser);
            db.setPassword(engine.adminPassword);
            QSqlQuery query(db);
            if (db.open() && query.exec(QStringLiteral("SELECT @@GLOBAL.sql_mode")) && query.next())
                mode = query.value(0).toString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("server"));
        return mode;
    };
    const QString before = serverMode();
    // A null string would mean the first read failed, and the final comparison would then prove
    // nothing.
    QVERIFY(!before.isNull());
    TestDatabaseInfo info;
    info.engine = engine;
    info.databaseName = TestEnvironment::uniqueDatabaseName(QStringLiteral("mode"));
    // The user is new, named after the unique database name.
    info.user = QStringLiteral("u") + info.databaseName;
    // The apostrophe and the backslash must survive the quoting in the wizard's statements.
    info.password = QStringLiteral("pw'\\mode");
    auto dropLater = qScopeGuard([&] {
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
        TestDatabase::drop(info);
    });
    chooseEngine(engine);

    GUIInstall wizard;
    wizard.show();
    wizard.next();
    enterConnection(wizard, engine.host, info.databaseName, info.user, info.password);
    // The MySQL administrator name that the wizard proposes.
    QTRY_COMPARE(wizard.LineEdit2->text(), QStringLiteral("root"));
    enterAdministrator(wizard, engine);
    QTRY_VERIFY(wizard.CheckBox1->isChecked());
    wizard.next();
    QTRY_COMPARE(wizard.currentPage(), wizard.page_6);
    QVERIFY(m_boxes.isEmpty());
    const QString after = serverMode();
    if (after != before) // put it back for the tests beside this one
        TestDatabase::execAsAdministrator(info, {QStringLiteral("SET GLOBAL sql_mode = '%1'").arg(before)});
    // Compared only after the restore, since a failing QCOMPARE returns at once and would skip it.
    QCOMPARE(after, before);
}

void TestGuiInstall::runCannotBeClosed()
{
    InstallSettings::writeEntry(QStringLiteral("/Global/DBDriver"), QStringLiteral("QSQLITE"));
    const QString backup = m_home + QStringLiteral("/one-bad-line.qbk");
    QFile file(backup);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A bad first line and a good second one: a warning for the bad line, then the summary box,
    // with the good line still restored.
    file.write(
        "REPLACE INTO Nowhere (A) VALUES (1)\nREPLACE INTO Clients (Name,AccountNumber) VALUES ('CASH',1)\n");
    file.close();

    GUIInstall wizard;
    wizard.show();
    wizard.next();
    wizard.next();
    wizard.next();
    QTRY_VERIFY(wizard.CheckBox1->isChecked());
    wizard.checkBox3->setChecked(true);
    // While the run is busy (its first warning box is up), Cancel is off and
    // neither Escape nor the window's close button ends the wizard.
    bool cancelEnabled = true;
    // Replaces the default recorder; on the first box, shown while the run is busy, it notes
    // Cancel's state and tries both Escape and close() before recording the box.
    InstallMessageBox::setTestHook([&](QMessageBox::Icon icon, const QString& caption, const QString& text) {
        if (m_boxes.isEmpty()) {
            cancelEnabled = wizard.button(QWizard::CancelButton)->isEnabled();
            QTest::keyClick(&wizard, Qt::Key_Escape);
            wizard.close();
        }
        m_boxes.append({icon, caption, text});
        return 0;
    });
    answerNextFileDialog(backup);
    wizard.next();
    // Two boxes: one for the failed line, and one at the end of the run.
    QTRY_COMPARE(m_boxes.size(), 2);
    QVERIFY(!cancelEnabled);
    QVERIFY(wizard.isVisible());
    QTRY_COMPARE(wizard.currentPage(), wizard.page_4);
    QVERIFY(wizard.button(QWizard::CancelButton)->isEnabled());
    // The good line after the bad one was still restored.
    QCOMPARE(countRows(m_home + QStringLiteral("/data/Velkora/Brovanel.db"), QStringLiteral("Clients")), 1);
}

void TestGuiInstall::hostileNameGoesBack()
{
    const TestEngine engine = TestEnvironment::mysql();
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    // The stored QMYSQL3 selects the MySQL driver; the server and port are written too, so only
    // the name and the password are typed.
    InstallSettings::writeEntry(QStringLiteral("/Global/DBDriver"), QStringLiteral("QMYSQL3"));
    InstallSettings::writeEntry(QStringLiteral("/Global/DBServer"), engine.host);
    InstallSettings::writeEntry(QStringLiteral("/Global/DBPport"), QString::number(engine.port));
    GUIInstall wizard;
    wizard.show();
    // A name holding a semicolon and a second statement, with a password that holds an apostrophe.
    wizard.DBNameEdit->setText(QStringLiteral("x; DROP DATABASE mysql"));
    wizard.DBPasswordEdit->setText(QStringLiteral("secret'pw"));
    wizard.next();
    wizard.next();
    QTRY_COMPARE(wizard.LineEdit2->text(), QStringLiteral("root"));
    enterAdministrator(wizard, engine);
    QTRY_VERIFY(wizard.CheckBox1->isChecked()); // no database of that name
    QVERIFY(m_boxes.isEmpty());
    wizard.next();
    // The run refuses the name in a single box that quotes it, and returns to the tasks page.
    QTRY_COMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.first().text.contains(QLatin1String("x; DROP DATABASE mysql")));
    QTRY_COMPARE(wizard.currentPage(), wizard.page_4);
    QVERIFY(wizard.isVisible());
    // The password never appears in any box.
    for (const Box& box : std::as_const(m_boxes))
        QVERIFY(!box.text.contains(QLatin1String("secret'pw")));
}

QTEST_MAIN(TestGuiInstall)
#include "tst_guiinstall.moc"
