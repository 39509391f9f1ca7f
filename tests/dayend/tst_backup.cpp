// The backup file: every value written so that the installer's replay gives
// it back exactly on each engine (NULLs, quotes, backslashes, line breaks,
// non-ASCII text, long picture rows), twice in a row; the Backup command of
// the window with its file dialog and media command; and the ways a backup
// fails without leaving a file that looks complete.

#include "DatabaseInstaller.h"
#include "FullDisk.h"
#include "TillFixture.h"

#include "core/base/MessageBox.h"
#include "core/db/RestoredSales.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlStatement.h"
#include "core/db/StatementHook.h"
#include "core/db/TillPresence.h"
#include "dayend/BackupFile.h"
#include "dayend/BackupRun.h"
#include "dayend/BackupText.h"
#include "dayend/BackupWriter.h"
#include "dayend/MediaCommand.h"
#include "sales/Sales.h"
#include "sales/orders/ClaimRecovery.h"
#include "till/Utility.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>
#include <QStatusBar>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setUpTestApplication();
        QVERIFY(FullDisk::install());
    }

    void literals_data();
    void literals();
    void replayGivesBackEveryRowTwice_data() { TillFixture::addEngineRows(); }
    void replayGivesBackEveryRowTwice();
    void backupCommandOfTheWindow();
    void mediaCommandOutcomes();
    void defaultMediaCommandOnlyWhenInstalled();
    void failedBackupsLeaveNoFile();
    void fullDestinationDiskNamed();
    void fullTemporaryFolderNamed();
    void lostConnectionLeavesNoFile_data() { TillFixture::addEngineRows(); }
    void lostConnectionLeavesNoFile();
    void tillsWriteWhileBackupReads_data() { TillFixture::addEngineRows(); }
    void tillsWriteWhileBackupReads();
    void backupMeetsTillLockingTables_data();
    void backupMeetsTillLockingTables();
    void openCashSaleNamedAfterRestore_data() { TillFixture::addEngineRows(); }
    void openCashSaleNamedAfterRestore();
    void openCashSalesRestoreBesideLongLog_data() { TillFixture::addEngineRows(); }
    void openCashSalesRestoreBesideLongLog();
    void longTableWhileOtherStatementsRun_data() { TillFixture::addEngineRows(); }
    void longTableWhileOtherStatementsRun();
};

namespace {

// A picture as the catalogue stores it: PNG data escaped into plain text.
QString pictureText(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random->generate());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(Utility::escapePicture(png));
}

bool run(const QString& sql, const QVariantList& values = {}, const QString& connection = QString())
{
    return TestDatabase::exec(sql, values, connection);
}

// Rows a shop's database may hold that are hard to write as SQL text.
void addAwkwardRows()
{
    const QStringList names = {
        QStringLiteral("O'Hara's \"Grill\""),
        QStringLiteral("two\nlines"),
        QStringLiteral("windows\r\nline"),
        QStringLiteral("a \\n that stays, a \\N too"),
        QStringLiteral("C:\\till\\"),
        QStringLiteral("\\'; DROP TABLE Clients; --"),
        QString::fromUtf8("Zoë Łódź 食堂 € ½"),
        QStringLiteral("E'x' NULL"),
        QStringLiteral("tab\there"),
    };
    int account = 20;
    for (const QString& name : names) {
        QVERIFY(run(QStringLiteral("INSERT INTO Clients (AccountNumber,Name,Notes,Email) VALUES (?,?,?,?)"),
                    {account, name, name + QStringLiteral("\n\n"), QStringLiteral("")}));
        ++account;
    }
    // NULLs where the columns allow them, next to empty texts and zeros.
    QVERIFY(
        run(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber,Rounding,"
                           "Status,CrossRef) VALUES (20,'I',NULL,NULL,7,'0.00','',NULL)")));
    QVERIFY(
        run(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber,Rounding,"
                           "Status,CrossRef) VALUES (21,'R','2024-02-29','-12345678.91',8,'-0.04','P',0)")));
    QVERIFY(run(QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,Status,Tax1,Tax2,Waiter) "
                               "VALUES (7,'2024-02-29 19:45:07',20,NULL,'0.1400','0.0125','MARY')")));
    QVERIFY(run(QStringLiteral("INSERT INTO DTRHistory (AccountNumber,InvoiceItemNumber,Code,DateDue) "
                               "VALUES (20,NULL,NULL,NULL)")));
    QVERIFY(run(QStringLiteral("INSERT INTO StockTraceItem (TraceNumber,Quantity,Description,MarkUp,Cost) "
                               "VALUES (1,'0.75','CHEESE','1.234567','79.995')")));
    QVERIFY(run(QStringLiteral("INSERT INTO Images (Code,Label,Image) VALUES ('P1','big',?)"),
                {pictureText(400)}));
    QVERIFY(run(QStringLiteral("INSERT INTO Departments (Department,Rank,Image,Printer) VALUES (?,3,?,2)"),
                {QStringLiteral("Bar & 'Grill'"), pictureText(56)}));
}

