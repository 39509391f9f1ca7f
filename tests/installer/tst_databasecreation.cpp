/*
 * Builds a new database for every engine row that TestEnvironment adds, through
 * TestDatabase::createOrWarn, and inspects it over a connection made as the program's own user.
 * newDatabase checks the set of tables, the seeded clients, the site row and the administrator's
 * rights. userCanWriteEveryKind checks that this user can insert, update and delete, that the
 * database numbers new rows itself, and that the user can create and drop a table. Both slots
 * share one connection name, and cleanup releases it, together with whatever m_info recorded,
 * after every row.
 */
#include "InstallSchema.h"
#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// A new database on every engine, built by the installer's creation code
// and used as the program's own user.
class TestDatabaseCreation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void newDatabase_data();
    void newDatabase();
    // Reuses the engine rows, so both tests run on the same engines.
    void userCanWriteEveryKind_data() { newDatabase_data(); }
    void userCanWriteEveryKind();

private:
    bool createDatabase(const TestEngine& engine);
    QString scalar(const QString& sql);

    // One temporary folder, shared by every row and passed to createOrWarn as the place to create
    // the database.
    QTemporaryDir m_dir;
    // Filled by createOrWarn with what was made, such as the user name, and handed to release in
    // cleanup.
    TestDatabaseInfo m_info;
};

// Names the one connection that createDatabase opens, scalar queries and cleanup releases.
static const QString kConnection = QStringLiteral("creation");

void TestDatabaseCreation::cleanup()
{
    TestDatabase::release(kConnection, &m_info);
}

void TestDatabaseCreation::newDatabase_data()
{
    TestEnvironment::addEngineRows();
}

bool TestDatabaseCreation::createDatabase(const TestEngine& engine)
{
    return TestDatabase::createOrWarn(engine, m_dir.path(), kConnection, &m_info);
}

QString TestDatabaseCreation::scalar(const QString& sql)
{
    // Runs the query with no bound values and returns its first value as text, so numbers compare
    // as strings unless they are converted back.
    return TestDatabase::scalar(sql, {}, kConnection).toString();
}

void TestDatabaseCreation::newDatabase()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    QVERIFY(db.isOpen());
    // The connection's login is compared only when a user was recorded for the engine.
    if (!m_info.user.isEmpty())
        QCOMPARE(db.userName(), m_info.user);

    QStringList tables = db.tables();
    // SQLite's own table of the AUTOINCREMENT counters is none of ours.
    tables.removeAll(QStringLiteral("sqlite_sequence"));
    QStringList expected = InstallSchema::tableNames();
    // Names are compared lower-cased and sorted, so an engine that folds the case of names or
    // lists them in another order still matches.
    for (QString& name : tables)
        name = name.toLower();
    for (QString& name : expected)
        name = name.toLower();
    tables.sort();
    expected.sort();
    QCOMPARE(tables, expected);

    QSqlQuery clients(db);
    QVERIFY(clients.exec(QStringLiteral("SELECT AccountNumber, Name FROM Clients ORDER BY AccountNumber")));
    QStringList accounts;
    while (clients.next())
        accounts << clients.value(0).toString() + QLatin1Char('=') + clients.value(1).toString();
    // The three seeded clients, with account numbers 1 to 3.
    QCOMPARE(accounts, QStringList({QStringLiteral("1=CASH"), QStringLiteral("2=TABLE 1"),
                                    QStringLiteral("3=TABLE 2")}));

    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM SysInfo")), QStringLiteral("1"));
    QCOMPARE(scalar(QStringLiteral("SELECT ALINE1 FROM SysInfo")), QStringLiteral("Tasty Brovanel"));
    QCOMPARE(scalar(QStringLiteral("SELECT TaxMode FROM SysInfo")), QStringLiteral("I"));
    // Compared as a double, so the check does not rest on how the engine writes the number as
    // text.
    QCOMPARE(scalar(QStringLiteral("SELECT Tax1 FROM SysInfo")).toDouble(), 0.14);
    QCOMPARE(scalar(QStringLiteral("SELECT MaxStatementDays FROM SysInfo")), QStringLiteral("150"));
    // Every value of the sample site row, and the defaults of the rest.
    const QList<std::pair<const char*, QVariant>> site = {
        {"ALINE1", "Tasty Brovanel"},
        {"ALINE2", "CK00/00000/00"},
        {"ALINE3", "P.O. BOX 0000"},
        {"ALINE4", "Dornaby"},
        {"ALINE5", "0000"},
        {"ALINE6", "000-0000/0"},
        {"ALINE7", "VAT Registration: 00000000000"},
        {"RecFooter", "Thanks for this payment."},
        {"InvFooter1", "<b>We hope you enjoy your meal, please call again.</b>"},
        {"InvFooter2", "Have you tries our vegitarian range ? Its tasty and Healthy"},
        {"StatementFooter1", "Note: We do not carry accounts over 30 days"},
        {"StatementFooter2", "Any account at 60 days will be handed over for legal action."},
        {"StatementFooter3", ""},
        {"HandOverFooter", "This account has be handed over for collection."},
        {"Tax1Name", "VAT"},
        {"Tax1", 0.14},
        {"Tax2Name", ""},
        {"Tax2", 0.0},
        {"TaxMode", "I"},
        {"SequenceNo", 1.0},
        {"BaseName", ""},
        {"BaseMarkUp", 1.0},
        {"Tier1Name", ""},
        {"Tier1MarkUp", 1.0},
        {"Tier2Name", ""},
        {"Tier2MarkUp", 1.0},
        {"Rounding", 0.0},
        {"ArrearsInterest", 0.0},
    };
    for (const auto& [column, expected] : site) {
        const QString value = scalar(QStringLiteral("SELECT %1 FROM SysInfo").arg(QLatin1String(column)));
        bool number = false;
        // Doubles are compared by value and must also parse: an empty string converts to 0.0 with
        // number false, and without that flag it would pass for Tax2's 0.0.
        if (expected.typeId() == QMetaType::Double)
            QVERIFY2(value.toDouble(&number) == expected.toDouble() && number, column);
        else
            QVERIFY2(value == expected.toString(), column);
    }

    QSqlQuery admin(db);
    QVERIFY(admin.exec(QStringLiteral("SELECT * FROM Personel")));
    QVERIFY(admin.next());
    const QSqlRecord row = admin.record();
    QCOMPARE(row.value(QStringLiteral("Name")).toString(), QStringLiteral("Admin"));
    QCOMPARE(row.value(QStringLiteral("Code")).toString(), QStringLiteral("wyb"));
    QCOMPARE(row.value(QStringLiteral("CashAcc")).toInt(), 1);
    QCOMPARE(row.value(QStringLiteral("Gross")).toString(), QStringLiteral("Y"));
    QCOMPARE(row.value(QStringLiteral("SP")).toString(), QString());
    QVERIFY(row.isNull(QStringLiteral("Commision")));
    const QStringList withheld = {QStringLiteral("taxcontrol"), QStringLiteral("priceoveride"),
                                  QStringLiteral("allowunvalidated"), QStringLiteral("viewactions"),
                                  QStringLiteral("cashonlylock")};
    int granted = 0;
    // Walks every column of the administrator's row: the five withheld rights must hold N, and
    // every other column holding Y is counted.
    for (int i = 0; i < row.count(); ++i) {
        const QString column = row.fieldName(i).toLower();
        if (withheld.contains(column))
            QCOMPARE(row.value(i).toString(), QStringLiteral("N"));
        else if (row.value(i).toString() == QLatin1String("Y"))
            ++granted;
    }
    QCOMPARE(granted, 27 + 1); // 27 rights granted, plus Gross
    // The administrator is the only staff row.
    QVERIFY(!admin.next());
}

