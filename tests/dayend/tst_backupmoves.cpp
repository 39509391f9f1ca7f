// A shop moving to another engine: a backup made on each engine, after a
// processed cash up and with awkward values in every backed-up table, is
// restored by the installer into each engine, and every row of every table
// comes back the same, the engines' own spelling of numbers and of fixed
// CHAR columns aside. The backup names its tables and columns as the
// schema spells them whichever engine wrote it.

#include "DayEndFixture.h"

#include "InstallSchema.h"
#include "core/base/MessageBox.h"
#include "dayend/BackupNames.h"
#include "dayend/BackupText.h"
#include "dayend/BackupWriter.h"
#include "dayend/CashUp.h"
#include "till/Utility.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

class TestBackupMoves : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void namesAsTheSchemaSpellsThem();
    void movesBetweenEngines_data();
    void movesBetweenEngines();

private:
    // A shop's backup made on one engine, and its rows as that engine
    // reads them.
    struct Source
    {
        QByteArray backup;
        QMap<QString, QStringList> rows;
    };
    bool makeSource(const QString& engineName, Source* source);
    QMap<QString, Source> m_sources;
};

namespace {

using Rows = QMap<QString, QStringList>; // table as spelled -> sorted rows

const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
// Bills and receipts keep the time as the till writes it.
const QString kNow = kToday + QStringLiteral(" 12:30:05");
const QString kLargest = QStringLiteral("21474836.47");       // the till's largest amount
const QString kLargestStored = QStringLiteral("99999999.99"); // DECIMAL(10,2) holds no more

bool run(const QString& sql, const QVariantList& values = {})
{
    return TestDatabase::exec(sql, values);
}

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

const QStringList& awkwardTexts()
{
    static const QStringList texts = {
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
    return texts;
}

// The day's trading a cash up processes (a cash bill, a client who paid,
// one who did not, an order still open) and rows in every other table the
// backup writes, with NULLs wherever the engine's schema takes them.
bool addShop(const QString& engineName)
{
    const QStringList& texts = awkwardTexts();
    const bool ok =
        run(QStringLiteral("UPDATE SysInfo SET ALINE1=?,ALINE2=?,ALINE3=?,ALINE4=?,RecFooter=?,Tax1='0.1400',"
                           "Tax2=NULL,ArrearsInterest='2.125',BaseMarkUp='1.2500'"),
            {texts.at(0), texts.at(1), texts.at(4), texts.at(6), texts.at(2)}) &&
        run(QStringLiteral("INSERT INTO Personel (Name,SP,Code,Commision,Gross) VALUES (?,'ZO',?,?,'N')"),
            {texts.at(6), QStringLiteral("7'\\"), kLargest});
    if (!ok)
        return false;
    // Clients without addresses (NULL on SQLite and PostgreSQL, as CASH and
    // the sample tables are), and with awkward ones.
    int account = 20;
    for (const QString& text : texts) {
        if (!run(QStringLiteral(
                     "INSERT INTO Clients (AccountNumber,Name,Notes,MerchDiscount) VALUES (?,?,?,?)"),
                 {account++, text, text + QStringLiteral("\n\n"), QStringLiteral("99.999")}))
            return false;
    }
    const bool trading =
        run(QStringLiteral(
                "INSERT INTO Clients (AccountNumber,Name,ShippingAddr,PostalAddr,Created,"
                "OtherDiscount,PriceTier,KeepCredit) VALUES (7,'PAID UP',?,?,'2024-02-29','12.500',2,'Y')"),
            {texts.at(1), texts.at(3)}) &&
        DayEndRows::client(8, QStringLiteral("OWES")) &&
        // A cash bill: a weighed line and a comped one.
        DayEndRows::invoice(100, 1, QStringLiteral("C"), kNow, QStringLiteral("ANN"), 0.14) &&
        run(QStringLiteral("INSERT INTO InvoiceItem (MyNumber,InvoiceNumber,MyDate,Code,Quantity,Description,"
                           "Category,Price,Cost,Discount,SerialNo,Tax1) VALUES "
                           "(1,100,?,'K1','0.125',?,'Inventory','80.00','40.00','0.0',?,'Y')"),
            {kToday, texts.at(1), texts.at(5)}) &&
        run(QStringLiteral("INSERT INTO InvoiceItem (MyNumber,InvoiceNumber,MyDate,Code,Quantity,Description,"
                           "Category,Price,Cost,Discount) VALUES "
                           "(2,100,?,'K2','2.000',?,'Inventory','15.00','5.00','100.000')"),
            {kToday, texts.at(0)}) &&
        DayEndRows::ledger(1, QStringLiteral("I"), 10.0, 100, kToday) &&
        DayEndRows::ledger(1, QStringLiteral("R"), -10.0, 5000, kToday, -0.04) &&
        DayEndRows::receipt(5000, 1, kNow, {10.0}, 1.5) &&
        // The client who paid, and earlier history.
        DayEndRows::invoice(90, 7, QStringLiteral("C"), kNow) &&
        DayEndRows::line(3, 90, texts.at(6), 1.5, 120.0, 50.0, QStringLiteral("YN")) &&
        DayEndRows::ledger(7, QStringLiteral("I"), 180.0, 90, kToday) &&
        DayEndRows::ledger(7, QStringLiteral("R"), -180.0, 4000, kToday) &&
        DayEndRows::receipt(4000, 7, kNow, {0, 100.0, 80.0}) &&
        DayEndRows::ledger(7, QStringLiteral("I"), 30.0, 80, QStringLiteral("2024-01-05"), 0.0,
                           QStringLiteral("P")) &&
        DayEndRows::ledger(7, QStringLiteral("R"), -30.0, 3000, QStringLiteral("2024-01-05"), 0.0,
                           QStringLiteral("P")) &&
        // The client who owes the largest amount, and an order still open.
        DayEndRows::invoice(91, 8, QStringLiteral("C"), kNow) &&
        DayEndRows::line(4, 91, QStringLiteral("STEAK"), 1, 21474836.47) &&
        DayEndRows::ledger(8, QStringLiteral("I"), 21474836.47, 91, kToday) &&
        DayEndRows::invoice(92, 2, QStringLiteral("P"), kNow) &&
        DayEndRows::line(5, 92, QStringLiteral("COLA"), 2.375, 24.0) &&
        // A ledger row without a date or an amount, an invoice without a status.
        run(QStringLiteral("INSERT INTO Journal (AccountNumber,Description,MyDate,Amount,MyNumber,Rounding,"
                           "Status,CrossRef) VALUES (21,'I',NULL,NULL,7,'0.00','',NULL)")) &&
        run(QStringLiteral("INSERT INTO Invoice (MyNumber,MyDate,AccountNumber,Status,Tax1,Tax2,Waiter) "
                           "VALUES (7,'2024-02-29 19:45:07',21,NULL,'0.1400','0.0125',?)"),
            {texts.at(0)});
    if (!trading)
        return false;
    const QString picture = pictureText(24);
    const bool others =
        run(QStringLiteral("INSERT INTO Inventory (Code,Description,Department,UnitOfMeasure,Price,MarkUp,"
                           "Cost,Quantity,Tier1Price,Supplier,OrderDate) VALUES "
                           "('K1',?,'Bar','kg',?,'1.3333','-12.50','-3.25','0.01',?,'2024-02-29')"),
            {texts.at(0), kLargestStored, texts.at(1)}) &&
        run(QStringLiteral("INSERT INTO StockTrace (MyNumber,MyDate,SP,Notes) VALUES (3,?,'ZO',?)"),
            {kToday, texts.at(4)}) &&
        run(QStringLiteral("INSERT INTO StockTraceItem (id,TraceNumber,Quantity,Description,MarkUp,Cost,Code,"
                           "Supplier) VALUES (4,3,'0.75',?,'1.234567','79.995','K1',?)"),
            {texts.at(7), texts.at(6)}) &&
        run(QStringLiteral("INSERT INTO Images (Code,Label,Image) VALUES ('P1',?,?)"),
            {texts.at(8), picture}) &&
        run(QStringLiteral("INSERT INTO Departments (Department,Rank,Image,Printer) VALUES (?,3,?,2)"),
            {QStringLiteral("Bar & 'Grill'"), picture}) &&
        run(QStringLiteral("INSERT INTO Interest (AccountNumber,MyDate,D30,D60,D90,D120) VALUES "
                           "(8,'2024-02-29',?,'0.01','-0.01',NULL)"),
            {kLargestStored}) &&
        run(QStringLiteral("INSERT INTO Returns (id,InvoiceNumber,InvoiceItemNumber,DateDone,Status) VALUES "
                           "(1,90,3,NULL,NULL)")) &&
        run(QStringLiteral("INSERT INTO DTRHistory (id,AccountNumber,InvoiceItemNumber,Code,DateDue) VALUES "
                           "(1,20,NULL,NULL,NULL)")) &&
        run(QStringLiteral(
                "INSERT INTO Compositions (Code,Department,Description,Remark) VALUES (1,'Bar',?,'')"),
            {texts.at(2)}) &&
        run(QStringLiteral("INSERT INTO CompositionContents (id,Quantity,Code,Discountable,Discount,CompId) "
                           "VALUES (1,'2.50','K1','Y','99.999',1)")) &&
        run(QStringLiteral("INSERT INTO Voids (Reason,DocType,Number,MyDate,Who) VALUES (?,'I',91,?,'ZO')"),
            {texts.at(3), kToday}) &&
        run(QStringLiteral("INSERT INTO Supply (Company,Contact,Email,PostalAddr,PhysicalAddr,Notes) VALUES "
                           "(?,?,'',?,?,?)"),
            {texts.at(0), texts.at(6), texts.at(1), texts.at(4), texts.at(5)});
    if (!others)
        return false;
    // Rows with a NULL where this engine's schema takes one and another's
    // declares NOT NULL: a supplier without addresses on SQLite and
    // PostgreSQL, a receipt without a tip on MySQL.
    if (engineName == QLatin1String("mysql"))
        return run(QStringLiteral("INSERT INTO Receipt (MyNumber,AccountNumber,MyDate,CashAmount,TipAmount) "
                                  "VALUES (4001,8,'2024-02-29 12:00:00','1.00',NULL)"));
    return run(QStringLiteral("INSERT INTO Supply (Company) VALUES ('NO ADDRESS')"));
}

// The cash up of the Admin menu in process mode, its documents taken.
bool processCashUp()
{
    QWidget window;
    CashUp cashUp(&window);
    int documents = 0;
    cashUp.setShow([&documents](const QString&, bool) { ++documents; });
    MessageBox::setNextAnswer(0); // the open order: go on
    MessageBox::setNextAnswer(0); // process
    cashUp.cashUp();
    return documents == 5;
}

// The schema's definition of a column on the SQLite list, where the
// column types are the same as on the others.
QString definition(const QString& table, const QString& column)
{
    return InstallSchema::columnDefinition(table, column, InstallDialect::Kind::Sqlite);
}

bool isNumeric(const QString& table, const QString& column)
{
    const QString type = definition(table, column).section(QLatin1Char(' '), 0, 0).toUpper();
    return type.startsWith(QLatin1String("DECIMAL")) || type.contains(QLatin1String("INT"));
}

// A number as one spelling: no trailing zeros after the point, no point
// without decimals, no sign on zero.
QString numberSpelling(QString text)
{
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// Every backed-up table's rows as `engineName` reads them: each row its
// columns by name in the schema's spelling, NULL told apart from ''.
Rows allRows(const QString& connection, const QString& engineName)
{
    QSqlDatabase db = connection.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(connection);
    Rows rows;
    for (const QString& listed : db.tables()) {
        if (!BackupWriter::isBackedUp(listed))
            continue;
        const QString table = BackupNames::table(listed);
        QSqlQuery query(db);
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!query.exec(QStringLiteral("SELECT * FROM ") + listed))
            qWarning("%s", qPrintable(listed));
        QStringList& list = rows[table];
        while (query.next()) {
            QMap<QString, QString> fields;
            for (int i = 0; i < query.record().count(); ++i) {
                const QString column = BackupNames::column(table, query.record().fieldName(i));
                QString value =
                    query.isNull(i) ? QStringLiteral("<NULL>") : BackupText::valueText(query.value(i));
                if (!query.isNull(i) && isNumeric(table, column))
                    value = numberSpelling(value);
                // PostgreSQL pads a CHAR(n) value with blanks; they are no
                // part of it.
                if (engineName == QLatin1String("pgsql") &&
                    definition(table, column).startsWith(QLatin1String("char("), Qt::CaseInsensitive))
                    value = value.trimmed();
                fields.insert(column, value);
            }
            QStringList row;
            for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                row << it.key() + QLatin1Char('=') + it.value();
            list << row.join(QLatin1Char('|'));
        }
        list.sort();
    }
    return rows;
}

// The rows as the target must hold them: a NULL in a column the target
// declares NOT NULL takes that column's default there.
Rows expectedOn(const QString& target, Rows rows)
{
    const QStringList mysqlEmpty = {QStringLiteral("Clients.ShippingAddr"),
                                    QStringLiteral("Clients.PostalAddr"), QStringLiteral("Supply.PostalAddr"),
                                    QStringLiteral("Supply.PhysicalAddr"), QStringLiteral("Supply.Notes")};
    for (auto table = rows.begin(); table != rows.end(); ++table) {
        for (QString& row : *table) {
            QStringList fields = row.split(QLatin1Char('|'));
            for (QString& field : fields) {
                const QString column = table.key() + QLatin1Char('.') + field.section(QLatin1Char('='), 0, 0);
                if (!field.endsWith(QLatin1String("=<NULL>")))
                    continue;
                if (target == QLatin1String("mysql") && mysqlEmpty.contains(column))
                    field = field.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
                if (target != QLatin1String("mysql") && column == QLatin1String("Receipt.TipAmount"))
                    field = field.section(QLatin1Char('='), 0, 0) + QStringLiteral("=0");
            }
            row = fields.join(QLatin1Char('|'));
        }
        table->sort();
    }
    return rows;
}

QByteArray backUp()
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    BackupWriter writer;
    for (const QString& table : writer.listedTables()) {
        if (BackupWriter::isBackedUp(table) &&
            writer.writeTable(table, &file) != BackupWriter::Outcome::Written)
            return {};
    }
    file.seek(0);
    return file.readAll();
}

} // namespace

