/*
 * Runs the installer end to end on each engine the test environment offers and checks what ends up
 * on the server. DatabaseInstaller covers first installations, reruns, restores and upgrades,
 * BackupReplay replays a backup into an open database, and SchemaUpgrade reports narrow columns
 * and missing indexes. Every slot shares the connection name kConnection and the database recorded
 * in m_info: createDatabase fills m_info and leaves the connection open, a test removes that
 * connection before an installer opens its own under the same name, and cleanup releases whatever
 * m_info names. A RecordingObserver collects the phases, progress, failed statements, questions
 * and notices reported, and the tests compare these with what the database holds afterwards.
 */
#include "BackupReplay.h"
#include "DatabaseInstaller.h"
#include "DatabaseLookup.h"
#include "InstallSchema.h"
#include "InstallSettings.h"
#include "RecordingObserver.h"
#include "SchemaUpgrade.h"
#include "TestDatabase.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// Installation runs on every engine: backup replay, a second run over an
// existing database, restore instead of first rows, refused names, and the
// upgrade of a database an older installer made.
class TestInstallRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstInstallation_data();
    void firstInstallation();
    // Data functions of this form add one row per engine, which supplies the engineName column the
    // paired test fetches.
    void replayKeepsEveryByte_data() { TestEnvironment::addEngineRows(); }
    void replayKeepsEveryByte();
    void replayRunsOnlyBackupRows_data() { TestEnvironment::addEngineRows(); }
    void replayRunsOnlyBackupRows();
    void replayReadsEscapeTexts_data() { TestEnvironment::addEngineRows(); }
    void replayReadsEscapeTexts();
    void replayInBatchesKeepsGoodLines_data() { TestEnvironment::addEngineRows(); }
    void replayInBatchesKeepsGoodLines();
    void replayMakesEachReversalOnce_data() { TestEnvironment::addEngineRows(); }
    void replayMakesEachReversalOnce();
    void rerunOverExistingDatabase_data() { TestEnvironment::addEngineRows(); }
    void rerunOverExistingDatabase();
    void restoreKeepsOneSetOfRows_data() { TestEnvironment::addEngineRows(); }
    void restoreKeepsOneSetOfRows();
    void restoreNumbersAboveBillsHeldInPart_data();
    void restoreNumbersAboveBillsHeldInPart();
    void keylessLogLinesFollowTheLog_data();
    void keylessLogLinesFollowTheLog();
    void wrongUserPassword_data();
    void wrongUserPassword();
    void upgradeWidensOrderLines_data() { TestEnvironment::addEngineRows(); }
    void upgradeWidensOrderLines();
    void upgradeWidensStockLevels_data() { TestEnvironment::addEngineRows(); }
    void upgradeWidensStockLevels();
    void upgradeNamesReversals_data() { TestEnvironment::addEngineRows(); }
    void upgradeNamesReversals();
    void indexesAddedToAnOlderDatabase_data() { TestEnvironment::addEngineRows(); }
    void indexesAddedToAnOlderDatabase();
    void restoreReplacesFirstRows();
    void unreadableBackupStopsTheRun();
    void unreadableDatabaseIsNotRestoredInto();
    void administratorAsUserKeepsItsPassword_data();
    void administratorAsUserKeepsItsPassword();
    void hostileNamesAreRefused_data();
    void hostileNamesAreRefused();
    void failedOpenSaysWhy_data();
    void failedOpenSaysWhy();

private:
    // Makes a fresh database with its first rows on the engine, opens it under kConnection and
    // records it in m_info so that cleanup can drop it.
    bool createDatabase(const TestEngine& engine);
    // The value a query returns on kConnection, as text, so that comparisons below can all be made
    // between strings.
    QString scalar(const QString& sql);
    // Writes raw bytes rather than text, so a test can put Latin-1 bytes, CR LF endings or a
    // missing last line end into the file exactly as it wants.
    QString writeBackup(const QString& name, const QByteArray& lines);

    // One temporary folder for the whole test object; tests keep their files apart by name, using
    // the engine name where rows of one function share it.
    QTemporaryDir m_dir;
    // The database of the current row. Tests that skip createDatabase fill it in themselves, so
    // that cleanup still drops what they made.
    TestDatabaseInfo m_info;
};

// Installers, replays and queries in this file all use this one name, so a connection has to be
// removed before another part opens its own under it.
static const QString kConnection = QStringLiteral("installrun");

void TestInstallRun::init()
{
    // The settings folder joins the function name and the data tag, so no row sees another row's
    // settings file when it checks whether one was written.
    TestEnvironment::isolateSettings(m_dir.path() + QStringLiteral("/home_%1_%2")
                                                        .arg(QLatin1String(QTest::currentTestFunction()),
                                                             QLatin1String(QTest::currentDataTag())));
}

void TestInstallRun::cleanup()
{
    TestDatabase::release(kConnection, &m_info);
}

bool TestInstallRun::createDatabase(const TestEngine& engine)
{
    return TestDatabase::createOrWarn(engine, m_dir.path(), kConnection, &m_info);
}

QString TestInstallRun::scalar(const QString& sql)
{
    return TestDatabase::scalar(sql, {}, kConnection).toString();
}

QString TestInstallRun::writeBackup(const QString& name, const QByteArray& lines)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A failed write only warns: the path is returned either way, and the test then fails on what
    // it reads.
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

// steps is the progress total, one per statement of the engine's schema list plus one: 23 + 1 for
// SQLite and MySQL.
void TestInstallRun::firstInstallation_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("server"); // empty: the test server's address
    QTest::newRow("sqlite") << "sqlite" << 24 << "";
    QTest::newRow("mysql") << "mysql" << 24 << "";
    QTest::newRow("pgsql") << "pgsql" << 38 << ""; // BEGIN, 12 sequences, 23 tables, COMMIT, plus one
    // The test servers listen on a port of 127.0.0.1 only: "localhost" must
    // reach that port, not MariaDB's local socket.
    QTest::newRow("mysql at localhost") << "mysql" << 24 << "localhost";
    QTest::newRow("pgsql at localhost") << "pgsql" << 38 << "localhost";
}