// Every backed-up table's rows as sorted texts, NULL told apart from ''.
QMap<QString, QStringList> allRows(const QString& connection)
{
    QSqlDatabase db = connection.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(connection);
    QMap<QString, QStringList> rows;
    for (const QString& table : db.tables()) {
        if (!BackupWriter::isBackedUp(table))
            continue;
        QSqlQuery query(db);
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!query.exec(QStringLiteral("SELECT * FROM ") + table))
            qWarning("%s", qPrintable(table));
        QStringList& list = rows[table.toLower()];
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << (query.isNull(i) ? QStringLiteral("<NULL>")
                                           : query.record().fieldName(i) + QLatin1Char('=') +
                                                 BackupText::valueText(query.value(i)));
            list << fields.join(QLatin1Char('|'));
        }
        list.sort();
    }
    return rows;
}

QByteArray backUp(const QString& connection, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    BackupWriter writer(connection.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(connection));
    for (const QString& table : writer.listedTables()) {
        if (BackupWriter::isBackedUp(table) &&
            writer.writeTable(table, &file) != BackupWriter::Outcome::Written)
            return {};
    }
    file.close();
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QStringList sortedLines(const QByteArray& file)
{
    QStringList lines = QString::fromUtf8(file).split(QLatin1Char('\n'));
    lines.sort();
    return lines;
}

// Accepts the next file dialog with `path` typed as its name, or cancels it;
// the folder the dialog opened in goes to `openedIn` when one is given.
void answerFileDialog(const QString& path, QString* openedIn = nullptr)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path, openedIn] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return;
        timer->deleteLater();
        if (openedIn)
            *openedIn = dialog->directory().absolutePath();
        if (path.isNull()) {
            dialog->reject();
            return;
        }
        name->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    timer->start(20);
}

// A media command that writes its arguments, one a line, to `record` and
// ends with `status`.
QString mediaScript(const QString& folder, const QString& record, int status)
{
    const QString path = folder + QStringLiteral("/media-%1.sh").arg(status);
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write(
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
            .arg(record)
            .arg(status)
            .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QStringList logged(const QString& action)
{
    QStringList rows;
    SqlStatement query(QStringLiteral("SELECT Info, Who, Status FROM Actions WHERE Action=? ORDER BY id"),
                       {action.toUpper()}); // the log keeps its texts in capitals
    if (query.exec()) {
        while (query.next())
            rows << query.value(0).toString() + QLatin1Char('/') +
                        query.value(1).toString().section(QStringLiteral(" : "), 0, 0) + QLatin1Char('/') +
                        query.value(2).toString();
    }
    return rows;
}

QString fileText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// The text of the last box shown: why a backup failed.
QString lastBox()
{
    const QList<MessageBox::Record> boxes = MessageBox::history();
    return boxes.isEmpty() ? QStringLiteral("no box shown") : boxes.last().text;
}

// Whether MariaDB sessions of the database wait for a table's lock (a
// metadata lock: LOCK TABLES, or a read of a table another session locked):
// `session` itself, or with `others` any session but it.
bool waitForTableLock(QSqlDatabase look, qint64 session, bool others = false)
{
    QSqlQuery sessions(look);
    sessions.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB=DATABASE() "
                                    "AND STATE='Waiting for table metadata lock' AND ") +
                     (others ? QStringLiteral("ID<>?") : QStringLiteral("ID=?")));
    sessions.addBindValue(session);
    return sessions.exec() && sessions.next() && sessions.value(0).toInt() > 0;
}

// Another till on MariaDB, on a connection and in a thread of its own,
// taking `LOCK TABLES a WRITE, tilledits WRITE` as the tills do: the server
// takes the tables one by one in the order of their names, holding each
// while it waits for the next. Under the locks it takes invoice 703 onto
// its screen (the first row of its copy), and gives them back once another
// session of the database waits for one of its tables (the backup meeting
// them), or once the backup has ended.
class TillLockingTables : public QThread
{
public:
    explicit TillLockingTables(const QString& table)
        : m_model(QSqlDatabase::database()), m_tables({table, QStringLiteral("tilledits")})
    {
        m_tables.removeDuplicates();
    }
    ~TillLockingTables() override
    {
        backupEnded = 1;
        wait();
    }

    QAtomicInteger<qint64> session; // its connection's id, once known
    QAtomicInt locked;
    QAtomicInt backupEnded;
    QString failure; // read once finished

protected:
    void run() override
    {
        const QString names[2] = {QStringLiteral("lockingTill"), QStringLiteral("lockingTillLook")};
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_model, names[0]);
            QSqlDatabase look = QSqlDatabase::cloneDatabase(m_model, names[1]);
            if (db.open() && look.open())
                work(db, look);
            else
                failure = QStringLiteral("no connection");
        }
        for (const QString& name : names)
            QSqlDatabase::removeDatabase(name);
    }