// The till's own list of names agrees with the schema the installer makes.
void TestBackupMoves::namesAsTheSchemaSpellsThem()
{
    QCOMPARE(BackupNames::tables(), InstallSchema::tableNames());
    for (const QString& table : InstallSchema::tableNames()) {
        QCOMPARE(BackupNames::columns(table.toLower()), InstallSchema::columnNames(table));
        for (const QString& column : InstallSchema::columnNames(table))
            QCOMPARE(BackupNames::column(table.toUpper(), column.toLower()), column);
    }
    QCOMPARE(BackupNames::table(QStringLiteral("temp")), QString());
    QCOMPARE(BackupNames::column(QStringLiteral("clients"), QStringLiteral("extra")),
             QStringLiteral("extra"));
}

void TestBackupMoves::movesBetweenEngines_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    const QStringList engines = {QStringLiteral("sqlite"), QStringLiteral("mysql"), QStringLiteral("pgsql")};
    for (const QString& from : engines) {
        for (const QString& to : engines)
            QTest::newRow(qPrintable(from + QStringLiteral(">") + to)) << from << to;
    }
}

bool TestBackupMoves::makeSource(const QString& engineName, Source* source)
{
    TillFixture till;
    const TestStep step = till.setUp(engineName);
    if (!step.ok) {
        qWarning("%s", qPrintable(step.reason));
        return false;
    }
    if (!addShop(engineName) || !processCashUp())
        return false;
    // The cash up archived billed lines and settled accounts' ledger rows.
    if (DayEndRows::count(QStringLiteral("InvoiceItemArchive")) < 3 ||
        DayEndRows::count(QStringLiteral("JournalArchive")) < 4)
        return false;
    source->rows = allRows(QString(), engineName);
    source->backup = backUp();
    return !source->backup.isEmpty();
}