// A first installation with updateSettings on. The run must finish without a failed statement,
// report the single structure phase, leave every index and three first clients in place, stay
// connected as the program's user and store each connection detail in the settings.
void TestInstallRun::firstInstallation()
{
    QFETCH(QString, engineName);
    QFETCH(int, steps);
    QFETCH(QString, server);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    m_info.engine = engine;
    m_info.databaseName = TestEnvironment::uniqueDatabaseName(QStringLiteral("first"));
    if (engineName == QLatin1String("sqlite")) {
        // SQLite's database name is a file path inside the temporary folder. The server engines
        // instead get a program user of their own, with a password holding a quote and a backslash
        // that has to survive quoting in the user statements.
        m_info.databaseName = m_dir.filePath(m_info.databaseName + QStringLiteral(".db"));
    } else {
        m_info.user = QStringLiteral("u") + m_info.databaseName;
        m_info.password = QStringLiteral("pw'\\1");
    }
    InstallRequest request = TestDatabase::installRequest(m_info);
    request.updateSettings = true;
    if (!server.isEmpty())
        request.server = server;

    RecordingObserver observer;
    DatabaseInstaller installer(kConnection, &observer);
    QVERIFY2(installer.run(request) == DatabaseInstaller::Outcome::Done, qPrintable(installer.fatalText()));
    QVERIFY(observer.failedStatements.isEmpty());
    // The bar ends one step short of full; neither the first rows nor the
    // indexes move it.
    QCOMPARE(observer.phases, QStringList{QStringLiteral("Creating Database Structure")});
    QCOMPARE(observer.totals, QList<int>{steps});
    QCOMPARE(observer.lastValue, steps - 1);
    const InstallDialect dialect = InstallDialect::forDriver(engine.specDriver);
    // missingIndexes lists the schema's indexes the database lacks, so an empty list means the run
    // created all of them even though no progress step counts them.
    QCOMPARE(SchemaUpgrade(QSqlDatabase::database(kConnection), dialect).missingIndexes()->size(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Clients")), QStringLiteral("3"));
    // Where a program user was set up, the connection left open under kConnection is logged in as
    // that user, not as the administrator.
    if (!m_info.user.isEmpty())
        QCOMPARE(QSqlDatabase::database(kConnection, false).userName(), m_info.user);

    const QList<std::pair<const char*, QString>> settings = {
        {"/Global/DBServer", request.server},     {"/Global/DBDriver", engine.specDriver},
        {"/Global/DBName", request.databaseName}, {"/Global/DBUser", request.user},
        {"/Global/DBPassword", request.password},
    };
    for (const auto& [key, value] : settings)
        QCOMPARE(InstallSettings::readEntry(QLatin1String(key), QStringLiteral("<none>")), value);
}

void TestInstallRun::replayKeepsEveryByte()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));

    // Texts as the backup writer quotes them: apostrophes doubled, and on
    // MySQL backslashes doubled too.
    const bool mysql = engineName == QLatin1String("mysql");
    // Mirrors how a backup quotes its texts, so the file reads like a real backup for each engine;
    // doubling backslashes for MySQL matches MySQL's reading of them as escapes.
    auto quoted = [mysql](QString text) {
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        if (mysql)
            text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    };
    const QString name = QString::fromUtf8("O'Brien \\ Zoë Łódź 食堂");
    QString picture;
    // Builds a text of just over 1,200,000 characters from four-character items (i modulo 997 as
    // three hex digits, then a comma), about 300,000 of them, so that one backup line is very
    // long.
    for (int i = 0; picture.size() < 1200000; ++i)
        picture += QStringLiteral("%1,").arg(i % 997, 3, 16, QLatin1Char('0'));
    const QString lastNote = QStringLiteral("no line end here");

    QByteArray backup;
    // Five lines ending in different ways: LF, CR LF on the long line, LF on a line for a table
    // that does not exist, and no line end at all on the last one.
    backup +=
        "REPLACE INTO Clients (Name,AccountNumber,Notes) VALUES (" + quoted(name).toUtf8() + ",10,'a')\n";
    backup +=
        "REPLACE INTO Images (Code,Label,Image) VALUES ('X1','big'," + quoted(picture).toUtf8() + ")\r\n";
    backup += "REPLACE INTO NoSuchTable (A) VALUES (1)\n";
    backup += "REPLACE INTO Clients (Name,AccountNumber) VALUES ('TABLE ONE',2)\n";
    backup += "REPLACE INTO Clients (Name,AccountNumber,Notes) VALUES ('Last',11," +
              quoted(lastNote).toUtf8() + ")";
    const QString path = writeBackup(engineName + QStringLiteral(".qbk"), backup);

    RecordingObserver observer;
    BackupReplay replay(QSqlDatabase::database(kConnection), InstallDialect::forDriver(engine.specDriver),
                        &observer);
    // run returns true even when a line fails; failures counts such lines, and the observer
    // receives each failed statement.
    QVERIFY(replay.run(path));
    // All five lines count towards progress, the failing one included.
    QCOMPARE(replay.linesRead(), 5);
    QCOMPARE(observer.totals, QList<int>{5});
    QCOMPARE(observer.lastValue, 5);
    QCOMPARE(replay.failures(), 1);
    QCOMPARE(observer.failedStatements.size(), 1);
    QVERIFY(observer.failedStatements.first().contains(QLatin1String("NoSuchTable")));

    // Each text comes back unchanged: the multi-byte characters, quote and backslash in the name,
    // the long text, and the text of the last line, which had no line end.
    QCOMPARE(scalar(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=10")), name);
    QCOMPARE(scalar(QStringLiteral("SELECT Image FROM Images WHERE Code='X1'")), picture);
    QCOMPARE(scalar(QStringLiteral("SELECT Notes FROM Clients WHERE AccountNumber=11")), lastNote);
    QCOMPARE(scalar(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=2")),
             QStringLiteral("TABLE ONE"));
    // The accounts are the backup's alone: the first rows the database had
    // (CASH, TABLE 2) are gone.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Clients")), QStringLiteral("3"));

    // New rows after a restore get keys above the restored ones.
    QSqlQuery insert(QSqlDatabase::database(kConnection));
    // The insert gives no AccountNumber, so the engine numbers the row: 12, one above the highest
    // restored account 11, which shows the replay moved the engine's counter along.
    QVERIFY2(insert.exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('New')")),
             qPrintable(insert.lastError().text()));
    QCOMPARE(scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name='New'")),
             QStringLiteral("12"));
}

void TestInstallRun::replayRunsOnlyBackupRows()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    const bool mysql = engineName == QLatin1String("mysql");

    // Paths the two refused statements would create if they ran; both must still be absent
    // afterwards.
    const QString attached = m_dir.filePath(engineName + QStringLiteral("-attached.db"));
    const QString copied = m_dir.filePath(engineName + QStringLiteral("-copied"));
    // Six lines of kinds the checks refuse: attaching a file, running a program, deleting rows, a
    // sub-query, a second statement after a semicolon and a function call.
    const QByteArrayList refused = {
        "ATTACH DATABASE '" + attached.toUtf8() + "' AS x",
        "COPY (SELECT 1) TO PROGRAM 'touch " + copied.toUtf8() + "'",
        "DELETE FROM Clients",
        "REPLACE INTO Clients (Name,AccountNumber) VALUES ((SELECT 'sub'),20)",
        "REPLACE INTO Clients (Name,AccountNumber) VALUES ('x',21); DELETE FROM Clients",
        "REPLACE INTO Clients (Name,AccountNumber) VALUES (lower('F'),22)",
    };
    QByteArray backup = refused.join('\n') + '\n';
    // Older backups are Latin-1; a backslash reads as the server reads it.
    // (Rows of another table: the backup's rows of a table replace its own.)
    backup += "REPLACE INTO Supply (Company,Contact) VALUES ('Caf\xe9','30')\n";
    // MySQL backups escape with backslashes, while the other backups double the quote and keep the
    // backslash plain; both forms must store it's followed by a blank and one backslash.
    backup += mysql ? "REPLACE INTO Supply (Company,Contact) VALUES ('it\\'s \\\\','31')\n"
                    : "REPLACE INTO Supply (Company,Contact) VALUES ('it''s \\','31')\n";
    const QString path = writeBackup(engineName + QStringLiteral("-hostile.qbk"), backup);

    RecordingObserver observer;
    BackupReplay replay(QSqlDatabase::database(kConnection), InstallDialect::forDriver(engine.specDriver),
                        &observer);
    QVERIFY(replay.run(path));
    // Each refused line counts as a failure and is reported in file order with its exact text.
    QCOMPARE(replay.failures(), int(refused.size()));
    QCOMPARE(observer.failedStatements.size(), refused.size());
    for (qsizetype i = 0; i < refused.size(); ++i)
        QCOMPARE(observer.failedStatements.at(i), QString::fromUtf8(refused.at(i)));
    QVERIFY(!QFile::exists(attached));
    QVERIFY(!QFile::exists(copied));
    // Every Clients line was refused, so the table keeps its three rows: neither the DELETE nor a
    // partly run line removed any of them.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Clients")), QStringLiteral("3"));
    // The Latin-1 é of the older-style line arrives as é.
    QCOMPARE(scalar(QStringLiteral("SELECT Company FROM Supply WHERE Contact='30'")),
             QString::fromUtf8("Café"));
    QCOMPARE(scalar(QStringLiteral("SELECT Company FROM Supply WHERE Contact='31'")),
             QStringLiteral("it's \\"));
}

// A text with backslashes and line breaks comes back as it was written on
// every engine, whatever that server makes of a backslash.
void TestInstallRun::replayReadsEscapeTexts()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));

    const QString path = writeBackup(
        engineName + QStringLiteral("-escapes.qbk"),
        "REPLACE INTO Clients (Name,AccountNumber,Notes) VALUES (E'two\\nlines, \\\\n, \\\\N, "
        "C:\\\\ and it''s\\r',40,E'\\\\')\n"
        "REPLACE INTO Clients (Name,AccountNumber,Notes) VALUES ('plain',41,e'caf\xc3\xa9 \\'x\\'')\n");
    RecordingObserver observer;
    BackupReplay replay(QSqlDatabase::database(kConnection), InstallDialect::forDriver(engine.specDriver),
                        &observer);
    QVERIFY(replay.run(path));
    QCOMPARE(replay.failures(), 0);
    // \\n and \\N come back as a backslash followed by a letter, not as line breaks.
    QCOMPARE(scalar(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=40")),
             QStringLiteral("two\nlines, \\n, \\N, C:\\ and it's\r"));
    QCOMPARE(scalar(QStringLiteral("SELECT Notes FROM Clients WHERE AccountNumber=40")),
             QStringLiteral("\\"));
    QCOMPARE(scalar(QStringLiteral("SELECT Notes FROM Clients WHERE AccountNumber=41")),
             QString::fromUtf8("café 'x'"));
}

// Lines run in batches of a transaction each: a line that fails or is
// refused is reported once, in the order of the file, and every other line
// of its batch and of the others stays.
void TestInstallRun::replayInBatchesKeepsGoodLines()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));

    QByteArrayList lines;
    // Ten good lines, for accounts 50 to 59.
    for (int account = 50; account < 60; ++account)
        lines << "REPLACE INTO Clients (Name,AccountNumber) VALUES ('C" + QByteArray::number(account) + "'," +
                     QByteArray::number(account) + ")";
    const QByteArray refused = "DELETE FROM Clients";
    const QByteArray failing = "INSERT INTO Clients (Name,AccountNumber) VALUES ('twice',50)";
    // After the three inserts the file holds thirteen lines, in this order: 50, 51, refused, 52,
    // 53, 54, failing, refused, 55, 56, 57, 58, 59.
    lines.insert(2, refused); // in the first batch, which stands
    lines.insert(6, failing); // in the second, which runs again line by line
    lines.insert(7, refused);
    const QString path = writeBackup(engineName + QStringLiteral("-batches.qbk"), lines.join('\n') + '\n');

    RecordingObserver observer;
    // With batches of four lines the file splits into [50, 51, refused, 52], [53, 54, failing,
    // refused], [55 to 58] and [59]. The failing INSERT repeats account 50, which the first batch
    // has already written.
    BackupReplay replay(QSqlDatabase::database(kConnection), InstallDialect::forDriver(engine.specDriver),
                        &observer, 4);
    QVERIFY(replay.run(path));
    QCOMPARE(replay.linesRead(), 13);
    QCOMPARE(observer.lastValue, 13);
    // Three failures, in file order, even though the second batch is retried line by line, so the
    // refused line in that batch is not reported twice.
    QCOMPARE(replay.failures(), 3);
    QCOMPARE(observer.failedStatements, QStringList({QString::fromUtf8(refused), QString::fromUtf8(failing),
                                                     QString::fromUtf8(refused)}));
    // Ten clients: the backup's accounts replaced the three first rows, and none of the good lines
    // in the retried batch was lost.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Clients")), QStringLiteral("10"));
    // The failing INSERT left account 50 as the first batch wrote it.
    QCOMPARE(scalar(QStringLiteral("SELECT Name FROM Clients WHERE AccountNumber=50")),
             QStringLiteral("C50"));
}

