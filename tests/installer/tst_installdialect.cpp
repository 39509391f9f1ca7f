/*
 * Checks, without opening any connection, the text work the installer does before anything reaches
 * a server. InstallDialect maps a stored driver name to a Qt driver and an engine kind, judges
 * database and user names, quotes literals and turns a backup line into the target's statement.
 * BackupLine decides which backup lines are accepted and rewrites their texts and names for a
 * target. BackupReplay::statementOf decodes one raw line, and InstallSchema supplies the statement
 * lists. Each data function builds a table of cases, and its paired slot fetches the columns and
 * compares one call against the expected string or flag, so no state passes between slots.
 */
#include "BackupLine.h"
#include "BackupReplay.h"
#include "InstallDialect.h"
#include "InstallSchema.h"

#include <QtTest>

// What the installer writes into statement text: names, passwords, backup
// lines turned into PostgreSQL, and the three statement lists.
class TestInstallDialect : public QObject
{
    Q_OBJECT

private slots:
    void driverMapping_data();
    void driverMapping();
    void identifiers_data();
    void identifiers();
    void literals_data();
    void literals();
    void backupLines_data();
    void backupLines();
    void acceptedBackupLines_data();
    void acceptedBackupLines();
    void escapeTextsPerServer_data();
    void escapeTextsPerServer();
    void backupLinesForTheTarget_data();
    void backupLinesForTheTarget();
    void backupLineEncoding_data();
    void backupLineEncoding();
    void schemaLists();
};

// Stored names carry a trailing version digit, which the expected Qt driver name drops. ODBC and
// TDS both map to the Postgres kind, yet only ODBC has a Qt driver, so the kind and the driver are
// checked separately.
void TestInstallDialect::driverMapping_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("qtDriver");
    QTest::addColumn<int>("kind");
    QTest::newRow("mysql") << "QMYSQL3"
                           << "QMYSQL" << int(InstallDialect::Kind::MySql);
    QTest::newRow("sqlite") << "QSQLITE"
                            << "QSQLITE" << int(InstallDialect::Kind::Sqlite);
    QTest::newRow("sqlite3") << "QSQLITE3"
                             << "QSQLITE" << int(InstallDialect::Kind::Sqlite);
    QTest::newRow("pgsql") << "QPSQL7"
                           << "QPSQL" << int(InstallDialect::Kind::Postgres);
    QTest::newRow("odbc") << "QODBC3"
                          << "QODBC" << int(InstallDialect::Kind::Postgres);
    // The kind alone does not prove that a driver exists: this row expects the Postgres kind
    // together with an empty Qt driver.
    QTest::newRow("tds has no driver") << "QTDS7"
                                       << "" << int(InstallDialect::Kind::Postgres);
    // An unknown stored name gives the None kind and an empty driver rather than falling back to
    // some engine.
    QTest::newRow("unknown") << "QFOO"
                             << "" << int(InstallDialect::Kind::None);
}

void TestInstallDialect::driverMapping()
{
    QFETCH(QString, stored);
    QFETCH(QString, qtDriver);
    QFETCH(int, kind);
    // Both the Qt driver name and the kind come from the one value forDriver returns, so they
    // cannot disagree about which engine was meant.
    const InstallDialect dialect = InstallDialect::forDriver(stored);
    QCOMPARE(dialect.qtDriver(), qtDriver);
    QCOMPARE(int(dialect.kind()), kind);
}

// The accepted rows hold only ASCII letters, digits and underscores, starting with a letter or an
// underscore. Each refused row adds one thing outside that: no characters at all, a leading digit,
// a statement separator, a quote of each of the three kinds, a host part, a non-ASCII letter, or
// too many characters.
void TestInstallDialect::identifiers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("default") << "Brovanel" << true;
    QTest::newRow("underscore digits") << "_shop_2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading digit") << "2shop" << false;
    QTest::newRow("statement") << "x; DROP DATABASE mysql" << false;
    QTest::newRow("quote") << "a'b" << false;
    QTest::newRow("double quote") << "a\"b" << false;
    QTest::newRow("backtick") << "a`b" << false;
    // This has the shape of a MySQL account with a host part; the quotes alone are enough to
    // refuse it.
    QTest::newRow("host part") << "u'@'%" << false;
    QTest::newRow("non-ascii") << QString::fromUtf8("café") << false;
    // A name of 64 characters is refused, so the length limit lies below that, while the short
    // default name passes.
    QTest::newRow("too long") << QString(64, QLatin1Char('a')) << false;
}