void TestBackupMoves::movesBetweenEngines()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    TEST_REQUIRE(TestStep::engineAvailable(TestEnvironment::engine(from)));
    const TestEngine target = TestEnvironment::engine(to);
    TEST_REQUIRE(TestStep::engineAvailable(target));

    if (!m_sources.contains(from)) {
        Source made;
        QVERIFY(makeSource(from, &made));
        m_sources.insert(from, made);
    }
    const Source& source = m_sources[from];
    // Every table the backup writes holds rows.
    QCOMPARE(source.rows.size(), 22);
    for (auto table = source.rows.cbegin(); table != source.rows.cend(); ++table)
        QVERIFY2(!table->isEmpty(), qPrintable(table.key()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moving.qbk"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(source.backup);
    file.close();
    TestDatabaseInfo restored;
    QString error;
    const QString connection = QStringLiteral("moved");
    const bool created = TestDatabase::create(target, dir.path(), connection, &restored, &error, path);
    const Rows rows = created ? allRows(connection, to) : Rows();
    TestDatabase::release(connection, &restored);
    QVERIFY2(created, qPrintable(error));

    const Rows expected = expectedOn(to, source.rows);
    QCOMPARE(rows.keys(), expected.keys());
    for (auto table = expected.cbegin(); table != expected.cend(); ++table)
        QCOMPARE(rows.value(table.key()), table.value());

    // The file names the tables and columns as the schema spells them,
    // whichever engine wrote it.
    for (const QString& table : expected.keys())
        QVERIFY2(source.backup.contains("REPLACE INTO " + table.toLatin1() + " ("), qPrintable(table));
    QVERIFY(source.backup.contains("REPLACE INTO SysInfo (ALINE1,ALINE2,"));
}

QTEST_MAIN(TestBackupMoves)
#include "tst_backupmoves.moc"