// A changed bill's reversal carried in a backup becomes one reversal
// however often the backup is replayed, its change named or not (a backup
// of a table without ChangeId), into the till's table as it is now or as an
// earlier release made it, without ChangeId (the reversal then keeps no
// name).
void TestInstallRun::replayMakesEachReversalOnce()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    const QString change = QStringLiteral("0f6c3a52-8e1d-4b7a-9c2e-5d4f3b2a1c0e");
    // A log line for a bill reversal whose Info carries the reversal's columns as name=value
    // pairs: invoice 300 names its change, while invoice 301 leaves ChangeId empty.
    const auto line = [](int invoice, const QString& name) {
        return QStringLiteral(
                   "REPLACE INTO Actions (MyDate,Action,Who,Info,Status) VALUES ('2024-05-02 "
                   "10:00:00','Bill Reversal','billreversals','InvoiceNumber=%1;AccountNumber=8;"
                   "MyDate=2024-05-02 10:00:00;Amount=125.00;Rounding=0.00;Cost=50.00;"
                   "Tax1Price=0.00;Tax2Price=0.00;BothPrice=125.00;Tax1=0.0000;Tax2=0.0000;Status=;"
                   "ChangeId=%2','0')\n")
            .arg(invoice)
            .arg(name)
            .toUtf8();
    };
    const QString path =
        writeBackup(QStringLiteral("reversals.qbk"), line(300, change) + line(301, QString()));
    const auto exec = [](const QString& sql) { return TestDatabase::exec(sql, {}, kConnection); };
    const InstallDialect dialect = InstallDialect::forDriver(engine.specDriver);
    // First into the table as the run leaves it, then into an older table without ChangeId that is
    // built here by hand.
    for (const bool olderTable : {false, true}) {
        // With olderTable false this drop leaves no billreversals table at all, so the checks
        // below also prove that the replay leaves one behind with a ChangeId column.
        QVERIFY(exec(QStringLiteral("DROP TABLE IF EXISTS billreversals")));
        if (olderTable)
            QVERIFY(exec(QStringLiteral(
                "CREATE TABLE billreversals (InvoiceNumber INTEGER NOT NULL, AccountNumber INTEGER, MyDate "
                "date, Amount DECIMAL(12,2) DEFAULT 0 NOT NULL, Rounding DECIMAL(12,2) DEFAULT 0 NOT NULL, "
                "Cost "
                "DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax1Price DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax2Price "
                "DECIMAL(12,2) DEFAULT 0 NOT NULL, BothPrice DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax1 "
                "DECIMAL(10,4) DEFAULT 0 NOT NULL, Tax2 DECIMAL(10,4) DEFAULT 0 NOT NULL, Status CHAR(1) "
                "DEFAULT '' NOT NULL)")));
        // Two replays of the same file: the second must neither fail nor add a second reversal.
        for (int run = 0; run < 2; ++run) {
            RecordingObserver observer;
            BackupReplay replay(QSqlDatabase::database(kConnection), dialect, &observer);
            QVERIFY(replay.run(path));
            QVERIFY2(observer.failedStatements.isEmpty(), qPrintable(observer.failedStatements.join('\n')));
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM billreversals WHERE InvoiceNumber=300 AND Amount=125"),
                 QStringLiteral("1"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM billreversals WHERE InvoiceNumber=301 AND Amount=125"),
                 QStringLiteral("1"));
        // Exactly two rows after two replays, one per invoice.
        QCOMPARE(scalar("SELECT COUNT(*) FROM billreversals"), QStringLiteral("2"));
        if (!olderTable)
            QCOMPARE(scalar("SELECT ChangeId FROM billreversals WHERE InvoiceNumber=300"), change);
        // No Actions row of that kind remains: each such line becomes a reversal row instead of a
        // log entry.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Actions WHERE Action='Bill Reversal'"), QStringLiteral("0"));
    }
}

// Create ticked over a database that exists (the wizard's look at it
// failed, or a tool asked for it): nothing is made again, and nothing on
// the server changes.
void TestInstallRun::rerunOverExistingDatabase()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    // The connection is removed so that the installer opens its own under the same name.
    QSqlDatabase::removeDatabase(kConnection);

    RecordingObserver observer;
    DatabaseInstaller installer(kConnection, &observer);
    InstallRequest request = TestDatabase::installRequest(m_info);
    // installRequest asks for the database to be created. Finding it already holding tables, the
    // run is refused without running a statement, asking a question or writing a settings file.
    QCOMPARE(installer.run(request), DatabaseInstaller::Outcome::Refused);
    QCOMPARE(installer.fatalCaption(), QStringLiteral("Create Database"));
    QVERIFY2(installer.fatalText().contains(QLatin1String("already exists and holds tables")),
             qPrintable(installer.fatalText()));
    QVERIFY(observer.failedStatements.isEmpty());
    QVERIFY(observer.questions.isEmpty());
    QVERIFY(!QFile::exists(InstallSettings::filePath()));
    QString error;
    // Reopened as the program's user, the database still holds its three clients, one user and one
    // site row.
    QVERIFY2(TestDatabase::open(m_info, kConnection, &error), qPrintable(error));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Clients")), QStringLiteral("3"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Personel")), QStringLiteral("1"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM SysInfo")), QStringLiteral("1"));
}