void TestInstallDialect::identifiers()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(InstallDialect::isSafeIdentifier(name), safe);
}

void TestInstallDialect::literals_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::newRow("mysql plain") << "QMYSQL3"
                                 << "wyb"
                                 << "'wyb'";
    QTest::newRow("mysql quote and backslash") << "QMYSQL3"
                                               << "a'b\\"
                                               << "'a''b\\\\'";
    // Each of the four quotes in the input is doubled, so the whole input stays a single literal
    // between one pair of outer quotes and cannot close it early.
    QTest::newRow("mysql breakout") << "QMYSQL3"
                                    << "x' OR '1'='1"
                                    << "'x'' OR ''1''=''1'";
    QTest::newRow("pgsql quote") << "QPSQL7"
                                 << "a'b"
                                 << "'a''b'";
    QTest::newRow("pgsql backslash") << "QPSQL7"
                                     << "a\\'b"
                                     << "E'a\\\\''b'";
}

void TestInstallDialect::literals()
{
    QFETCH(QString, driver);
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QCOMPARE(InstallDialect::forDriver(driver).quoteLiteral(text), literal);
}

// For SQLite and MySQL a backup line runs as written, since both take REPLACE INTO. For
// PostgreSQL, REPLACE INTO becomes INSERT INTO plus an ON CONFLICT clause on the table's key
// column, with every other listed column set from EXCLUDED. A table without a known key gets a
// plain INSERT, and a line listing only the key gets DO NOTHING.
void TestInstallDialect::backupLines_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("statement");
    // The parentheses and the comma inside the text 'A (1)' must not be taken for the end of the
    // value list, and the trailing semicolon appears in the input only.
    const QString keyed =
        QStringLiteral("REPLACE INTO Clients (Name,AccountNumber,Notes) VALUES ('A (1)',7,'x');");
    QTest::newRow("sqlite unchanged") << "QSQLITE" << keyed << keyed;
    QTest::newRow("mysql unchanged") << "QMYSQL3" << keyed << keyed;
    // The semicolon is dropped before the clause is appended, because ON CONFLICT has to belong to
    // the same statement.
    QTest::newRow("pgsql upsert on key") << "QPSQL7" << keyed
                                         << "INSERT INTO Clients (Name,AccountNumber,Notes) VALUES ('A "
                                            "(1)',7,'x') ON CONFLICT (AccountNumber) DO "
                                            "UPDATE SET Name=EXCLUDED.Name,Notes=EXCLUDED.Notes";
    // The keyword is found in lower case and rewritten in capitals, while the rest of the line,
    // lower-case values and blanks after commas included, is copied as it is. The blank before
    // Rank in the column list does not reach the SET list, which reads Rank=EXCLUDED.Rank.
    QTest::newRow("pgsql text key") << "QPSQL7"
                                    << "replace into Departments (Department, Rank) values ('Bar', 2)"
                                    << "INSERT INTO Departments (Department, Rank) values ('Bar', 2) ON "
                                       "CONFLICT (Department) DO UPDATE SET "
                                       "Rank=EXCLUDED.Rank";
    // Journal has no key known to the rewrite, so nothing can conflict and the line becomes a
    // plain INSERT.
    QTest::newRow("pgsql no key") << "QPSQL7"
                                  << "REPLACE INTO Journal (AccountNumber) VALUES (1)"
                                  << "INSERT INTO Journal (AccountNumber) VALUES (1)";
    // With the key as the only column nothing is left to update, and a DO UPDATE SET with an empty
    // list would not parse, so the rewrite emits DO NOTHING.
    QTest::newRow("pgsql key only") << "QPSQL7"
                                    << "REPLACE INTO Images (Code) VALUES ('1')"
                                    << "INSERT INTO Images (Code) VALUES ('1') ON CONFLICT (Code) DO NOTHING";
    // backupStatement passes other statements on unchanged; refusing them is left to
    // BackupLine::isAccepted, as its DELETE row below shows.
    QTest::newRow("pgsql other statement") << "QPSQL7"
                                           << "DELETE FROM Login"
                                           << "DELETE FROM Login";
}