private:
    void work(QSqlDatabase db, QSqlDatabase look)
    {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT CONNECTION_ID()")) || !query.next()) {
            failure = query.lastError().text();
            return;
        }
        session = query.value(0).toLongLong();
        QStringList locks;
        for (const QString& table : m_tables)
            locks << table + QStringLiteral(" WRITE");
        if (!query.exec(QStringLiteral("LOCK TABLES ") + locks.join(QStringLiteral(", ")))) {
            failure = query.lastError().text();
            return;
        }
        locked = 1;
        while (backupEnded == 0 && !waitForTableLock(look, session, true))
            QThread::msleep(5);
        if (!query.exec(QStringLiteral("INSERT INTO tilledits (Till,Item,Line,Host,Since,Fields) VALUES "
                                       "('t2',703,0,'till2','2026-12-15 12:02:00','[]')")))
            failure = query.lastError().text();
        QSqlQuery(db).exec(QStringLiteral("UNLOCK TABLES"));
    }

    QSqlDatabase m_model;
    QStringList m_tables;
};

// What a test runs before each statement the till sends (StatementHook).
std::function<void(const QString&)> g_beforeStatement;

// An open cash sale: its invoice open, only a till's claim making it a sale.
bool addOpenCashSale(int invoice)
{
    return run(QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,Status,Waiter) VALUES "
                              "(?,'2026-12-15 12:00:00',1,'P','MARY')"),
               {invoice}) &&
           run(QStringLiteral(
                   "INSERT INTO InvoiceItem (MyDate,InvoiceNumber,Quantity,Description,Price,"
                   "Category,Code) VALUES ('2026-12-15',?,'1.000','FISH CAKES','45.00','Sundry','')"),
               {invoice}) &&
           run(QStringLiteral("INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) VALUES "
                              "('bill',?,1,'t1','till1','2026-12-15 12:00:00')"),
               {invoice});
}

// The action log's rows, each as "id|Action|Who|Info".
QStringList logRows(const QString& connection = QString())
{
    QStringList rows;
    QSqlQuery query(connection.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(connection));
    if (!query.exec(QStringLiteral("SELECT id,Action,Who,Info FROM Actions ORDER BY id")))
        qWarning("%s", qPrintable(query.lastError().text()));
    while (query.next())
        rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString()}
                    .join(QLatin1Char('|'));
    return rows;
}

} // namespace

void TestBackup::literals_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QString>("literal");
    QTest::newRow("null") << QVariant(QString()) << true << "NULL";
    QTest::newRow("empty") << QVariant(QStringLiteral("")) << false << "''";
    QTest::newRow("apostrophe") << QVariant(QStringLiteral("O'Hara")) << false << "'O''Hara'";
    QTest::newRow("line break") << QVariant(QStringLiteral("a\nb")) << false << "E'a\\nb'";
    QTest::newRow("backslash n stays two characters")
        << QVariant(QStringLiteral("a\\nb\\N")) << false << "E'a\\\\nb\\\\N'";
    QTest::newRow("carriage return and quote")
        << QVariant(QStringLiteral("it's\r\n")) << false << "E'it''s\\r\\n'";
    QTest::newRow("non-ASCII") << QVariant(QString::fromUtf8("Zoë 食堂")) << false
                               << QString::fromUtf8("'Zoë 食堂'");
    QTest::newRow("decimal as the server wrote it")
        << QVariant(QStringLiteral("12.50")) << false << "'12.50'";
    QTest::newRow("integer") << QVariant(qlonglong(-7)) << false << "'-7'";
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << false << "'2024-02-29'";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(19, 45, 7))) << false
                               << "'2024-02-29 19:45:07'";
    QTest::newRow("bytes") << QVariant(QByteArray("x1f\\2")) << false << "E'x1f\\\\2'";
}

void TestBackup::literals()
{
    QFETCH(QVariant, value);
    QFETCH(bool, isNull);
    QFETCH(QString, literal);
    QCOMPARE(BackupText::literal(value, isNull), literal);
}

// A shop backed up, restored into a fresh database by the installer, backed
// up and restored again: the same rows every time, and the same file.
void TestBackup::replayGivesBackEveryRowTwice()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    addAwkwardRows();
    const QMap<QString, QStringList> original = allRows(QString());
    QVERIFY(original.value(QStringLiteral("clients")).size() >= 12);

    QTemporaryDir dir;
    const QByteArray first = backUp(QString(), dir.filePath(QStringLiteral("first.qbk")));
    QVERIFY(!first.isEmpty());
    QVERIFY(!first.contains("REPLACE INTO Login") && !first.contains("REPLACE INTO login"));
    // One line per row: no value breaks a line.
    int rowCount = 0;
    for (const QStringList& rows : original)
        rowCount += int(rows.size());
    QCOMPARE(int(first.count('\n')), rowCount);

    const TestEngine engine = TestEnvironment::engine(engineName);
    const QString connections[2] = {QStringLiteral("restored1"), QStringLiteral("restored2")};
    struct Restored
    {
        const QString* connections;
        TestDatabaseInfo info[2];
        ~Restored()
        {
            for (int round = 0; round < 2; ++round)
                TestDatabase::release(connections[round], &info[round]);
        }
    } restored{connections, {}};
    QByteArray backups[2] = {first, {}};
    for (int round = 0; round < 2; ++round) {
        const QString path = dir.filePath(QStringLiteral("round%1.qbk").arg(round));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(backups[round]);
        file.close();
        QString error;
        QVERIFY2(
            TestDatabase::create(engine, dir.path(), connections[round], &restored.info[round], &error, path),
            qPrintable(error));
        const QMap<QString, QStringList> replayed = allRows(connections[round]);
        QCOMPARE(replayed.keys(), original.keys());
        for (const QString& table : original.keys())
            QCOMPARE(replayed.value(table), original.value(table));
        if (round == 0) {
            backups[1] = backUp(connections[0], dir.filePath(QStringLiteral("second.qbk")));
            QCOMPARE(sortedLines(backups[1]), sortedLines(first));
        }
    }
}