// A backup restored into a database the wizard filled with its first rows
// leaves the backup's rows alone in every table it holds rows of: one site
// row (one sequence counter), the backup's accounts and users. A table the
// backup holds no row of keeps its own, and a line that fails takes no row
// of the database with it.
void TestInstallRun::restoreKeepsOneSetOfRows()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    // A Supply row the backup holds nothing for; it has to survive the restore.
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Supply (Company) VALUES ('FRESH FISH')"), {},
                               kConnection));
    // Closed and removed so the installer opens the database itself.
    QSqlDatabase::database(kConnection).close();
    QSqlDatabase::removeDatabase(kConnection);

    // The Admin row under another id, its code unchanged: on PostgreSQL that
    // collides with the wizard's Admin on the code, not on the key.
    const QString backup =
        writeBackup(engineName + QStringLiteral("-shop.qbk"),
                    "REPLACE INTO SysInfo (ALINE1,Tax1Name,Tax1,TaxMode,SequenceNo) VALUES ('Old "
                    "Shop','VAT',0.15,'E',3)\n"
                    "REPLACE INTO Clients (Name,AccountNumber) VALUES ('CASH',1)\n"
                    "REPLACE INTO Clients (Name,Nowhere,AccountNumber) VALUES ('LOST',1,9)\n"
                    "REPLACE INTO Clients (Name,AccountNumber) VALUES ('TABLE 7',7)\n"
                    "REPLACE INTO Personel (Name,Code,id) VALUES ('Admin','wyb',4)\n"
                    "REPLACE INTO Personel (Name,Code,id) VALUES ('ANN','1234',5)\n");
    // The backup has six lines: one site row; three client lines, where the LOST line names a
    // column Clients lacks; and two users, the first being Admin under id 4.
    const InstallRequest request = TestDatabase::restoreRequest(m_info, backup);
    RecordingObserver observer;
    {
        // The installer lives only in this block, while the observer outlives it so its records
        // can be checked afterwards.
        DatabaseInstaller installer(kConnection, &observer);
        // StatementsFailed with a count of one: the run finishes, and the bad line is the only one
        // reported.
        QCOMPARE(installer.run(request), DatabaseInstaller::Outcome::StatementsFailed);
        QCOMPARE(installer.failedStatements(), 1);
    }
    QCOMPARE(observer.failedStatements.size(), 1);
    QVERIFY(observer.failedStatements.first().contains(QLatin1String("LOST")));

    // Joins every value of the first column with commas, giving an empty string when the query
    // fails.
    const auto column = [this](const QString& sql) {
        QStringList values;
        QSqlQuery query(QSqlDatabase::database(kConnection));
        if (query.exec(sql))
            while (query.next())
                values << query.value(0).toString();
        return values.join(QLatin1Char(','));
    };
    // One SysInfo row carrying the backup's counter 3, not two site rows.
    QCOMPARE(column(QStringLiteral("SELECT SequenceNo FROM SysInfo")), QStringLiteral("3"));
    QCOMPARE(column(QStringLiteral("SELECT ALINE1 FROM SysInfo")), QStringLiteral("Old Shop"));
    // The wizard's clients are gone and LOST never arrived, leaving only CASH and TABLE 7.
    QCOMPARE(column(QStringLiteral("SELECT Name FROM Clients ORDER BY AccountNumber")),
             QStringLiteral("CASH,TABLE 7"));
    // Only ids 4 and 5: the wizard's Admin was removed before the backup's Admin arrived with the
    // same code.
    QCOMPARE(column(QStringLiteral("SELECT id FROM Personel ORDER BY id")), QStringLiteral("4,5"));
    QCOMPARE(column(QStringLiteral("SELECT Company FROM Supply")), QStringLiteral("FRESH FISH"));
    // New rows take numbers after the restored ones.
    QVERIFY(
        TestDatabase::exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('TABLE 8')"), {}, kConnection));
    // The engine's counter was moved above the highest restored account, 7.
    QVERIFY(scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name='TABLE 8'")).toInt() > 7);
}

// A backup an earlier release wrote while the tills sold: besides bill 40
// and receipt 70, held whole, it holds one row of a bill it lacks. New
// invoices and receipts, inserted as the till inserts them, are numbered
// above every number the rows refer to, and the next printed bill number
// above the bills' own. Only a file with such rows brings a notice. A
// whole file keeps its site's counter, here reset below its bills' numbers.
void TestInstallRun::restoreNumbersAboveBillsHeldInPart_data()
{
    // The whole bills hold invoice 40 and receipt 70. Each case adds lines that may refer to
    // higher numbers, and the test expects new invoices and receipts to be numbered above the
    // highest number of each kind.
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<bool>("olderTables"); // SQLite's Invoice and Receipt made without their counter
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("invoices"); // the highest invoice number referred to
    QTest::addColumn<int>("receipts");
    // Each tuple holds a row name, the extra backup lines, and the highest invoice and receipt
    // numbers they refer to. A case that raises neither kind keeps 40 or 70. In the settled-by
    // case, the CrossRef of an invoice's ledger row names receipt 74. In the numbers-apart case,
    // the R row 90 raises only receipts and the Q row 80 only invoices.
    const QList<std::tuple<const char*, QByteArray, int, int>> cases = {
        {"whole bills", QByteArray(), 40, 70},
        {"order line",
         "REPLACE INTO InvoiceItem (MyNumber,InvoiceNumber,Quantity,Price,Description) "
         "VALUES (2,41,1,189,'STEAK')",
         41, 70},
        {"archived line",
         "REPLACE INTO InvoiceItemArchive (id,MyNumber,InvoiceNumber,Quantity,Price,"
         "Description) VALUES (1,3,43,1,5,'COLA')",
         43, 70},
        {"return", "REPLACE INTO Returns (id,InvoiceNumber,InvoiceItemNumber,Status) VALUES (1,44,2,'R')", 44,
         70},
        {"invoice's ledger row",
         "REPLACE INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber) "
         "VALUES (1,'I','2026-12-01',189,45)",
         45, 70},
        {"voided invoice archived",
         "REPLACE INTO JournalArchive (AccountNumber,Description,MyDate,Amount,"
         "MyNumber) VALUES (1,'VI','2026-12-01',189,46)",
         46, 70},
        {"payment's ledger row",
         "REPLACE INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber) "
         "VALUES (1,'R','2026-12-01',-189,71)",
         40, 71},
        {"voided payment archived",
         "REPLACE INTO JournalArchive (AccountNumber,Description,MyDate,Amount,"
         "MyNumber) VALUES (1,'VR','2026-12-01',-189,75)",
         40, 75},
        {"settled by",
         "REPLACE INTO JournalArchive (AccountNumber,Description,MyDate,Amount,MyNumber,"
         "CrossRef) VALUES (1,'I','2026-12-01',10,40,74)",
         40, 74},
        {"void records",
         "REPLACE INTO Voids (Reason,DocType,Number) VALUES ('WRONG TABLE','I',47)\n"
         "REPLACE INTO Voids (Reason,DocType,Number) VALUES ('WRONG TABLE','R',76)",
         47, 76},
        // A receipt's ledger row numbers no invoice, and an invoice's no receipt.
        {"numbers apart",
         "REPLACE INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber) "
         "VALUES (1,'R','2026-12-01',-189,90)\n"
         "REPLACE INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber) "
         "VALUES (1,'Q','2026-12-01',189,80)",
         80, 90},
    };
    // Every case runs on all three engines.
    for (const char* engine : {"sqlite", "mysql", "pgsql"}) {
        for (const auto& [name, line, invoices, receipts] : cases)
            QTest::addRow("%s, %s", engine, name) << engine << false << line << invoices << receipts;
    }
    // Older tables on SQLite only, combining the order line for invoice 41 with the payment's
    // ledger row for receipt 71.
    QTest::newRow("sqlite, older tables")
        << "sqlite" << true << std::get<1>(cases.at(1)) + "\n" + std::get<1>(cases.at(6)) << 41 << 71;
}

void TestInstallRun::restoreNumbersAboveBillsHeldInPart()
{
    QFETCH(QString, engineName);
    QFETCH(bool, olderTables);
    QFETCH(QByteArray, line);
    QFETCH(int, invoices);
    QFETCH(int, receipts);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    // Drops Invoice and Receipt and recreates them as the administrator, from SQLite's statement
    // without AUTOINCREMENT.
    if (olderTables) {
        QStringList older;
        for (const QString& table : {QStringLiteral("Invoice"), QStringLiteral("Receipt")})
            older << QStringLiteral("DROP TABLE ") + table
                  << InstallSchema::createStatement(table, InstallDialect::Kind::Sqlite)
                         .remove(QStringLiteral(" AUTOINCREMENT"));
        QVERIFY(TestDatabase::execAsAdministrator(m_info, older, kConnection));
    }
    QSqlDatabase::database(kConnection).close();
    QSqlDatabase::removeDatabase(kConnection);

    // The whole bills: site counter 3; invoice 40, holding sequence number 9, with its order line
    // and a ledger row that refers to receipt 70; and receipt 70 with its own ledger row.
    const QByteArray whole =
        "REPLACE INTO SysInfo (ALINE1,Tax1Name,Tax1,TaxMode,SequenceNo) VALUES ('Old "
        "Shop','VAT',0.15,'E',3)\n"
        "REPLACE INTO Invoice (MyDate,AccountNumber,Status,MyNumber,SequenceNo) "
        "VALUES ('2026-12-01 12:00:00',1,'C',40,9)\n"
        "REPLACE INTO InvoiceItem (MyNumber,InvoiceNumber,Quantity,Price,Description) VALUES "
        "(1,40,1,10,'SOUP')\n"
        "REPLACE INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber,CrossRef) "
        "VALUES (1,'I','2026-12-01',10,40,70)\n"
        "REPLACE INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber) "
        "VALUES (1,'R','2026-12-01',-10,70)\n"
        "REPLACE INTO Receipt (MyDate,AccountNumber,CashAmount,MyNumber) VALUES ('2026-12-01 "
        "12:00:00',1,10,70)\n";
    const QString backup = writeBackup(engineName + QStringLiteral("-partial.qbk"), whole + line);
    RecordingObserver observer;
    QCOMPARE(DatabaseInstaller(kConnection, &observer).run(TestDatabase::restoreRequest(m_info, backup)),
             DatabaseInstaller::Outcome::Done);
    // A notice comes only when extra lines were added, and it names each number beyond 40 or 70
    // after a #.
    QCOMPARE(observer.notices.size(), line.isEmpty() ? 0 : 1);
    // Worked example for the payment's ledger row: receipts is 71 and invoices is 40, so the
    // notice must contain # 71, and the invoice side is not checked.
    for (const int passed : {invoices > 40 ? invoices : 0, receipts > 70 ? receipts : 0}) {
        if (passed > 0)
            QVERIFY2(observer.notices.first().contains(QStringLiteral("# %1").arg(passed)),
                     qPrintable(observer.notices.first()));
    }

    // As OrderSaver::createInvoice and ReceiptStore::insertReceipt insert them.
    const InstallDialect dialect = InstallDialect::forDriver(engine.specDriver);
    // Inserts a row as the till does and returns the number the engine gave it, through RETURNING
    // on PostgreSQL and lastInsertId elsewhere, or 0 if the insert failed.
    const auto newNumber = [&](const QString& insert) {
        QSqlQuery query(QSqlDatabase::database(kConnection));
        const bool inserted =
            query.exec(insert + (dialect.isPostgres() ? QStringLiteral(" RETURNING MyNumber") : QString()));
        if (!inserted)
            qWarning("%s", qPrintable(query.lastError().text()));
        if (dialect.isPostgres())
            return inserted && query.next() ? query.value(0).toInt() : 0;
        return inserted ? query.lastInsertId().toInt() : 0;
    };
    // The new invoice is one above the highest invoice referred to. For the order line that is 42,
    // even though no invoice 41 row exists.
    QCOMPARE(newNumber(QStringLiteral("INSERT INTO Invoice (MyDate,AccountNumber,Status,Tax1,Tax2,Waiter) "
                                      "VALUES ('2026-12-02 12:00:00',1,'P',0,0,'ANN')")),
             invoices + 1);
    QCOMPARE(newNumber(QStringLiteral("INSERT INTO Receipt (MyDate,AccountNumber,CashAmount,Waiter) "
                                      "VALUES ('2026-12-02 12:00:00',1,10,'ANN')")),
             receipts + 1);
    // The next bill is printed with SysInfo's number plus one.
    QCOMPARE(scalar(QStringLiteral("SELECT SequenceNo FROM SysInfo")),
             line.isEmpty() ? QStringLiteral("3") : QStringLiteral("9"));
    // Nothing of the numbering's own stands among the rows.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")), QStringLiteral("2"));
    // Two rows in each table, the backup's and the one just inserted, so raising the counters left
    // no filler row behind. The SysInfo check above expects 9, the invoice's sequence number, only
    // for a partial file, while a whole file keeps 3 although its invoice holds 9.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Receipt")), QStringLiteral("2"));
    // After the restore both older tables carry AUTOINCREMENT again, and no index is missing.
    if (olderTables) {
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                                       "sql LIKE '%AUTOINCREMENT%'")),
                 QStringLiteral("2"));
        QSqlDatabase db = QSqlDatabase::database(kConnection);
        QCOMPARE(SchemaUpgrade(db, dialect).missingIndexes()->size(), 0);
    }
}

// Three engines, a restore into the wizard's database or into a new one, and one or two open
// sales: twelve rows.
void TestInstallRun::keylessLogLinesFollowTheLog_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<bool>("intoWizards"); // else into a new database
    QTest::addColumn<int>("sales");
    for (const char* engine : {"sqlite", "mysql", "pgsql"}) {
        for (const bool intoWizards : {false, true}) {
            for (const int sales : {1, 2})
                QTest::addRow("%s, %s, %d open sale(s)", engine,
                              intoWizards ? "into the wizard's database" : "into a new database", sales)
                    << engine << intoWizards << sales;
        }
    }
}