void TestInstallDialect::backupLines()
{
    QFETCH(QString, driver);
    QFETCH(QString, line);
    QFETCH(QString, statement);
    QCOMPARE(InstallDialect::forDriver(driver).backupStatement(line), statement);
}

// Accepted lines are one row of literals (quoted text, numbers, NULL) for a known table with a
// column list, optionally followed by a PostgreSQL upsert whose SET list only copies EXCLUDED
// values, or DO NOTHING. Refused lines cover other statement kinds, functions, sub-queries,
// comments, a second statement, a second row and texts that end somewhere other than where the
// server would end them.
void TestInstallDialect::acceptedBackupLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("escapes"); // the server reads backslash escapes
    QTest::addColumn<bool>("accepted");
    const QString row = QStringLiteral("REPLACE INTO Clients (Name,AccountNumber,Notes) VALUES ");
    QTest::newRow("backup row") << row + "('O''Brien (1)','7','a, b')" << false << true;
    // Keywords in any letter case, blanks around every token, a signed number with an exponent and
    // a trailing semicolon are all accepted.
    QTest::newRow("insert, blanks, semicolon")
        << " insert  into clients ( Name , AccountNumber ) values ( 'x' , -1.5e3 ) ; " << false << true;
    QTest::newRow("numbers and NULL") << row + "(NULL,7,0.25)" << false << true;
    QTest::newRow("quoted names") << "REPLACE INTO `Clients` (\"Name\",`Notes`) VALUES ('a','b')" << false
                                  << true;
    QTest::newRow("postgres upsert") << "INSERT INTO Clients (Name,AccountNumber) VALUES ('a',7) ON CONFLICT "
                                        "(AccountNumber) DO UPDATE SET "
                                        "Name=EXCLUDED.Name"
                                     << false << true;
    QTest::newRow("upsert doing nothing")
        << "INSERT INTO Images (Code) VALUES ('1') ON CONFLICT (Code) DO NOTHING" << false << true;
    // Read plainly, 'C:\' ends at the quote right after the backslash, so the row still has
    // exactly three values.
    QTest::newRow("backslash plain") << row + "('C:\\',1,'')" << false << true;
    QTest::newRow("backslash escape") << row + "('it\\'s',1,'C:\\\\')" << true << true;

    // An E-text that uses only \\, \n, \r, \' and doubled quotes reads the same in both modes, so
    // it is accepted either way; a lower-case e prefix counts as well.
    QTest::newRow("escape text, both readings")
        << row + "(E'it''s \\\\ a\\nb\\rc \\'x',7,e'')" << false << true;
    QTest::newRow("escape text read escaping") << row + "(E'C:\\\\',7,'')" << true << true;

    // Statements that reach files or programs on the server are refused whatever table they name.
    QTest::newRow("attach") << "ATTACH DATABASE '/tmp/x.db' AS x" << false << false;
    QTest::newRow("copy to program") << "COPY clients TO PROGRAM 'touch /tmp/x'" << false << false;
    QTest::newRow("delete") << "DELETE FROM Login" << false << false;
    // The table must be one the schema knows; SQLite's own catalogue table is refused even in the
    // REPLACE form.
    QTest::newRow("unknown table") << "REPLACE INTO sqlite_master (name) VALUES ('x')" << false << false;
    QTest::newRow("no column list") << "REPLACE INTO Clients VALUES ('x',1)" << false << false;
    QTest::newRow("select as values") << "REPLACE INTO Clients (Name) SELECT 'x'" << false << false;
    QTest::newRow("function value") << row + "(pg_read_file('/etc/passwd'),1,'')" << false << false;
    QTest::newRow("sub-query value") << row + "((SELECT 'x'),1,'')" << false << false;
    QTest::newRow("second statement") << row + "('x',1,''); DROP TABLE Clients" << false << false;
    QTest::newRow("comment after") << row + "('x',1,'') -- x" << false << false;
    // Only one row per line: a second parenthesised row is refused.
    QTest::newRow("two rows") << row + "('x',1,''),('y',2,'')" << false << false;
    QTest::newRow("unclosed text") << row + "('x,1,'')" << false << false;
    // Each text ends where the server's own reading ends it.
    QTest::newRow("escaped quote read plain") << row + "('it\\'s',1,'')" << false << false;
    // With escapes, \' does not close the first text, so the quotes pair up differently from there
    // on and the line ends inside an open text.
    QTest::newRow("plain text read escaping") << row + "('a\\','b','c')" << true << false;
    // An upsert is accepted only while its SET list copies EXCLUDED values; a function call there
    // is refused like any other expression.
    QTest::newRow("upsert with expression")
        << "INSERT INTO Clients (Name) VALUES ('a') ON CONFLICT (Name) DO UPDATE SET Name=lower('x')" << false
        << false;
    // A number has to end at a delimiter, so 1x is refused rather than read as 1 followed by
    // something else, and hex numbers are refused as well.
    QTest::newRow("number running on") << row + "(1x,1,'')" << false << false;
    QTest::newRow("hex number") << row + "(0x41,1,'')" << false << false;
    // As the row's name says, \t in an E-text is read differently by some server, so only the
    // escapes of the accepted rows are taken.
    QTest::newRow("escape read otherwise by some server") << row + "(E'a\\tb',1,'')" << false << false;
    // The backslash escapes the closing quote, so E'a\' never ends inside this value.
    QTest::newRow("escape text cut off") << row + "(E'a\\',1,'')" << false << false;
    // The E prefix must touch the quote; with a blank in between, E is a bare word and the line is
    // refused.
    QTest::newRow("escape text, blank after E") << row + "(E 'a',1,'')" << false << false;
    // A NUL character inside a text is refused.
    QTest::newRow("nul") << row + QStringLiteral("('a") + QChar(0) + "',1,'')" << false << false;
}