// Backup from the Admin menu: the file the user named, with ".qbk" added,
// readable by its owner alone, handed to the media command as one argument
// however many blanks its path holds.
void TestBackup::backupCommandOfTheWindow()
{
    TillWindowFixture<Sales> till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    utility->currentUser = QStringLiteral("Admin");
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("arguments"));
    settings->writeEntry(SettingsKeys::BackupCmd, QLatin1Char('"') + mediaScript(dir.path(), record, 0) +
                                                      QStringLiteral("\" --eject"));
    const QString chosen = dir.filePath(QStringLiteral("Friday night backup"));

    QString openedIn;
    answerFileDialog(chosen, &openedIn);
    till.window->backup();
    // The dialog offers the user's documents, not the folder the till was
    // started from.
    QCOMPARE(openedIn, QDir(documentsFolder()).absolutePath());
    QVERIFY(openedIn.endsWith(QLatin1String("/documents")));

    const QString written = chosen + QStringLiteral(".qbk");
    QVERIFY(QFile::exists(written));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(written).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0600);
    QVERIFY(fileText(written).contains(QLatin1String("REPLACE INTO Clients (")));
    QCOMPARE(fileText(record), QStringLiteral("--eject\n") + written + QLatin1Char('\n'));
    QCOMPARE(till.window->statusBar()->currentMessage(), QStringLiteral("Backup complete"));
    QCOMPARE(logged(QStringLiteral("Backup")),
             (QStringList{QStringLiteral("/ADMIN/0"), QStringLiteral("WRITING BACKUP TO MEDIA .../ADMIN/0"),
                          QStringLiteral("WRITING BACKUP TO MEDIA .../COMPLETE/3")}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3); // no temporary left

    // Cancelled: nothing written, and the status bar says why.
    answerFileDialog(QString());
    till.window->backup();
    QCOMPARE(till.window->statusBar()->currentMessage(),
             QStringLiteral("Backup aborted, no destination choosen"));
    QCOMPARE(logged(QStringLiteral("Backup")).last(),
             QStringLiteral("BACKUP ABORTED, NO DESTINATION CHOOSEN/ADMIN/0"));
}

void TestBackup::mediaCommandOutcomes()
{
    TillFixture till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    QTemporaryDir dir;
    QString status;
    QWidget window;
    BackupRun backup(&window, [&status](const QString& text) { status = text; });
    const QString path = dir.filePath(QStringLiteral("x.qbk"));

    QCOMPARE(
        MediaCommand::commandLine(QStringLiteral("/usr/bin/tar  -c"), QStringLiteral("/a b/x.qbk")),
        (QStringList{QStringLiteral("/usr/bin/tar"), QStringLiteral("-c"), QStringLiteral("/a b/x.qbk")}));
    QCOMPARE(BackupRun::withExtension(QStringLiteral("/b/x.QBK")), QStringLiteral("/b/x.QBK.qbk"));
    QCOMPARE(BackupRun::withExtension(QStringLiteral("/b/old.qbk.txt")), QStringLiteral("/b/old.qbk.txt"));

    const struct
    {
        QString command;
        QString status;
        QString logged;
    } cases[] = {
        {QString(), QStringLiteral("Backup complete"),
         QStringLiteral("NO BACKUP MEDIA APP/SKIPING WRITING BACKUP TO MEDIA/2")},
        {mediaScript(dir.path(), dir.filePath(QStringLiteral("r")), 3),
         QStringLiteral("Backup created, but writing to media failed."),
         QStringLiteral("WRITING BACKUP TO MEDIA .../FAILED/2")},
        {dir.filePath(QStringLiteral("no such program")),
         QStringLiteral("Backup created, but the backup media command could not be started: "),
         QStringLiteral("WRITING BACKUP TO MEDIA .../FAILED/2")},
    };
    for (const auto& c : cases) {
        settings->writeEntry(SettingsKeys::BackupCmd, c.command);
        QVERIFY(backup.writeFile(path));
        backup.writeToMedia(path);
        QVERIFY2(status.startsWith(c.status), qPrintable(status));
        QCOMPARE(logged(QStringLiteral("Backup")).last(), c.logged);
        QVERIFY(QFile::exists(path)); // the backup stays whatever the media step did
    }
}