void TestDatabaseCreation::userCanWriteEveryKind()
{
    QFETCH(QString, engineName);
    const TestEngine engine = TestEnvironment::engine(engineName);
    TEST_REQUIRE(TestStep::engineAvailable(engine));
    QVERIFY(createDatabase(engine));
    QSqlDatabase db = QSqlDatabase::database(kConnection);

    // A key from a sequence (PostgreSQL) or auto-numbering: the next account is 4.
    QSqlQuery insert(db);
    // AccountNumber is left out, so the database must supply it.
    QVERIFY2(insert.exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('TABLE 3')")),
             qPrintable(insert.lastError().text()));
    QCOMPARE(scalar(QStringLiteral("SELECT MAX(AccountNumber) FROM Clients")), QStringLiteral("4"));
    QSqlQuery update(db);
    QVERIFY2(update.exec(QStringLiteral("UPDATE Clients SET Phone='555' WHERE AccountNumber=4")),
             qPrintable(update.lastError().text()));
    QCOMPARE(scalar(QStringLiteral("SELECT Phone FROM Clients WHERE AccountNumber=4")),
             QStringLiteral("555"));
    QSqlQuery remove(db);
    QVERIFY2(remove.exec(QStringLiteral("DELETE FROM Clients WHERE AccountNumber=4")),
             qPrintable(remove.lastError().text()));
    // After the delete, only the three seeded clients are left.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Clients")), QStringLiteral("3"));

    // Invoices, their lines and stock receipts take keys from the database too.
    QSqlQuery invoice(db);
    // The invoice belongs to client 2, and its number is left to the database.
    QVERIFY2(invoice.exec(QStringLiteral("INSERT INTO Invoice (AccountNumber, Status) VALUES (2, 'P')")),
             qPrintable(invoice.lastError().text()));
    QSqlQuery line(db);
    // The line refers to invoice 1, the number the invoice above is expected to get.
    QVERIFY2(
        line.exec(QStringLiteral("INSERT INTO InvoiceItem (InvoiceNumber, Description) VALUES (1, 'Soup')")),
        qPrintable(line.lastError().text()));
    QSqlQuery trace(db);
    QVERIFY2(trace.exec(QStringLiteral("INSERT INTO StockTrace (SP) VALUES ('AD')")),
             qPrintable(trace.lastError().text()));
    // Both tables start empty, so the first row inserted into each is numbered 1.
    QCOMPARE(scalar(QStringLiteral("SELECT MyNumber FROM Invoice")), QStringLiteral("1"));
    QCOMPARE(scalar(QStringLiteral("SELECT MyNumber FROM InvoiceItem")), QStringLiteral("1"));

    // The scratch table the tills use as a lock between them.
    QSqlQuery scratch(db);
    // Creating and dropping a table takes rights beyond reading and writing rows, so this shows
    // the user holds them.
    QVERIFY2(scratch.exec(QStringLiteral("CREATE TABLE temp (n INTEGER)")),
             qPrintable(scratch.lastError().text()));
    QVERIFY2(scratch.exec(QStringLiteral("DROP TABLE temp")), qPrintable(scratch.lastError().text()));
}

QTEST_GUILESS_MAIN(TestDatabaseCreation)
#include "tst_databasecreation.moc"