void TestInstallDialect::acceptedBackupLines()
{
    QFETCH(QString, line);
    QFETCH(bool, escapes);
    QFETCH(bool, accepted);
    // The flag picks how a plain '...' text is read: Escape for a server that treats backslashes
    // as escapes, Plain otherwise.
    QCOMPARE(
        BackupLine::isAccepted(line, escapes ? BackupLine::Backslash::Escape : BackupLine::Backslash::Plain),
        accepted);
}

void TestInstallDialect::escapeTextsPerServer_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("runnable");
    const QString line = QStringLiteral("REPLACE INTO Clients (Name,Notes,AccountNumber) VALUES "
                                        "(E'O''Hara \\\\n\\n2\\r',NULL,'7')");
    QTest::newRow("postgres reads it itself") << int(BackupLine::EscapeText::Native) << line;
    QTest::newRow("mysql without the E")
        << int(BackupLine::EscapeText::WithoutPrefix)
        << QStringLiteral("REPLACE INTO Clients (Name,Notes,AccountNumber) VALUES "
                          "('O''Hara \\\\n\\n2\\r',NULL,'7')");
    QTest::newRow("sqlite gets the text")
        << int(BackupLine::EscapeText::Decoded)
        << QStringLiteral("REPLACE INTO Clients (Name,Notes,AccountNumber) VALUES "
                          "('O''Hara \\n\n2\r',NULL,'7')");
}

// An escape text reaches each server as a literal it reads as the same text.
void TestInstallDialect::escapeTextsPerServer()
{
    QFETCH(int, rule);
    QFETCH(QString, runnable);
    const QString line = QStringLiteral("REPLACE INTO Clients (Name,Notes,AccountNumber) VALUES "
                                        "(E'O''Hara \\\\n\\n2\\r',NULL,'7')");
    QString statement;
    // accept both checks the line and rewrites it: it returns whether the line is taken and writes
    // the runnable form into statement.
    QVERIFY(
        BackupLine::accept(line, {BackupLine::Backslash::Plain, BackupLine::EscapeText(rule)}, &statement));
    QCOMPARE(statement, runnable);
}