// A fresh install names a media command in the install folder that nothing
// has put there: the backup ends cleanly without a media step. Once such a
// program is installed it runs; a command the administrator named is run
// and its failure told even when it is the default's path.
void TestBackup::defaultMediaCommandOnlyWhenInstalled()
{
    TillFixture till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    QTemporaryDir dir;
    settings->writeEntry(SettingsKeys::InstallDir, dir.path());
    const QString program = dir.filePath(QStringLiteral("backup"));
    QCOMPARE(settings->text(SettingsKeys::BackupCmd), program);
    QString status;
    QWidget window;
    BackupRun backup(&window, [&status](const QString& text) { status = text; });
    const QString path = dir.filePath(QStringLiteral("x.qbk"));
    QVERIFY(backup.writeFile(path));

    backup.writeToMedia(path);
    QCOMPARE(status, QStringLiteral("Backup complete"));
    QCOMPARE(logged(QStringLiteral("Backup")),
             QStringList{QStringLiteral("NO BACKUP MEDIA APP/SKIPING WRITING BACKUP TO MEDIA/2")});

    const QString record = dir.filePath(QStringLiteral("arguments"));
    QVERIFY(QFile::rename(mediaScript(dir.path(), record, 0), program));
    backup.writeToMedia(path);
    QCOMPARE(status, QStringLiteral("Backup complete"));
    QCOMPARE(logged(QStringLiteral("Backup")).last(),
             QStringLiteral("WRITING BACKUP TO MEDIA .../COMPLETE/3"));
    QCOMPARE(fileText(record), path + QLatin1Char('\n'));

    QVERIFY(QFile::remove(program));
    settings->writeEntry(SettingsKeys::BackupCmd, program);
    backup.writeToMedia(path);
    QVERIFY2(
        status.startsWith(QLatin1String("Backup created, but the backup media command could not be started")),
        qPrintable(status));
    QCOMPARE(logged(QStringLiteral("Backup")).last(), QStringLiteral("WRITING BACKUP TO MEDIA .../FAILED/2"));
}