// A backup of a restaurant that logs its actions: thousands of log rows
// with their ids, then the lines of the cash sales open on a till, which
// carry none. Every log row comes back with its id, and each sale's line
// once, after them; also over a database the wizard made and a till
// logged into first.
void TestInstallRun::keylessLogLinesFollowTheLog()
{
    QFETCH(QString, engineName);
    QFETCH(bool, intoWizards);
    QFETCH(int, sales);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    // 3000 log lines with explicit ids 1 to 3000, each with its id as Info, followed by one
    // keyless line per open sale.
    constexpr int logRows = 3000;
    QByteArray lines;
    for (int id = 1; id <= logRows; ++id)
        lines += "REPLACE INTO Actions (id,MyDate,Action,Who,Info,Status) VALUES (" + QByteArray::number(id) +
                 ",'2026-12-15 10:00:00','LOGIN','ANN','" + QByteArray::number(id) + "','0')\n";
    // Sale numbers 60412 and 60413 go into Info so that each sale's line can be found on its own.
    const auto saleInfo = [](int sale) { return QStringLiteral("InvoiceNumber=%1").arg(60411 + sale); };
    for (int sale = 1; sale <= sales; ++sale)
        lines += "REPLACE INTO Actions (MyDate,Action,Who,Info,Status) VALUES ('2026-12-15 23:17:10','Open "
                 "Cash Sale','backup','" +
                 saleInfo(sale).toLatin1() + "','0')\n";
    const QString backup = writeBackup(engineName + QStringLiteral("-log.qbk"), lines);

    // The wizard's database first gets five log rows of its own, as a till logging in would, and
    // the restore then has to replace them with the backup's log.
    if (intoWizards) {
        QVERIFY(createDatabase(engine));
        for (int login = 0; login < 5; ++login)
            QVERIFY(
                TestDatabase::exec(QStringLiteral("INSERT INTO Actions (MyDate,Action,Who,Info,Status) "
                                                  "VALUES ('2027-01-02 09:00:00','LOGIN','Admin','','0')"),
                                   {}, kConnection));
        QSqlDatabase::database(kConnection).close();
        QSqlDatabase::removeDatabase(kConnection);
        RecordingObserver observer;
        QCOMPARE(DatabaseInstaller(kConnection, &observer).run(TestDatabase::restoreRequest(m_info, backup)),
                 DatabaseInstaller::Outcome::Done);
        QVERIFY2(observer.failedStatements.isEmpty(), qPrintable(observer.failedStatements.join('\n')));
    } else {
        // Otherwise the database is created and filled from the backup in one step.
        QString error;
        QVERIFY2(TestDatabase::create(engine, m_dir.path(), kConnection, &m_info, &error, backup),
                 qPrintable(error));
    }

    QSqlQuery log(QSqlDatabase::database(kConnection));
    QVERIFY(log.exec(QStringLiteral("SELECT id,Info FROM Actions WHERE Action='LOGIN' ORDER BY id")));
    int id = 0;
    // The LOGIN rows must read 1, 2, ..., 3000, each with a matching Info: none missing, none
    // renumbered, and none of the wizard's five left.
    while (log.next()) {
        ++id;
        QCOMPARE(log.value(0).toInt(), id);
        QCOMPARE(log.value(1).toString(), QString::number(id));
    }
    QCOMPARE(id, logRows);
    for (int sale = 1; sale <= sales; ++sale) {
        const QVariantList values = {saleInfo(sale)};
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='Open Cash "
                                                     "Sale' AND Who='backup' AND Status='0' AND Info=?"),
                                      values, kConnection)
                     .toInt(),
                 1);
        // Each sale's line got an id above 3000, after every log row, rather than a low id that
        // would clash with the log.
        QVERIFY(
            TestDatabase::scalar(QStringLiteral("SELECT id FROM Actions WHERE Info=?"), values, kConnection)
                .toInt() > logRows);
    }
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt(), logRows + sales);
}

// The tills' user exists on the server with another password than the one
// typed (mistyped, as on a further till): the server is left as it was and
// the run says the password was refused, unless the manager agrees, when
// asked, to give that user the new password.
void TestInstallRun::wrongUserPassword_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("answer");
    // Server engines only, since SQLite has no users.
    for (const char* engine : {"mysql", "pgsql"}) {
        const QString name = QLatin1String(engine);
        QTest::addRow("%s: continue", engine) << name << "continue" << false;
        QTest::addRow("%s: continue, restoring", engine) << name << "restore" << false;
        QTest::addRow("%s: new database, keep the password", engine) << name << "create" << false;
        QTest::addRow("%s: new database, change the password", engine) << name << "create" << true;
    }
}

void TestInstallRun::wrongUserPassword()
{
    QFETCH(QString, engineName);
    QFETCH(QString, task);
    QFETCH(bool, answer);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    QSqlDatabase::database(kConnection).close();
    QSqlDatabase::removeDatabase(kConnection);

    TestDatabaseInfo other = m_info;
    other.databaseName = TestEnvironment::uniqueDatabaseName(QStringLiteral("second"));
    // Runs on every exit from the test, the early return included, so a second database made when
    // the manager agrees is dropped as well; only that database is dropped, not the user.
    auto dropOther = qScopeGuard([&other] {
        QSqlDatabase::removeDatabase(kConnection);
        other.user.clear(); // the user goes with the first database
        TestDatabase::drop(other);
    });
    // The create task uses the second database name, so the user exists while its database does
    // not; the continue and restore tasks point at the first database.
    InstallRequest request = TestDatabase::installRequest(task == QLatin1String("create") ? other : m_info);
    // A password unlike the user's current one, holding a quote and a backslash.
    request.password = QStringLiteral("typo'\\123");
    request.create = task == QLatin1String("create");
    request.restore = task == QLatin1String("restore");
    // An empty but existing backup file, so that a restore request is complete.
    request.backupFile = writeBackup(QStringLiteral("never-read.qbk"), "");
    RecordingObserver observer;
    observer.answer = answer;
    DatabaseInstaller::Outcome outcome = DatabaseInstaller::Outcome::Done;
    QString caption;
    QString text;
    {
        DatabaseInstaller installer(kConnection, &observer);
        outcome = installer.run(request);
        caption = installer.fatalCaption();
        text = installer.fatalText();
    }
    QSqlDatabase::removeDatabase(kConnection);
    QVERIFY(observer.failedStatements.isEmpty());
    // Only a create run asks whether to give the existing user the typed password, and the
    // observer's answer field replies to that question.
    QCOMPARE(observer.questions.size(), request.create ? 1 : 0);
    if (request.create)
        QVERIFY2(observer.questions.first().contains(QLatin1String("already exists on the server")),
                 qPrintable(observer.questions.first()));

    // Tries to log in as the first database's user with the given password, on a connection of its
    // own that is removed straight afterwards.
    const auto logsIn = [&](const QString& password) {
        TestDatabaseInfo login = m_info;
        login.password = password;
        QString error;
        const bool opened = TestDatabase::open(login, QStringLiteral("login"), &error);
        QSqlDatabase::removeDatabase(QStringLiteral("login"));
        return opened;
    };
    // The manager agreed: the run completes, and the user now has only the typed password.
    if (answer) {
        QCOMPARE(outcome, DatabaseInstaller::Outcome::Done);
        QVERIFY(logsIn(request.password));
        QVERIFY(!logsIn(m_info.password));
        return;
    }
    QCOMPARE(outcome, DatabaseInstaller::Outcome::Refused);
    QVERIFY2(text.contains(QLatin1String("The server refused the login of the user \"%1\"").arg(m_info.user)),
             qPrintable(text));
    QVERIFY2(text.contains(request.create ? QLatin1String("refused the password typed")
                                          : QLatin1String("was not accepted")),
             qPrintable(text));
    // The refusal text never repeats the typed password.
    QVERIFY(!text.contains(request.password));
    QCOMPARE(caption, request.create    ? QStringLiteral("Create Database")
                      : request.restore ? QStringLiteral("Restore Database")
                                        : QStringLiteral("Open Database"));
    // Refused: the old password still works, no settings were written, and the lookup as
    // administrator finds no second database.
    QVERIFY(logsIn(m_info.password));
    QVERIFY(!QFile::exists(InstallSettings::filePath()));
    // No new database was made for it.
    DatabaseLookup lookup(InstallDialect::forDriver(engine.specDriver), engine.host, engine.port);
    QCOMPARE(lookup.asAdministrator(other.databaseName, engine.adminUser, engine.adminPassword),
             DatabaseLookup::Found::Absent);
}