// Rewrites for a target kind: table and column names are respelt as the schema spells them, and
// some NULLs and padded texts are adjusted for one engine only.
void TestInstallDialect::backupLinesForTheTarget_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("runnable");
    const int mysql = int(InstallDialect::Kind::MySql);
    const int sqlite = int(InstallDialect::Kind::Sqlite);
    const int postgres = int(InstallDialect::Kind::Postgres);
    // PostgreSQL reports every name in small letters; MySQL tells table
    // names apart by their letter case.
    QTest::newRow("names of a postgres backup")
        << mysql << "REPLACE INTO sysinfo (aline1,taxmode) VALUES ('a','I')"
        << "REPLACE INTO SysInfo (ALINE1,TaxMode) VALUES ('a','I')";
    // Quotes around names stay, and only the spelling inside them changes. The column extra,
    // unknown to the schema, is left as it is, and the line is still accepted.
    QTest::newRow("quoted names, a name the schema lacks")
        << sqlite << "REPLACE INTO `invoiceitemarchive` (\"ID\",extra) VALUES ('1','x')"
        << "REPLACE INTO `InvoiceItemArchive` (\"id\",extra) VALUES ('1','x')";
    // A client made without addresses.
    const QString cash =
        QStringLiteral("REPLACE INTO Clients (Name,ShippingAddr,PostalAddr,Notes,AccountNumber) VALUES "
                       "('CASH',NULL, NULL ,'',1)");
    // A NULL address becomes an empty text for MySQL only, while SQLite and PostgreSQL keep NULL.
    // The blanks around the second NULL survive the substitution.
    QTest::newRow("no address into mysql")
        << mysql << cash
        << "REPLACE INTO Clients (Name,ShippingAddr,PostalAddr,Notes,AccountNumber) VALUES "
           "('CASH','', '' ,'',1)";
    QTest::newRow("no address into sqlite") << sqlite << cash << cash;
    QTest::newRow("no address into postgres") << postgres << cash << cash;
    const QString tip =
        QStringLiteral("REPLACE INTO Receipt (MyNumber,TipAmount,MyDate) VALUES ('5',NULL,NULL)");
    // A NULL TipAmount becomes 0.00 for PostgreSQL only, and only in that column: MyDate in the
    // same line stays NULL.
    QTest::newRow("no tip into postgres")
        << postgres << tip << "REPLACE INTO Receipt (MyNumber,TipAmount,MyDate) VALUES ('5','0.00',NULL)";
    QTest::newRow("no tip into mysql") << mysql << tip << tip;
    // Only the columns handled above get a substitute; a NOT NULL column without a default keeps
    // its NULL here.
    QTest::newRow("NOT NULL without a default")
        << sqlite << "REPLACE INTO Compositions (Code,Remark) VALUES (1,NULL)"
        << "REPLACE INTO Compositions (Code,Remark) VALUES (1,NULL)";
    // Only the bare word NULL is a null; the quoted text 'NULL' is an ordinary value and stays.
    QTest::newRow("the text NULL") << mysql
                                   << "REPLACE INTO Clients (Name,ShippingAddr) VALUES ('NULL','NULL')"
                                   << "REPLACE INTO Clients (Name,ShippingAddr) VALUES ('NULL','NULL')";
    // PostgreSQL pads CHAR(n) values with blanks, which SQLite would keep.
    QTest::newRow("padded CHAR values")
        << sqlite
        << "REPLACE INTO journal (description,status,amount,mydate) VALUES ('I ',' ','1.00 ','2024-01-01 ')"
        << "REPLACE INTO Journal (Description,Status,Amount,MyDate) VALUES ('I','','1.00 ','2024-01-01 ')";
}

// What a backup line becomes on its way to the target's server.
void TestInstallDialect::backupLinesForTheTarget()
{
    QFETCH(int, kind);
    QFETCH(QString, line);
    QFETCH(QString, runnable);
    QString statement;
    // The Native rule keeps E-texts untouched, so these rows test only the rewrites tied to the
    // target kind. In the padded row, trailing blanks go from Description and Status but stay on
    // Amount and MyDate, so the trimming follows the columns, not the values.
    QVERIFY(BackupLine::accept(
        line, {BackupLine::Backslash::Plain, BackupLine::EscapeText::Native, InstallDialect::Kind(kind)},
        &statement));
    QCOMPARE(statement, runnable);
}