// A folder that cannot take the file, and a disk that fills up: a clear
// message, no file that looks complete, and an older backup of that name
// kept as it was.
void TestBackup::failedBackupsLeaveNoFile()
{
    TillFixture till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    QVERIFY(run(QStringLiteral("INSERT INTO Images (Code,Label,Image) VALUES ('P1','big',?)"),
                {pictureText(300)}));
    QTemporaryDir dir;
    QString status;
    QWidget window;
    BackupRun backup(&window, [&status](const QString& text) { status = text; });

    const QString blocked = dir.filePath(QStringLiteral("a file")) + QStringLiteral("/x.qbk");
    QFile(dir.filePath(QStringLiteral("a file"))).open(QIODevice::WriteOnly);
    QVERIFY(!backup.writeFile(blocked));
    QCOMPARE(status, QStringLiteral("Backup aborted, can't create %1").arg(blocked));
    QCOMPARE(logged(QStringLiteral("Backup")).last(),
             QStringLiteral("BACKUP ABORTED, CAN'T CREATE %1/NOONE/0").arg(blocked.toUpper()));

    const QString path = dir.filePath(QStringLiteral("full.qbk"));
    QFile older(path);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("an older backup\n");
    older.close();
    // The disk is full after 64 kB: writing beyond fails as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    MessageBox::clearHistory();
    const bool written = backup.writeFile(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(!written);
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().caption, QStringLiteral("Brovanel Backup"));
    QVERIFY(MessageBox::history().first().text.startsWith(QLatin1String("Backup aborted, ")));
    QCOMPARE(fileText(path), QStringLiteral("an older backup\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A destination on a full disk: the box says so and names the file. The
// destination is /dev/full, which refuses every write for want of room; a
// device is written in place (a file renamed over it would put it away).
void TestBackup::fullDestinationDiskNamed()
{
    TillFixture till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.qbk"));
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    {
        BackupFile probe(path);
        QVERIFY(probe.begin());
        QVERIFY(!qobject_cast<QSaveFile*>(probe.device()));
    }
    QWidget window;
    BackupRun backup(&window, [](const QString&) {});
    MessageBox::clearHistory();
    QVERIFY(!backup.writeFile(path));
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(
        lastBox().startsWith(QStringLiteral("Backup aborted, the disk that holds %1 is full.").arg(path)),
        qPrintable(lastBox()));
    QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists() &&
            !QFileInfo(QStringLiteral("/dev/full")).isFile());
}

// The disk of the temporary folder (TMPDIR) fills up while the SQLite
// database is copied there: the box names that folder as the place of the
// copy and the room the copy needs, not the database as unreadable.
void TestBackup::fullTemporaryFolderNamed()
{
    TillFixture till;
    TEST_REQUIRE(till.setUp(QStringLiteral("sqlite")));
    QTemporaryDir dir;
    const QString temporary = dir.filePath(QStringLiteral("temporary"));
    QVERIFY(QDir().mkpath(temporary));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary));
    FullDisk::fill();
    const auto restore = qScopeGuard([&tmpdir] {
        FullDisk::free();
        if (tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
    });
    QWidget window;
    BackupRun backup(&window, [](const QString&) {});
    MessageBox::clearHistory();
    const QString path = dir.filePath(QStringLiteral("x.qbk"));
    QVERIFY(!backup.writeFile(path));
    QCOMPARE(MessageBox::history().size(), 1);
    const QString size = QLocale().formattedDataSize(
        QFileInfo(QSqlDatabase::database().databaseName()).size(), 0, QLocale::DataSizeTraditionalFormat);
    QVERIFY2(
        lastBox().startsWith(
            QStringLiteral("Backup aborted, the disk of the temporary folder %1 is full").arg(temporary)) &&
            lastBox().contains(QStringLiteral("about %1 (the size of the database)").arg(size)),
        qPrintable(lastBox()));
    QVERIFY(!QFile::exists(path));
}

// The backup's own connection is cut half-way through its tables: the
// backup ends with a box that says so and leaves no file, and it never goes
// on reading on a new connection, at another moment.
void TestBackup::lostConnectionLeavesNoFile()
{
    QFETCH(QString, engineName);
    if (engineName == QLatin1String("sqlite"))
        QSKIP("a database file has no connection to lose");
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    const bool mysql = engineName == QLatin1String("mysql");
    QTemporaryDir dir;
    int tablesStarted = 0;
    bool killed = false;
    QWidget window;
    BackupRun backup(&window, [&](const QString& text) {
        if (!text.startsWith(QLatin1String("Processing")) || ++tablesStarted != 6)
            return;
        // Every other session of the database: the backup's among them.
        {
            QSqlDatabase other = till.openSecondConnection(QStringLiteral("killer"));
            QSqlQuery sessions(other);
            sessions.exec(mysql ? QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE "
                                                 "DB=DATABASE() AND ID<>CONNECTION_ID()")
                                : QStringLiteral("SELECT pid FROM pg_stat_activity WHERE "
                                                 "datname=current_database() AND pid<>pg_backend_pid()"));
            while (sessions.next()) {
                const QString id = sessions.value(0).toString();
                killed = QSqlQuery(other).exec(
                             mysql ? QStringLiteral("KILL %1").arg(id)
                                   : QStringLiteral("SELECT pg_terminate_backend(%1)").arg(id)) ||
                         killed;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("killer"));
    });
    MessageBox::clearHistory();
    const QString path = dir.filePath(QStringLiteral("gone.qbk"));
    QVERIFY(!backup.writeFile(path));
    QVERIFY(killed);
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY2(
        MessageBox::history().first().text.contains(QLatin1String("connection to the database was lost")),
        qPrintable(MessageBox::history().first().text));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// Another till writes while the backup reads: its table lock is not held up
// by the backup (the tables the backup has read are free again on MariaDB,
// never locked on PostgreSQL, and SQLite's file was copied at the start),
// and what it writes after the backup started is not in the file, while
// the rows before are.
void TestBackup::tillsWriteWhileBackupReads()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(run(QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,Status,Waiter) VALUES "
                               "(700,'2026-12-15 12:00:00',1,'C','MARY')")));
    const SqlDialect dialect = SqlDialect::fromDatabase();
    QTemporaryDir dir;
    const int tables = int(QSqlDatabase::database().tables().size());
    int tablesStarted = 0;
    bool wrote = false;
    QString why;
    QWidget window;
    BackupRun backup(&window, [&](const QString& text) {
        if (!text.startsWith(QLatin1String("Processing")))
            return;
        ++tablesStarted;
        if (tablesStarted != 1 && tablesStarted != tables)
            return;
        QSqlDatabase other = till.openSecondConnection(QStringLiteral("other"));
        if (tablesStarted == 1) {
            // The backup has begun and read no table yet.
            wrote = QSqlQuery(other).exec(QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,"
                                                         "Status,Waiter) VALUES (702,'2026-12-15 12:01:00',1,"
                                                         "'C','MARY')"));
            return;
        }
        // The last table: Invoice has been read by now.
        QSqlQuery lock(other);
        wrote = wrote && dialect.limitLockWaits(other, 2000) &&
                dialect.lockForWrite(lock, QStringLiteral("Invoice")) &&
                QSqlQuery(other).exec(
                    QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,Status,"
                                   "Waiter) VALUES (701,'2026-12-15 12:01:00',1,'C','MARY')")) &&
                dialect.unlock(lock, true);
        why = lock.lastError().text();
    });
    const QString path = dir.filePath(QStringLiteral("moment.qbk"));
    QVERIFY(backup.writeFile(path));
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QVERIFY2(wrote, qPrintable(why));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber IN (701,702)"))
                 .toInt(),
             2);
    const QString text = fileText(path);
    QVERIFY(text.contains(QLatin1String("'700'")));
    QVERIFY(!text.contains(QLatin1String("'701'")));
    QVERIFY(!text.contains(QLatin1String("'702'")));
}

void TestBackup::backupMeetsTillLockingTables_data()
{
    QTest::addColumn<QString>("meeting");
    QTest::newRow("at the screen orders' read of Invoice") << QStringLiteral("Invoice");
    QTest::newRow("at the first table read") << QStringLiteral("first table");
}