// A database made when order lines held two decimals of quantity and
// discounts below 100 %: a run over it widens the two line tables and keeps
// every row, key and later number.
void TestInstallRun::upgradeWidensOrderLines()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    const InstallDialect dialect = InstallDialect::forDriver(engine.specDriver);

    QStringList older;
    // Both line tables are rebuilt from today's statement, but with the narrower Quantity and
    // Discount types.
    for (const QString& table : {QStringLiteral("InvoiceItem"), QStringLiteral("InvoiceItemArchive")}) {
        QString create = InstallSchema::createStatement(table, dialect.kind());
        create.replace(QStringLiteral("Quantity DECIMAL(10,3)"), QStringLiteral("Quantity DECIMAL(10,2)"));
        create.replace(QStringLiteral("Discount DECIMAL(6,3)"), QStringLiteral("Discount DECIMAL(5,3)"));
        older << QStringLiteral("DROP TABLE ") + table << create;
    }
    // On PostgreSQL, tables the administrator recreates belong to the administrator, so the
    // program's user has to be granted its rights on them again.
    if (dialect.isPostgres())
        older << QStringLiteral(
                     "GRANT SELECT, INSERT, UPDATE, DELETE ON InvoiceItem, InvoiceItemArchive TO %1")
                     .arg(m_info.user);
    QVERIFY(TestDatabase::execAsAdministrator(m_info, older, kConnection));
    // Four narrow columns: the two narrowed ones in each of the two tables.
    QCOMPARE(SchemaUpgrade(QSqlDatabase::database(kConnection), dialect).narrowColumns()->size(), 4);

    const auto exec = [](const QString& sql) { return TestDatabase::exec(sql, {}, kConnection); };
    // These values fit the old types: 2.50 fits DECIMAL(10,2), and 12.500 and 99.500 fit
    // DECIMAL(5,3), whose largest value is 99.999.
    QVERIFY(exec("INSERT INTO InvoiceItem (InvoiceNumber,Quantity,Discount,Price,Description) "
                 "VALUES (3,'2.50','12.500','10.00','BURGER')"));
    const int kept = scalar("SELECT MyNumber FROM InvoiceItem").toInt();
    QVERIFY(exec("INSERT INTO InvoiceItemArchive (id,MyNumber,InvoiceNumber,Quantity,Discount,Price,"
                 "Description) VALUES (3,5,2,'1.00','99.500','4.00','COLA')"));
    QSqlDatabase::database(kConnection).close();
    QSqlDatabase::removeDatabase(kConnection);

    RecordingObserver observer;
    DatabaseInstaller installer(kConnection, &observer);
    InstallRequest request = TestDatabase::installRequest(m_info);
    request.create = false; // the wizard's "Continue" with a database that exists
    QCOMPARE(installer.run(request), DatabaseInstaller::Outcome::Done);
    QVERIFY(observer.phases.contains(QStringLiteral("Upgrading Database Structure")));
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    if (!m_info.user.isEmpty())
        QCOMPARE(db.userName(), m_info.user);
    // Nothing narrow is left after the run.
    QCOMPARE(SchemaUpgrade(db, dialect).narrowColumns()->size(), 0);

    // The rows as they were, with their keys; new rows hold what the
    // widened columns promise and take the numbers after the kept ones.
    QCOMPARE(scalar("SELECT Quantity FROM InvoiceItem WHERE Description='BURGER'").toDouble(), 2.5);
    QCOMPARE(scalar("SELECT MyNumber FROM InvoiceItem WHERE Description='BURGER'").toInt(), kept);
    QCOMPARE(scalar("SELECT Discount FROM InvoiceItemArchive WHERE id=3").toDouble(), 99.5);
    QCOMPARE(scalar("SELECT Description FROM InvoiceItemArchive WHERE MyNumber=5"), QStringLiteral("COLA"));
    // These values fit only the widened types: 2.555 needs three decimals, and 100.000 needs
    // DECIMAL(6,3).
    QVERIFY(exec("INSERT INTO InvoiceItem (InvoiceNumber,Quantity,Discount,Price,Description) "
                 "VALUES (3,'2.555','100.000','0.00','STEAK')"));
    // The key counter carried over, so the new line takes kept + 1.
    QCOMPARE(scalar("SELECT MyNumber FROM InvoiceItem WHERE Description='STEAK'").toInt(), kept + 1);
    QCOMPARE(scalar("SELECT Quantity FROM InvoiceItem WHERE Description='STEAK'").toDouble(), 2.555);
    QCOMPARE(scalar("SELECT Discount FROM InvoiceItem WHERE Description='STEAK'").toDouble(), 100.0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Clients"), QStringLiteral("3"));

    // A second run finds nothing left to widen.
    RecordingObserver again;
    // A second run over the widened tables reports no upgrade phase.
    QCOMPARE(DatabaseInstaller(kConnection, &again).run(request), DatabaseInstaller::Outcome::Done);
    QVERIFY(!again.phases.contains(QStringLiteral("Upgrading Database Structure")));
}

// A database made when stock levels and received quantities held two
// decimals: a run over it widens them to three, keeping every row (the
// largest level either way among them) and the receipts' numbers.
void TestInstallRun::upgradeWidensStockLevels()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    const InstallDialect dialect = InstallDialect::forDriver(engine.specDriver);

    QStringList older;
    for (const QString& table : {QStringLiteral("Inventory"), QStringLiteral("StockTraceItem")}) {
        QString create = InstallSchema::createStatement(table, dialect.kind());
        // Both tables must still use DECIMAL(11,3) today; otherwise the replacement below would
        // change nothing and the test would prove nothing.
        QVERIFY(create.contains(QStringLiteral("DECIMAL(11,3)")));
        create.replace(QStringLiteral("DECIMAL(11,3)"), QStringLiteral("DECIMAL(10,2)"));
        older << QStringLiteral("DROP TABLE ") + table << create;
    }
    if (dialect.isPostgres())
        older << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON Inventory, StockTraceItem TO %1")
                     .arg(m_info.user);
    QVERIFY(TestDatabase::execAsAdministrator(m_info, older, kConnection));
    // Five narrow columns across the two tables.
    QCOMPARE(SchemaUpgrade(QSqlDatabase::database(kConnection), dialect).narrowColumns()->size(), 5);

    const auto exec = [](const QString& sql) { return TestDatabase::exec(sql, {}, kConnection); };
    // 99999999.99 and its negative are the extremes DECIMAL(10,2) can hold. They have to survive
    // the widening to DECIMAL(11,3), which keeps the same eight integer digits.
    QVERIFY(exec("INSERT INTO Inventory (Code,Description,Quantity,ReOrder,OnOrder,ToQuantity) "
                 "VALUES ('K1','MILK','99999999.99','2.50','-99999999.99','12.25')"));
    QVERIFY(exec("INSERT INTO Inventory (Code,Description,Quantity) VALUES ('K2','CHEESE','-99999999.99')"));
    QVERIFY(exec("INSERT INTO StockTraceItem (TraceNumber,Quantity,Description,Code) "
                 "VALUES (4,'99999999.99','MILK','K1')"));
    const int kept = scalar("SELECT id FROM StockTraceItem").toInt();
    QSqlDatabase::database(kConnection).close();
    QSqlDatabase::removeDatabase(kConnection);

    RecordingObserver observer;
    DatabaseInstaller installer(kConnection, &observer);
    InstallRequest request = TestDatabase::installRequest(m_info);
    request.create = false;
    QCOMPARE(installer.run(request), DatabaseInstaller::Outcome::Done);
    QVERIFY(observer.phases.contains(QStringLiteral("Upgrading Database Structure")));
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    QCOMPARE(SchemaUpgrade(db, dialect).narrowColumns()->size(), 0);

    QCOMPARE(scalar("SELECT Quantity FROM Inventory WHERE Code='K1'").toDouble(), 99999999.99);
    QCOMPARE(scalar("SELECT OnOrder FROM Inventory WHERE Code='K1'").toDouble(), -99999999.99);
    QCOMPARE(scalar("SELECT ToQuantity FROM Inventory WHERE Code='K1'").toDouble(), 12.25);
    QCOMPARE(scalar("SELECT ReOrder FROM Inventory WHERE Code='K1'").toDouble(), 2.5);
    QCOMPARE(scalar("SELECT Quantity FROM Inventory WHERE Code='K2'").toDouble(), -99999999.99);
    QCOMPARE(scalar(QStringLiteral("SELECT Description FROM StockTraceItem WHERE id=%1").arg(kept)),
             QStringLiteral("MILK"));
    // A weighed quantity is kept to the gram, and a level reaches its last
    // thousandth.
    QVERIFY(exec("UPDATE Inventory SET Quantity=Quantity+0.009, OnOrder=0.125 WHERE Code='K1'"));
    // 99999999.99 + 0.009 = 99999999.999, which needs the third decimal and still fits in eight
    // integer digits.
    QCOMPARE(scalar("SELECT Quantity FROM Inventory WHERE Code='K1'").toDouble(), 99999999.999);
    QCOMPARE(scalar("SELECT OnOrder FROM Inventory WHERE Code='K1'").toDouble(), 0.125);
    QVERIFY(exec("INSERT INTO StockTraceItem (TraceNumber,Quantity,Description,Code) "
                 "VALUES (5,'0.125','CHEESE','K2')"));
    // The StockTraceItem key continues at kept + 1.
    QCOMPARE(scalar("SELECT id FROM StockTraceItem WHERE TraceNumber=5").toInt(), kept + 1);
    QCOMPARE(scalar("SELECT Quantity FROM StockTraceItem WHERE TraceNumber=5").toDouble(), 0.125);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Clients"), QStringLiteral("3"));
}

// A reversal table a till of an earlier release made, with its own user
// and without ChangeId (on MariaDB that user may not add it): a run over
// the database adds the column and keeps the reversal waiting for the next
// cash up, with an empty name.
void TestInstallRun::upgradeNamesReversals()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    const auto exec = [](const QString& sql) { return TestDatabase::exec(sql, {}, kConnection); };
    // The fresh database has no billreversals table, so this CREATE succeeds and builds the table
    // without ChangeId.
    QVERIFY(exec(QStringLiteral(
        "CREATE TABLE billreversals (InvoiceNumber INTEGER NOT NULL, AccountNumber INTEGER, MyDate date, "
        "Amount DECIMAL(12,2) DEFAULT 0 NOT NULL, Rounding DECIMAL(12,2) DEFAULT 0 NOT NULL, Cost "
        "DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax1Price DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax2Price "
        "DECIMAL(12,2) DEFAULT 0 NOT NULL, BothPrice DECIMAL(12,2) DEFAULT 0 NOT NULL, Tax1 DECIMAL(10,4) "
        "DEFAULT 0 NOT NULL, Tax2 DECIMAL(10,4) DEFAULT 0 NOT NULL, Status CHAR(1) DEFAULT '' NOT NULL)")));
    QVERIFY(exec("INSERT INTO billreversals (InvoiceNumber,AccountNumber,MyDate,Amount,Cost) "
                 "VALUES (300,8,'2024-05-02','125.00','50.00')"));
    QSqlDatabase::database(kConnection).close();
    QSqlDatabase::removeDatabase(kConnection);

    RecordingObserver observer;
    InstallRequest request = TestDatabase::installRequest(m_info);
    request.create = false;
    QCOMPARE(DatabaseInstaller(kConnection, &observer).run(request), DatabaseInstaller::Outcome::Done);
    QVERIFY(observer.phases.contains(QStringLiteral("Upgrading Database Structure")));
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    if (!m_info.user.isEmpty())
        QCOMPARE(db.userName(), m_info.user);
    // The run added ChangeId, and the waiting reversal has an empty ChangeId with its Status
    // unchanged.
    QVERIFY(db.record(QStringLiteral("billreversals")).contains(QStringLiteral("ChangeId")));
    QCOMPARE(scalar("SELECT COUNT(*) FROM billreversals WHERE InvoiceNumber=300 AND Amount=125 AND "
                    "ChangeId='' AND Status=''"),
             QStringLiteral("1"));
    // The till's user names the next change.
    QVERIFY(exec("INSERT INTO billreversals (InvoiceNumber,Amount,ChangeId) VALUES (301,'10.00','c-301')"));

    // With the column present, a second run reports no upgrade phase.
    RecordingObserver again;
    QCOMPARE(DatabaseInstaller(kConnection, &again).run(request), DatabaseInstaller::Outcome::Done);
    QVERIFY(!again.phases.contains(QStringLiteral("Upgrading Database Structure")));
}