// statementOf turns one raw line into text: valid UTF-8 is decoded as UTF-8, anything else as
// Latin-1, and a trailing LF or CR LF is dropped.
void TestInstallDialect::backupLineEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("statement");
    QTest::newRow("utf-8") << QByteArray("'Caf\xc3\xa9 \xe9\xa3\x9f'\n") << QString::fromUtf8("'Café 食'");
    // \xe9 followed by a blank is not valid UTF-8, so the whole line falls back to Latin-1, where
    // \xe9 is é and \xa3 is £.
    QTest::newRow("latin-1") << QByteArray("'Caf\xe9 \xa3'\r\n") << QString::fromUtf8("'Café £'");
    // A last line without a line end comes back whole.
    QTest::newRow("no line end") << QByteArray("'x'") << QStringLiteral("'x'");
}

void TestInstallDialect::backupLineEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, statement);
    QCOMPARE(BackupReplay::statementOf(bytes), statement);
}

// The PostgreSQL list wraps BEGIN and COMMIT around 12 sequences and 23 tables, 37 statements in
// all, while SQLite and MySQL list the 23 tables alone. The checks below address statements by
// index, so inserting a statement anywhere shifts them.
void TestInstallDialect::schemaLists()
{
    QCOMPARE(InstallSchema::sqliteSchema().size(), 23);
    QCOMPARE(InstallSchema::mysqlSchema().size(), 23);
    const QStringList postgres = InstallSchema::postgresSchema();
    QCOMPARE(postgres.size(), 37);
    QCOMPARE(postgres.first(), QStringLiteral("BEGIN"));
    QCOMPARE(postgres.last(), QStringLiteral("COMMIT"));
    // Each sequence just before the first table whose key uses it.
    QCOMPARE(postgres.at(14), QStringLiteral("CREATE SEQUENCE stocktraceitem_seq"));
    // The sequence at 14 is followed by StockTrace and then by the table whose id draws on that
    // sequence, so each CREATE SEQUENCE runs before its first use.
    QVERIFY(postgres.at(15).startsWith(QLatin1String("CREATE TABLE StockTrace (")));
    QVERIFY(postgres.at(16).contains(QLatin1String("id INTEGER DEFAULT nextval('stocktraceitem_seq')")));
    // The PostgreSQL Inventory keeps its own order of the price columns.
    QVERIFY(postgres.at(7).contains(QLatin1String(
        "Price DECIMAL(10,2) DEFAULT '0', MarkUp DECIMAL(10,4) DEFAULT '1', Cost DECIMAL(10,2) DEFAULT '0', "
        "Tier1MarkUp DECIMAL(10,4) DEFAULT '1', Tier1Price")));
    // The count of char(1) columns is taken from the statement text itself, so changing the type
    // or the number of those columns in SQLite's third statement fails here.
    QCOMPARE(InstallSchema::sqliteSchema().at(2).count(QLatin1String("char(1)")), 33);
    QVERIFY(InstallSchema::sqliteSchema().at(4).endsWith(QLatin1String("PRIMARY KEY (Code))")));
    // MySQL's account key numbers itself with AUTO_INCREMENT.
    QVERIFY(InstallSchema::mysqlSchema().at(3).contains(
        QLatin1String("AccountNumber INTEGER AUTO_INCREMENT NOT NULL")));
    // The fifth first-row statement is an INSERT for PostgreSQL but a REPLACE for SQLite, so the
    // first rows follow the same dialect split as backup lines.
    QVERIFY(
        InstallSchema::initialRows(InstallDialect::Kind::Postgres).at(4).startsWith(QLatin1String("INSERT")));
    QVERIFY(
        InstallSchema::initialRows(InstallDialect::Kind::Sqlite).at(4).startsWith(QLatin1String("REPLACE")));
}

QTEST_GUILESS_MAIN(TestInstallDialect)
#include "tst_installdialect.moc"