// MariaDB: a till's LOCK TABLES meets the backup where a read of the
// backup that still held the copies' table (tilledits) used to wait for the
// till: before the screen orders' read of Invoice, and before the first
// table's read. The till locks that table, then tilledits (lowercase names
// come last); holding the one and waiting for the other, it closed a
// circle with the backup (a deadlock, the backup's snapshot undone). Now
// no read of the backup holds another table's lock: the backup waits for
// the till, the till's action goes through, and the backup completes
// without a box.
void TestBackup::backupMeetsTillLockingTables()
{
    QFETCH(QString, meeting);
    TillFixture till;
    TEST_REQUIRE(till.setUp(QStringLiteral("mysql")));
    QVERIFY(TillPresence::current().ensure()); // the copies' and claims' tables
    QVERIFY(addOpenCashSale(50));
    std::unique_ptr<TillLockingTables> other;
    const auto meet = [&](const QString& table) {
        if (other)
            return;
        other = std::make_unique<TillLockingTables>(table);
        other->start();
        // Until the till holds its tables or waits for one: the backup's
        // next read meets it. (The deadline is for a hang only.)
        QSqlDatabase look = till.openSecondConnection(QStringLiteral("look"));
        const QDeadlineTimer hang(120000);
        while (other->locked == 0 && !other->isFinished() && !waitForTableLock(look, other->session) &&
               !hang.hasExpired())
            QThread::msleep(5);
    };
    g_beforeStatement = [&](const QString& statement) {
        static const QRegularExpression invoice(QStringLiteral("\\bInvoice\\b"));
        if (meeting == QLatin1String("Invoice") && statement.contains(invoice))
            meet(QStringLiteral("Invoice"));
    };
    StatementHook::setTracer([](const QString& statement) { g_beforeStatement(statement); });
    const auto unhook = qScopeGuard([] {
        StatementHook::setTracer(nullptr);
        g_beforeStatement = nullptr;
    });
    QWidget window;
    BackupRun backup(&window, [&](const QString& text) {
        const QString table = text.section(QLatin1Char(' '), 1);
        if (meeting == QLatin1String("first table") && text.startsWith(QLatin1String("Processing ")) &&
            BackupWriter::isBackedUp(table))
            meet(table);
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("met.qbk"));
    MessageBox::clearHistory();
    const bool written = backup.writeFile(path);
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    QVERIFY(other);
    other->backupEnded = 1;
    other->wait();
    QVERIFY2(written, qPrintable(lastBox()));
    QVERIFY2(other->failure.isEmpty(), qPrintable(other->failure));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM tilledits WHERE Item=703")).toInt(),
             1);
    QCOMPARE(MessageBox::history().size(), 0);
    QVERIFY(fileText(path).contains(QLatin1String("'InvoiceNumber=50'")));
}