namespace {

// Every table with its columns and their types, as the database reports them.
QStringList structureOf(const QSqlDatabase& db)
{
    // Column names are lowered so that engines folding names differently still compare alike.
    // Types are given as Qt meta type names, so a changed column type shows up as a changed line.
    QStringList structure;
    for (const QString& table : InstallSchema::tableNames()) {
        const QSqlRecord record = db.record(table);
        structure << table + QStringLiteral(": %1 columns").arg(record.count());
        for (int i = 0; i < record.count(); ++i)
            structure << table + QLatin1Char('.') + record.fieldName(i).toLower() + QLatin1Char(' ') +
                             QLatin1String(record.field(i).metaType().name());
    }
    return structure;
}

// How the engine reads the till's look for the open cash sales a restore
// left to name (RestoredSales::pending). PostgreSQL reads a table of a few
// rows whole whatever its indexes: it is asked for another way, where
// there is one.
QString restoredSalesPlan(const QSqlDatabase& db, const InstallDialect& dialect)
{
    const QString look = QStringLiteral("SELECT id,Info FROM Actions WHERE Action='Open Cash Sale' AND "
                                        "Who='backup' AND Status='0' ORDER BY id");
    QSqlQuery query(db);
    // Turning sequential scans off makes PostgreSQL pick an index wherever one fits, so the plan
    // shows whether a usable index exists. If the setting fails, its error text is returned
    // instead of a plan.
    if (dialect.isPostgres() && !query.exec(QStringLiteral("SET enable_seqscan=off")))
        return query.lastError().text();
    // SQLite takes EXPLAIN QUERY PLAN and the servers take EXPLAIN; every column of every plan row
    // is flattened into name=value words.
    const bool read = query.exec(
        (dialect.isSqlite() ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + look);
    QStringList plan;
    while (read && query.next()) {
        const QSqlRecord row = query.record();
        for (int i = 0; i < row.count(); ++i)
            plan << row.fieldName(i) + QLatin1Char('=') + row.value(i).toString();
    }
    const QString failure = read ? QString() : query.lastError().text();
    // The setting is reset so that later queries on this connection are planned normally.
    if (dialect.isPostgres())
        query.exec(QStringLiteral("RESET enable_seqscan"));
    return read ? plan.join(QLatin1Char(' ')) : failure;
}

} // namespace

// A database an older installer made, without indexes: a run over it adds
// each of them and changes no table, column or row; a second run adds
// nothing. On a server only the administrator may add them. The till's
// start then finds the restored open sales through their index.
void TestInstallRun::indexesAddedToAnOlderDatabase()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    const InstallDialect dialect = InstallDialect::forDriver(engine.specDriver);
    QStringList drops;
    // Drops every index of the schema as the administrator; MySQL requires the table to be named
    // in DROP INDEX.
    for (const InstallSchema::Index& index : InstallSchema::indexes())
        drops << QStringLiteral("DROP INDEX ") + index.name +
                     (dialect.isMySql() ? QStringLiteral(" ON ") + index.table : QString());
    QVERIFY(TestDatabase::execAsAdministrator(m_info, drops, kConnection));
    const auto exec = [](const QString& sql) { return TestDatabase::exec(sql, {}, kConnection); };
    // A row written before the upgrade, so the test can show that the run keeps data.
    QVERIFY(exec("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber) "
                 "VALUES (2,'I','2024-05-01','12.50',7)"));
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    // With every index dropped, missingIndexes must list all of them.
    QCOMPARE(SchemaUpgrade(db, dialect).missingIndexes()->size(), InstallSchema::indexes().size());
    const QStringList before = structureOf(db);
    db.close();

    InstallRequest request = TestDatabase::installRequest(m_info);
    request.create = false;
    // On a server only the administrator may add the indexes, so a wrong administrator password
    // makes the run fatal, with indexes mentioned in the text. SQLite has no administrator login,
    // so this step is skipped there.
    if (!dialect.isSqlite()) {
        InstallRequest refused = request;
        refused.adminPassword += QStringLiteral("-wrong");
        DatabaseInstaller installer(kConnection);
        QCOMPARE(installer.run(refused), DatabaseInstaller::Outcome::Fatal);
        QVERIFY(installer.fatalText().contains(QLatin1String("indexes")));
    }

    RecordingObserver observer;
    QCOMPARE(DatabaseInstaller(kConnection, &observer).run(request), DatabaseInstaller::Outcome::Done);
    // Only the index phase runs, since nothing else was missing.
    QCOMPARE(observer.phases, QStringList{QStringLiteral("Adding Indexes")});
    db = QSqlDatabase::database(kConnection);
    if (!m_info.user.isEmpty())
        QCOMPARE(db.userName(), m_info.user);
    QCOMPARE(SchemaUpgrade(db, dialect).missingIndexes()->size(), 0);
    // The same tables, columns and types as before: adding indexes altered no table.
    QCOMPARE(structureOf(db), before);
    QCOMPARE(scalar("SELECT Amount FROM Journal WHERE MyNumber=7").toDouble(), 12.5);
    QCOMPARE(scalar("SELECT COUNT(*) FROM Clients"), QStringLiteral("3"));
    const QString plan = restoredSalesPlan(db, dialect);
    // The plan for the till's look at the restored open sales uses the ActionsByAction index.
    QVERIFY2(plan.contains(QLatin1String("ActionsByAction"), Qt::CaseInsensitive), qPrintable(plan));

    RecordingObserver again;
    QCOMPARE(DatabaseInstaller(kConnection, &again).run(request), DatabaseInstaller::Outcome::Done);
    // A second run reports no phase at all.
    QVERIFY(again.phases.isEmpty());
}

// A restore into a new SQLite file. The backup's rows replace the first rows rather than joining
// them, so SysInfo, which the backup does not hold, stays empty.
void TestInstallRun::restoreReplacesFirstRows()
{
    const QString database = m_dir.filePath(QStringLiteral("restored.db"));
    const QString backup = m_dir.filePath(QStringLiteral("shop.qbk"));
    QFile file(backup);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("REPLACE INTO Clients (Name,AccountNumber) VALUES ('CASH',1)\n"
               "REPLACE INTO Personel (Name,Code,id) VALUES ('Admin','4711',1)\n");
    file.close();

    InstallRequest request;
    request.driverName = QStringLiteral("QSQLITE");
    request.databaseName = database;
    request.restore = true;
    request.backupFile = backup;
    RecordingObserver observer;
    DatabaseInstaller installer(kConnection, &observer);
    QCOMPARE(installer.run(request), DatabaseInstaller::Outcome::Done);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Clients")), QStringLiteral("1"));
    QCOMPARE(scalar(QStringLiteral("SELECT Code FROM Personel")), QStringLiteral("4711"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM SysInfo")), QStringLiteral("0"));
    QVERIFY(observer.phases.contains(QStringLiteral("Populating Database with backup %1").arg(backup)));

    QFile settings(InstallSettings::filePath());
    QVERIFY(settings.exists());
    // The settings file, which holds the password, is readable and writable by its owner only.
    QCOMPARE(settings.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser);
    // readEntry finds the DBName entry under a key spelt in other letter case.
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/global/dbname"), QString()), database);
    QCOMPARE(InstallSettings::readEntry(QStringLiteral("/Global/DBDriver"), QString()),
             QStringLiteral("QSQLITE"));
}

// A missing backup file makes the restore fatal before any settings are written, and the text
// names the file.
void TestInstallRun::unreadableBackupStopsTheRun()
{
    InstallRequest request;
    request.driverName = QStringLiteral("QSQLITE");
    request.databaseName = m_dir.filePath(QStringLiteral("nobackup.db"));
    request.restore = true;
    request.backupFile = m_dir.filePath(QStringLiteral("missing.qbk"));
    DatabaseInstaller installer(kConnection);
    QCOMPARE(installer.run(request), DatabaseInstaller::Outcome::Fatal);
    QCOMPARE(installer.fatalCaption(), QStringLiteral("Restore Database"));
    QVERIFY(installer.fatalText().contains(request.backupFile));
    QVERIFY(!QFile::exists(InstallSettings::filePath()));
}

// A database whose tables cannot be listed is not taken for an empty one:
// the restore stops before it writes anything.
void TestInstallRun::unreadableDatabaseIsNotRestoredInto()
{
    // 4096 bytes of the letter x are not an SQLite file, so listing its tables fails.
    const QByteArray garbage(4096, 'x');
    const QString database = writeBackup(QStringLiteral("garbage.db"), garbage);
    InstallRequest request;
    request.driverName = QStringLiteral("QSQLITE");
    request.databaseName = database;
    request.restore = true;
    request.backupFile = writeBackup(QStringLiteral("one.qbk"),
                                     "REPLACE INTO Clients (Name,AccountNumber) VALUES ('CASH',1)\n");
    DatabaseInstaller installer(kConnection);
    QCOMPARE(installer.run(request), DatabaseInstaller::Outcome::Fatal);
    QCOMPARE(installer.fatalCaption(), QStringLiteral("Restore Database"));
    QVERIFY2(installer.fatalText().contains(QLatin1String("could not be read")),
             qPrintable(installer.fatalText()));
    QFile file(database);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is unchanged byte for byte.
    QCOMPARE(file.readAll(), garbage);
    QVERIFY(!QFile::exists(InstallSettings::filePath()));
}

void TestInstallRun::administratorAsUserKeepsItsPassword_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::newRow("mysql") << "mysql";
    QTest::newRow("pgsql") << "pgsql";
}

// Naming the server administrator as the program's user, with another
// password typed for it, must not change the administrator's password.
void TestInstallRun::administratorAsUserKeepsItsPassword()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    m_info.engine = engine;
    m_info.databaseName = TestEnvironment::uniqueDatabaseName(QStringLiteral("asadmin"));
    // The program's user is the administrator itself, given a different password.
    m_info.user = engine.adminUser;
    m_info.password = QStringLiteral("not-the-admin-password");
    {
        DatabaseInstaller installer(kConnection);
        installer.run(TestDatabase::installRequest(m_info)); // the user's login may fail: that is fine
    }
    QSqlDatabase::removeDatabase(kConnection);

    // Logs in as the administrator with the real password on a separate connection; the new
    // database must open.
    const QString check = QStringLiteral("adminstill");
    {
        // The QSqlDatabase handle lives only in this block, so no copy remains when removeDatabase
        // runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(engine.qtDriver, check);
        db.setHostName(engine.host);
        db.setPort(engine.port);
        db.setUserName(engine.adminUser);
        db.setPassword(engine.adminPassword);
        db.setDatabaseName(m_info.databaseName);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    }
    QSqlDatabase::removeDatabase(check);
}

// Names that would end or extend a statement: a second statement, an account with a host part and
// a grant option, and PostgreSQL names that close their double quotes.
void TestInstallRun::hostileNamesAreRefused_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::newRow("mysql database") << "QMYSQL3"
                                    << "x; DROP DATABASE mysql"
                                    << "Brovanel";
    QTest::newRow("mysql user host") << "QMYSQL3"
                                     << "Brovanel"
                                     << "u'@'%' WITH GRANT OPTION -- ";
    QTest::newRow("pgsql database") << "QPSQL7"
                                    << "a\" OWNER postgres; --"
                                    << "Brovanel";
    QTest::newRow("pgsql user") << "QPSQL7"
                                << "Brovanel"
                                << "x\" SUPERUSER";
}

void TestInstallRun::hostileNamesAreRefused()
{
    QFETCH(QString, driver);
    QFETCH(QString, database);
    QFETCH(QString, user);
    InstallRequest request;
    request.driverName = driver;
    request.server = QStringLiteral("127.0.0.1");
    request.port = 1; // never reached: the names are refused first
    request.databaseName = database;
    request.user = user;
    request.password = QStringLiteral("wyb");
    // validate already returns a message for these names, so run is fatal before any connection is
    // made.
    QVERIFY(!DatabaseInstaller::validate(request).isEmpty());
    DatabaseInstaller installer(kConnection);
    QCOMPARE(installer.run(request), DatabaseInstaller::Outcome::Fatal);
    // The fatal text names the refused value: the user where the database has the ordinary name of
    // the other rows, and the database otherwise.
    QVERIFY(installer.fatalText().contains(database == QLatin1String("Brovanel") ? user : database));
}

// Each row breaks the connection one way and expects a caption, the wizard's text and then a
// reason. For SQLite only the fixed lead-in of the reason is given, since startsWith leaves the
// driver's own message after it free.
void TestInstallRun::failedOpenSaysWhy_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("breakWith");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");   // the wizard's own words
    QTest::addColumn<QString>("reason"); // and after them, why
    const QString created = QStringLiteral("The Brovanel database could not be created\nas it was unable to "
                                           "connect to the %1\nserver using the details provided\nThis "
                                           "wizard has no option but to terminate\n\n");
    const QString opened =
        QStringLiteral("The Brovanel database could not be opened\non the server using "
                       "the details provided\nThis wizard has no option but to terminate\n\n");
    const QString noAnswer =
        QStringLiteral("No database server answers at localhost, port 1: it is not running "
                       "there, or it listens on another port.");
    const QString refused =
        QStringLiteral("The server refused the login of the user \"%1\": the user name or "
                       "the password is wrong, or that user may not log in from this "
                       "computer.");
    const QString missing = QStringLiteral("The database \"nosuchbrovanel\" does not exist on that server.");
    QTest::newRow("mysql: nothing at the port")
        << "mysql"
        << "port"
        << "Create Database" << created.arg(QLatin1String("MySQL")) << noAnswer;
    QTest::newRow("pgsql: nothing at the port")
        << "pgsql"
        << "port"
        << "Create Database <1>" << created.arg(QLatin1String("postgreSQL")) << noAnswer;
    QTest::newRow("mysql: wrong password")
        << "mysql"
        << "password"
        << "Create Database" << created.arg(QLatin1String("MySQL")) << refused.arg("root");
    QTest::newRow("pgsql: wrong password")
        << "pgsql"
        << "password"
        << "Create Database <1>" << created.arg(QLatin1String("postgreSQL")) << refused.arg("postgres");
    // A restore looks at the database first: one it cannot open is not
    // taken for a new one.
    const QString looked = QStringLiteral("The Brovanel database could not be opened to see whether it "
                                          "already holds sales,\nso nothing was restored.\nThis wizard "
                                          "has no option but to terminate\n\n");
    // A restore that cannot open the database gives its own text, saying nothing was restored.
    QTest::newRow("mysql: wrong password, restoring") << "mysql"
                                                      << "restore password"
                                                      << "Restore Database" << looked << refused.arg("root");
    QTest::newRow("pgsql: wrong password, restoring")
        << "pgsql"
        << "restore password"
        << "Restore Database" << looked << refused.arg("postgres");
    QTest::newRow("mysql: no such database") << "mysql"
                                             << "database"
                                             << "Open Database" << opened << missing;
    QTest::newRow("pgsql: no such database") << "pgsql"
                                             << "database"
                                             << "Open Database" << opened << missing;
    QTest::newRow("sqlite: no folder") << "sqlite"
                                       << "folder"
                                       << "Create Database"
                                       << QStringLiteral("The Brovanel database could not be created\nThis "
                                                         "wizard has no option but to terminate\n\n")
                                       << "The database's answer: ";
}

// A connection that cannot be made stops the run with the wizard's own
// words and, after them, the reason in plain words, never a password.
void TestInstallRun::failedOpenSaysWhy()
{
    QFETCH(QString, engineName);
    QFETCH(QString, breakWith);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    m_info.engine = engine;
    // For SQLite the database lies in a folder afile, which the folder case blocks with a plain
    // file of that name.
    m_info.databaseName = engineName == QLatin1String("sqlite")
                              ? m_dir.filePath(QStringLiteral("afile/brovanel.db"))
                              : TestEnvironment::uniqueDatabaseName(QStringLiteral("whynot"));
    m_info.user = QStringLiteral("u") + TestEnvironment::uniqueDatabaseName(QStringLiteral("whynot"));
    m_info.password = QStringLiteral("user-secret'\\1");
    InstallRequest request = TestDatabase::installRequest(m_info);
    // Nothing listens at port 1 on localhost.
    if (breakWith == QLatin1String("port")) {
        request.server = QStringLiteral("localhost");
        request.port = 1; // nobody listens
    } else if (breakWith.endsWith(QLatin1String("password"))) {
        // A wrong administrator password, holding a quote and a backslash, which must not appear
        // in the text.
        request.adminPassword = QStringLiteral("admin-secret'\\2");
        request.restore = breakWith.startsWith(QLatin1String("restore"));
        request.backupFile = m_dir.filePath(QStringLiteral("never-read.qbk"));
    } else if (breakWith == QLatin1String("database")) {
        request.create = false; // "Continue" with a database that is not there
        request.databaseName = QStringLiteral("nosuchbrovanel");
        request.user = engine.adminUser;
        request.password = engine.adminPassword;
    } else {
        QFile blocking(m_dir.filePath(QStringLiteral("afile")));
        QVERIFY(blocking.open(QIODevice::WriteOnly)); // a file where the folder should be
    }

    DatabaseInstaller installer(kConnection);
    QCOMPARE(installer.run(request), DatabaseInstaller::Outcome::Fatal);
    QCOMPARE(installer.fatalCaption(), caption);
    QVERIFY2(installer.fatalText().startsWith(text + reason), qPrintable(installer.fatalText()));
    // Neither the user's password nor the administrator's may appear in the fatal text.
    for (const QString& secret : {request.password, request.adminPassword}) {
        if (!secret.isEmpty())
            QVERIFY2(!installer.fatalText().contains(secret), qPrintable(installer.fatalText()));
    }
    if (breakWith == QLatin1String("database"))
        m_info.databaseName.clear(); // nothing to drop
}

QTEST_GUILESS_MAIN(TestInstallRun)
#include "tst_installrun.moc"