// A cash sale open on a till when the backup runs (its invoice open, only
// the till's claim making it a sale) is named in the file; on the restored
// database the first till says which, once, and a second look says nothing.
void TestBackup::openCashSaleNamedAfterRestore()
{
    QFETCH(QString, engineName);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.qbk"));
    {
        TillFixture till;
        TEST_REQUIRE(till.setUp(engineName));
        QVERIFY(TillPresence::current().ensure());
        QVERIFY(run(QStringLiteral(
            "INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,Status,Waiter) VALUES "
            "(50,'2026-12-15 12:00:00',1,'P','MARY'),(51,'2026-12-15 12:00:00',2,'P','MARY')")));
        QVERIFY(run(
            QStringLiteral("INSERT INTO InvoiceItem (MyDate,InvoiceNumber,Quantity,Description,Price,"
                           "Category,Code) VALUES ('2026-12-15',50,'1.000','FISH CAKES','45.00','Sundry',''),"
                           "('2026-12-15',51,'1.000','SOUP','30.00','Sundry','')")));
        // The cash sale's claim, and a table's bill claimed while it prints.
        QVERIFY(run(QStringLiteral("INSERT INTO tillclaims (Kind,Item,Line,Till,Host,Since) VALUES "
                                   "('bill',50,1,'t1','till1','2026-12-15 12:00:00'),"
                                   "('bill',51,0,'t1','till1','2026-12-15 12:00:00')")));
        QWidget window;
        BackupRun backup(&window, [](const QString&) {});
        QVERIFY(backup.writeFile(path));
        const QString text = fileText(path);
        QCOMPARE(text.count(QLatin1String("'Open Cash Sale'")), 1);
        QVERIFY(text.contains(QLatin1String("'InvoiceNumber=50'")));
    }
    TestDatabaseInfo restored;
    QString error;
    QVERIFY2(TestDatabase::create(TestEnvironment::engine(engineName), dir.path(), QStringLiteral("restored"),
                                  &restored, &error, path),
             qPrintable(error));
    {
        TillFixture till;
        TEST_REQUIRE(till.attach(restored, dir.filePath(QStringLiteral("home"))));
        MessageBox::clearHistory();
        ClaimRecovery::recover();
        QCOMPARE(MessageBox::history().size(), 1);
        const QString said = MessageBox::history().first().text;
        QVERIFY2(said.contains(QLatin1String("Cash sale # 50")) &&
                     said.contains(QLatin1String("FISH CAKES")) &&
                     said.contains(QLatin1String("Change Invoice")),
                 qPrintable(said));
        MessageBox::clearHistory();
        QVERIFY(RestoredSales::pending().has_value() && RestoredSales::pending()->isEmpty());
        ClaimRecovery::recover();
        QCOMPARE(MessageBox::history().size(), 0);
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    TestDatabase::release(QStringLiteral("restored"), &restored);
}

// Open cash sales in a backup of a shop whose action log is long (Log
// Actions on): restored by the installer into a new database and into one
// the wizard made first, every statement goes in (the backup's own log
// lines carry a key above every row of the log, never one a restored row
// holds), every row of the log is there, and the first till names each
// sale once.
void TestBackup::openCashSalesRestoreBesideLongLog()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    struct Backup
    {
        QString name;
        QList<int> sales;
        QString path;
        QStringList log; // the log's rows as the backup read them
    };
    QList<Backup> backups = {{QStringLiteral("one open cash sale"), {50}, {}, {}},
                             {QStringLiteral("two open cash sales"), {50, 52}, {}, {}}};
    QTemporaryDir dir;
    {
        TillFixture till;
        TEST_REQUIRE(till.setUp(engineName));
        QVERIFY(TillPresence::current().ensure());
        settings->writeEntry(SettingsKeys::LogActions, true);
        utility->logActions = true;
        QVERIFY(TillFixture::addActionRows(2500));
        QWidget window;
        BackupRun backup(&window, [](const QString&) {});
        for (Backup& each : backups) {
            for (int sale : each.sales) {
                if (TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE MyNumber=?"),
                                         {sale})
                        .toInt() == 0)
                    QVERIFY(addOpenCashSale(sale));
            }
            each.path = dir.filePath(QString::number(each.sales.size()) + QStringLiteral(".qbk"));
            QVERIFY2(backup.writeFile(each.path), qPrintable(lastBox()));
            each.log = logRows();
        }
    }
    int restores = 0;
    for (const Backup& each : std::as_const(backups)) {
        for (const bool intoWizards : {false, true}) {
            const QString what = each.name + (intoWizards ? QStringLiteral(", into the wizard's database")
                                                          : QStringLiteral(", into a new database"));
            const QString folder = dir.filePath(QStringLiteral("restore%1").arg(++restores));
            QVERIFY(QDir().mkpath(folder));
            const QString connection = QStringLiteral("restored");
            TestDatabaseInfo info;
            const auto release = qScopeGuard([&] {
                QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
                TestDatabase::release(connection, &info);
            });
            QString error;
            if (!intoWizards) {
                TestDatabase::create(engine, folder, connection, &info, &error, each.path);
            } else if (TestDatabase::create(engine, folder, connection, &info, &error)) {
                DatabaseInstaller installer(connection);
                if (installer.run(TestDatabase::restoreRequest(info, each.path)) !=
                    DatabaseInstaller::Outcome::Done)
                    error = QStringLiteral("%1 statement(s) failed; %2")
                                .arg(installer.failedStatements())
                                .arg(installer.fatalText());
            }
            QVERIFY2(error.isEmpty(), qPrintable(what + QStringLiteral(": ") + error));
            const QStringList log = logRows(connection);
            QStringList missing;
            for (const QString& row : each.log) {
                if (!log.contains(row))
                    missing << row;
            }
            QVERIFY2(missing.isEmpty(),
                     qPrintable(QStringLiteral("%1: %2 rows of the log missing, the first %3")
                                    .arg(what)
                                    .arg(missing.size())
                                    .arg(missing.value(0))));
            QCOMPARE(log.filter(QStringLiteral("|Open Cash Sale|backup|")).size(), each.sales.size());

            TillFixture restored;
            TEST_REQUIRE(restored.attach(info, folder + QStringLiteral("/home")));
            settings->writeEntry(SettingsKeys::LogActions, true);
            utility->logActions = true;
            MessageBox::clearHistory();
            ClaimRecovery::recover();
            QStringList boxes;
            for (const MessageBox::Record& box : MessageBox::history())
                boxes << box.text;
            QVERIFY2(boxes.size() == each.sales.size(),
                     qPrintable(what + QStringLiteral(": ") + boxes.join(QStringLiteral(" / "))));
            for (int sale : each.sales)
                QVERIFY2(boxes.filter(QStringLiteral("Cash sale # %1 was open").arg(sale)).size() == 1,
                         qPrintable(what + QStringLiteral(": ") + boxes.join(QStringLiteral(" / "))));
            const auto pending = RestoredSales::pending();
            QVERIFY(pending.has_value() && pending->isEmpty());
        }
    }
}

// A long table written while other statements run on the connection (the
// window's upkeep while the progress dialog repaints) keeps every row: a
// PostgreSQL result streamed row by row lost the rest of the table, and
// the backup called itself complete.
void TestBackup::longTableWhileOtherStatementsRun()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    QVERIFY(TillFixture::addActionRows(1200));
    const int rows = SqlStatement::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions"))->toInt();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("actions.qbk")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    BackupWriter writer;
    QString actions; // as the engine lists it
    for (const QString& table : writer.listedTables()) {
        if (table.compare(QLatin1String("Actions"), Qt::CaseInsensitive) == 0)
            actions = table;
    }
    int written = 0;
    const auto outcome = writer.writeTable(actions, &file, [&written](int count) {
        written = count;
        if (count % 500 == 0)
            SqlStatement::scalar(QStringLiteral("SELECT COUNT(*) FROM Clients"));
    });
    QCOMPARE(outcome, BackupWriter::Outcome::Written);
    QCOMPARE(written, rows);
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
