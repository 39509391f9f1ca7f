/*
 * Checks that the install schema's statement lists for SQLite, MySQL and PostgreSQL create the
 * expected tables, column by column, in the expected order. tableDefs holds one TableDef per
 * table, and expectedStatement turns a TableDef into the exact CREATE TABLE text for one dialect,
 * picking each column's text with definitionIn. createTable runs once per table: it finds that
 * table's statement in each of the three lists and compares it with the built text. listOrder
 * compares only the first three words of every statement, which also fixes where PostgreSQL's
 * BEGIN, COMMIT and sequence statements sit.
 */
#include "InstallSchema.h"

#include <QtTest>

#include <vector>

// The statements that create the 23 tables, compared with the table
// definitions written out here column by column, in creation order.
namespace {

// A column's SQLite definition, and its MySQL and PostgreSQL ones where they
// differ (nullptr: the same). A definition ending in ", key" makes the
// column the table's key, declared by a closing PRIMARY KEY clause.
struct ColumnDef
{
    // Column name as written in the statement; expectedStatement also matches it against
    // postgresOrder and uses it in the PRIMARY KEY clause.
    const char* name;
    // The fallback text: definitionIn returns it for SQLite, and for MySQL or PostgreSQL whenever
    // their own field is nullptr.
    const char* sqlite;
    const char* mysql = nullptr;
    const char* postgres = nullptr;
};

// One expected table; columns is the order the SQLite and MySQL statements list them in.
struct TableDef
{
    // Used as the QTest row name and to find the statement by its "CREATE TABLE name (" prefix.
    const char* name;
    std::vector<ColumnDef> columns;
    // When set, expectedStatement rebuilds the PostgreSQL column list by walking these names, so a
    // column not named here is left out of the PostgreSQL statement.
    std::vector<const char*> postgresOrder = {}; // empty: the common order
};

// Builds Personel's columns: five fixed fields, then the rights in page order, then the id key
// last. Each right is char(1) defaulting to 'Y' or 'N', except CashAcc, which is an INTEGER
// defaulting to '1'.
std::vector<ColumnDef> personelColumns()
{
    std::vector<ColumnDef> columns = {
        {"Name", "VARCHAR(60) DEFAULT '' NOT NULL"}, {"SP", "VARCHAR(10) DEFAULT '' NOT NULL"},
        {"Code", "VARCHAR(10) UNIQUE NOT NULL"},     {"Commision", "DECIMAL(10,2)"},
        {"Gross", "char(1) DEFAULT 'Y' NOT NULL"},
    };
    // The rights down the left half of the users page, then down the right.
    const char* const granted = "char(1) DEFAULT 'Y' NOT NULL";
    const char* const withheld = "char(1) DEFAULT 'N' NOT NULL";
    // Kept as ordered pairs rather than a map so that the column order stays exactly as listed.
    const std::vector<std::pair<const char*, const char*>> rights = {
        {"MailStatement", granted},
        {"EmailRuns", granted},
        {"Backup", granted},
        {"CashUp", granted},
        {"CashDate", granted},
        {"MonthEnd", granted},
        {"ReceiveStock", granted},
        {"PurgeClient", granted},
        {"MergeClient", granted},
        {"ModifyClient", granted},
        {"Inventory", granted},
        {"Departments", granted},
        {"Suppliers", granted},
        {"Stock", granted},
        {"StockPriceAdjust", granted},
        {"StockPriceView", granted},
        {"Reports", granted},
        {"AuditTrail", granted},
        {"JornalTrail", granted},
        {"ViewStatement", granted},
        {"Discount", granted},
        {"Preferences", granted},
        {"TaxControl", withheld},
        {"PriceOveride", withheld},
        {"AllowUnValidated", withheld},
        {"ViewActions", withheld},
        {"ViewDocuments", granted},
        {"CashOnlyLock", withheld},
        {"StickyCash", granted},
        {"Refunds", granted},
        {"CashAcc", "INTEGER DEFAULT '1' NOT NULL"},
        {"VoidInvoice", granted},
        {"VoidReceipt", granted},
    };
    // Appended after Gross, so every right follows the five fixed fields.
    for (const auto& [name, definition] : rights)
        columns.push_back({name, definition});
    // In SQLite the key is declared inline; in MySQL the trailing ", key" yields "id INTEGER NOT
    // NULL AUTO_INCREMENT" followed by a closing "PRIMARY KEY (id)".
    columns.push_back({"id", "INTEGER PRIMARY KEY", "INTEGER NOT NULL AUTO_INCREMENT, key",
                       "INTEGER DEFAULT nextval('personel_seq'), key"});
    return columns;
}

// Returns a function-local static built on the first call, so the repeated calls in
// createTable_data and createTable all index the same vector; its order is the creation order that
// listOrder checks.
const std::vector<TableDef>& tableDefs()
{
    // Where a key's SQLite text is "INTEGER PRIMARY KEY" the SQLite statement has no closing
    // clause. Inventory, Images and Departments mark the key with ", key" even in SQLite, so every
    // dialect gets a closing clause for them. Inventory is the only entry with a third member, its
    // PostgreSQL column order.
    static const std::vector<TableDef> all = {
        {"Login",
         {
             {"Name", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"Host", "VARCHAR(255) DEFAULT '' NOT NULL"},
         }},
        {"SysInfo",
         {
             {"ALINE1", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"ALINE2", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"ALINE3", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"ALINE4", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"ALINE5", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"ALINE6", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"ALINE7", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"RecFooter", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"InvFooter1", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"InvFooter2", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"StatementFooter1", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"StatementFooter2", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"StatementFooter3", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"HandOverFooter", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"Tax1Name", "VARCHAR(255) DEFAULT '' NOT NULL", "VARCHAR(25) DEFAULT '' NOT NULL",
              "VARCHAR(25) DEFAULT '' NOT NULL"},
             {"Tax1", "DECIMAL(10,4)"},
             {"Tax2Name", "VARCHAR(255) DEFAULT '' NOT NULL", "VARCHAR(25) DEFAULT '' NOT NULL",
              "VARCHAR(25) DEFAULT '' NOT NULL"},
             {"Tax2", "DECIMAL(10,4)"},
             {"TaxMode", "char(1) DEFAULT 'E' NOT NULL"},
             {"SequenceNo", "INTEGER DEFAULT 1 NOT NULL", nullptr, "INTEGER DEFAULT '1' NOT NULL"},
             {"BaseName", "VARCHAR(25) DEFAULT '' NOT NULL"},
             {"BaseMarkUp", "DECIMAL(10,4) DEFAULT '1'"},
             {"Tier1Name", "VARCHAR(25) DEFAULT '' NOT NULL"},
             {"Tier1MarkUp", "DECIMAL(10,4) DEFAULT '1'"},
             {"Tier2Name", "VARCHAR(25) DEFAULT '' NOT NULL"},
             {"Tier2MarkUp", "DECIMAL(10,4) DEFAULT '1'"},
             {"Rounding", "INT DEFAULT '0' NOT NULL"},
             {"ArrearsInterest", "DECIMAL (10,3) DEFAULT '0.0' NOT NULL"},
             {"MaxStatementDays", "INT DEFAULT '150' NOT NULL"},
         }},
        {"Personel", personelColumns()},
        {"Clients",
         {
             {"Name", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"ShippingAddr", "VARCHAR(255)", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"PostalAddr", "VARCHAR(255)", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"Email", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"IDno", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Phone", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Fax", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Cell", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Notes", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"VatNo", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"AccountNumber", "INTEGER PRIMARY KEY", "INTEGER AUTO_INCREMENT NOT NULL, key",
              "INTEGER DEFAULT nextval('clients_seq'), key"},
             {"BadDebt", "char(1) DEFAULT '' NOT NULL"},
             {"KeepCredit", "char(1) DEFAULT 'N' NOT NULL"},
             {"Created", "date DEFAULT '2000-01-01' NOT NULL"},
             {"MerchDiscount", "DECIMAL(5,3) DEFAULT '0.0' NOT NULL"},
             {"OtherDiscount", "DECIMAL(5,3) DEFAULT '0.0' NOT NULL"},
             {"PriceTier", "INTEGER DEFAULT 0 NOT NULL", nullptr, "INTEGER DEFAULT '0' NOT NULL"},
         }},
        {"Inventory",
         {
             {"Code", "VARCHAR(13) DEFAULT '0' NOT NULL, key", "VARCHAR(13) DEFAULT 0 NOT NULL, key"},
             {"Description", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Department", "VARCHAR(25) DEFAULT '' NOT NULL"},
             {"UnitOfMeasure", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Price", "DECIMAL(10,2) DEFAULT '0'"},
             {"MarkUp", "DECIMAL(10,4) DEFAULT '1'"},
             {"Tier1Price", "DECIMAL(10,2) DEFAULT '0'"},
             {"Tier1MarkUp", "DECIMAL(10,4) DEFAULT '1'"},
             {"Tier2Price", "DECIMAL(10,2) DEFAULT '0'"},
             {"Tier2MarkUp", "DECIMAL(10,4) DEFAULT '1'"},
             {"Cost", "DECIMAL(10,2) DEFAULT '0'"},
             {"Quantity", "DECIMAL(11,3) DEFAULT '0'"},
             {"ReOrder", "DECIMAL(11,3) DEFAULT '0'"},
             {"OnOrder", "DECIMAL(11,3) DEFAULT '0'"},
             {"ToQuantity", "DECIMAL(11,3) DEFAULT '0'"},
             {"OrderDate", "date DEFAULT '2000-01-01' NOT NULL"},
             {"Tax1", "char(1) DEFAULT 'N' NOT NULL"},
             {"Tax2", "char(1) DEFAULT 'N' NOT NULL"},
             {"Returnable", "char(1) DEFAULT 'N' NOT NULL"},
             {"Rank", "INTEGER DEFAULT 0 NOT NULL"},
             {"DTR", "INTEGER DEFAULT '0' NOT NULL"},
             {"Supplier", "VARCHAR(255) DEFAULT '' NOT NULL"},
         },
         {"Code",       "Description", "Department", "UnitOfMeasure", "Price",      "MarkUp",
          "Cost",       "Tier1MarkUp", "Tier1Price", "Tier2MarkUp",   "Tier2Price", "Quantity",
          "ReOrder",    "OnOrder",     "ToQuantity", "OrderDate",     "Tax1",       "Tax2",
          "Returnable", "Rank",        "DTR",        "Supplier"}},
        {"Invoice",
         {
             {"MyDate", "date", "datetime", "timestamp"},
             {"AccountNumber", "INTEGER"},
             {"Email", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Status", "char(1)"},
             {"MyNumber", "INTEGER PRIMARY KEY AUTOINCREMENT", "INTEGER NOT NULL AUTO_INCREMENT, key",
              "INTEGER DEFAULT nextval('invoice_mynumber_seq'), key"},
             {"SequenceNo", "INTEGER DEFAULT '1' NOT NULL"},
             {"Tax1", "DECIMAL(10,4) DEFAULT '0.0000' NOT NULL"},
             {"Tax2", "DECIMAL(10,4) DEFAULT '0.0000' NOT NULL"},
             {"Waiter", "varchar(60) DEFAULT '' NOT NULL"},
         }},
        {"InvoiceItem",
         {
             {"MyNumber", "INTEGER PRIMARY KEY", "INTEGER unsigned NOT NULL AUTO_INCREMENT, key",
              "INTEGER DEFAULT nextval('invoiceitem_seq'), key"},
             {"MyDate", "date"},
             {"InvoiceNumber", "INTEGER"},
             {"SP", "VARCHAR(10) DEFAULT '' NOT NULL"},
             {"Quantity", "DECIMAL(10,3)"},
             {"Category", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Department", "VARCHAR(25) DEFAULT '' NOT NULL"},
             {"Code", "VARCHAR(13)"},
             {"UnitOfMeasure", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"DTR", "INTEGER DEFAULT '0' NOT NULL"},
             {"Cost", "DECIMAL(10,2)"},
             {"Price", "DECIMAL(10,2)"},
             {"Discount", "DECIMAL(6,3) DEFAULT '0.0' NOT NULL"},
             {"Description", "TEXT NOT NULL"},
             {"Tax1", "char(1) DEFAULT 'N' NOT NULL"},
             {"Tax2", "char(1) DEFAULT 'N' NOT NULL"},
             {"SerialNo", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"Returnable", "char(1) DEFAULT 'N' NOT NULL"},
             {"Printed", "INTEGER DEFAULT 0 NOT NULL"},
             {"CashUp", "TINYINT DEFAULT 0 NOT NULL", nullptr, "SMALLINT DEFAULT 0 NOT NULL"},
         }},
        {"InvoiceItemArchive",
         {
             {"id", "INTEGER PRIMARY KEY", "INTEGER NOT NULL AUTO_INCREMENT, key",
              "INTEGER DEFAULT nextval('invoiceitemarchive_seq'), key"},
             {"MyNumber", "INTEGER unsigned DEFAULT '0' NOT NULL", nullptr, "INTEGER DEFAULT '0' NOT NULL"},
             {"MyDate", "date"},
             {"InvoiceNumber", "INTEGER"},
             {"SP", "VARCHAR(10) DEFAULT '' NOT NULL"},
             {"Quantity", "DECIMAL(10,3)"},
             {"Category", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Department", "VARCHAR(25) DEFAULT '' NOT NULL"},
             {"Code", "VARCHAR(13)"},
             {"UnitOfMeasure", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"DTR", "INTEGER DEFAULT '0' NOT NULL"},
             {"Cost", "DECIMAL(10,2)"},
             {"Price", "DECIMAL(10,2)"},
             {"Discount", "DECIMAL(6,3) DEFAULT '0.0' NOT NULL"},
             {"Description", "TEXT NOT NULL"},
             {"Tax1", "char(1) DEFAULT 'N' NOT NULL"},
             {"Tax2", "char(1) DEFAULT 'N' NOT NULL"},
             {"SerialNo", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"Returnable", "char(1) DEFAULT 'N' NOT NULL"},
             {"Printed", "INTEGER DEFAULT 0 NOT NULL"},
             {"CashUp", "TINYINT DEFAULT 0 NOT NULL", nullptr, "SMALLINT DEFAULT 0 NOT NULL"},
         }},
        {"StockTrace",
         {
             {"MyDate", "date"},
             {"MyNumber", "INTEGER PRIMARY KEY", "INTEGER NOT NULL AUTO_INCREMENT, key",
              "INTEGER DEFAULT nextval('stocktraceitem_seq'), key"},
             {"SP", "VARCHAR(10) DEFAULT '' NOT NULL"},
             {"Notes", "VARCHAR(255) DEFAULT '' NOT NULL"},
         }},
        {"StockTraceItem",
         {
             {"id", "INTEGER PRIMARY KEY", "INTEGER NOT NULL AUTO_INCREMENT, key",
              "INTEGER DEFAULT nextval('stocktraceitem_seq'), key"},
             {"TraceNumber", "INTEGER unsigned DEFAULT '0' NOT NULL", nullptr,
              "INTEGER DEFAULT '0' NOT NULL"},
             {"Quantity", "DECIMAL(11,3)"},
             {"UnitOfMeasure", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Description", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Supplier", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"Adjustment", "char(1) DEFAULT 'N' NOT NULL"},
             {"Price", "DECIMAL(10,2) DEFAULT '0'"},
             {"MarkUp", "DECIMAL(10,6) DEFAULT '1'"},
             {"Cost", "DECIMAL(10,3) DEFAULT '0'"},
             {"Code", "varchar(13) DEFAULT '0' NOT NULL"},
         }},
        {"Journal",
         {
             {"AccountNumber", "INTEGER"},
             {"Description", "CHAR(2) DEFAULT '' NOT NULL"},
             {"MyDate", "date"},
             {"Amount", "DECIMAL(10,2)"},
             {"MyNumber", "INTEGER"},
             {"Rounding", "DECIMAL(10,2) DEFAULT '0.00' NOT NULL"},
             {"TipAmount", "DECIMAL(10,2) DEFAULT '0.00' NOT NULL"},
             {"Status", "char(1) DEFAULT '' NOT NULL"},
             {"CrossRef", "INTEGER DEFAULT 0", nullptr, "INTEGER DEFAULT '0'"},
         }},
        {"JournalArchive",
         {
             {"AccountNumber", "INTEGER"},
             {"Description", "CHAR(2) DEFAULT '' NOT NULL"},
             {"MyDate", "date"},
             {"Amount", "DECIMAL(10,2)"},
             {"MyNumber", "INTEGER"},
             {"Rounding", "DECIMAL(10,2) DEFAULT '0.00' NOT NULL"},
             {"TipAmount", "DECIMAL(10,2) DEFAULT '0.00' NOT NULL"},
             {"Status", "char(1) DEFAULT '' NOT NULL"},
             {"CrossRef", "INTEGER DEFAULT 0", nullptr, "INTEGER DEFAULT '0'"},
         }},
        {"Receipt",
         {
             {"MyDate", "date", "datetime", "timestamp"},
             {"AccountNumber", "INTEGER"},
             {"Email", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"CashAmount", "DECIMAL(10,2)"},
             {"ChequeAmount", "DECIMAL(10,2)"},
             {"CardAmount", "DECIMAL(10,2)"},
             {"EFTAmount", "DECIMAL(10,2)"},
             {"CouponAmount", "DECIMAL(10,2)"},
             {"BadDebtAmount", "DECIMAL(10,2)"},
             {"TipAmount", "DECIMAL(10,2) DEFAULT '0.00' NOT NULL", "DECIMAL(10,2) DEFAULT '0.00'"},
             {"MyNumber", "INTEGER PRIMARY KEY AUTOINCREMENT", "INTEGER NOT NULL AUTO_INCREMENT, key",
              "INTEGER DEFAULT nextval('receipt_mynumber_seq'), key"},
             {"PayRef", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Tendered", "DECIMAL(10,2) DEFAULT '0.00' NOT NULL"},
             {"ChangeDue", "DECIMAL(10,2) DEFAULT '0.00' NOT NULL"},
             {"Balance", "DECIMAL(10,2) DEFAULT '0.00' NOT NULL"},
             {"Waiter", "varchar(60) DEFAULT '' NOT NULL"},
         }},
        {"Supply",
         {
             {"Company", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"Contact", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Email", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Tel", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Fax", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Cell", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"PostalAddr", "VARCHAR(255)", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"PhysicalAddr", "VARCHAR(255)", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"Notes", "VARCHAR(255)", "VARCHAR(255) DEFAULT '' NOT NULL"},
         }},
        {"Images",
         {
             {"Code", "VARCHAR(13) DEFAULT '0' NOT NULL, key", "VARCHAR(13) DEFAULT 0 NOT NULL, key"},
             {"Label", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Image", "MEDIUMBLOB DEFAULT '' NOT NULL", "MEDIUMBLOB NOT NULL", "TEXT NOT NULL"},
         }},
        {"Departments",
         {
             {"Department", "VARCHAR(25) DEFAULT '' NOT NULL, key"},
             {"Rank", "INTEGER DEFAULT 0 NOT NULL"},
             {"Image", "MEDIUMBLOB DEFAULT '' NOT NULL", "MEDIUMBLOB NOT NULL", "TEXT NOT NULL"},
             {"Printer", "INTEGER DEFAULT 0 NOT NULL"},
         }},
        {"Interest",
         {
             {"AccountNumber", "INTEGER"},
             {"MyDate", "date"},
             {"D30", "DECIMAL(10,2) DEFAULT '0'"},
             {"D60", "DECIMAL(10,2) DEFAULT '0'"},
             {"D90", "DECIMAL(10,2) DEFAULT '0'"},
             {"D120", "DECIMAL(10,2) DEFAULT '0'"},
         }},
        {"Actions",
         {
             {"id", "INTEGER PRIMARY KEY", "INTEGER NOT NULL AUTO_INCREMENT, key",
              "INTEGER DEFAULT nextval('actions_seq'), key"},
             {"MyDate", "datetime", nullptr, "timestamp"},
             {"Action", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"Who", "VARCHAR(64) DEFAULT '' NOT NULL"},
             {"Info", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"Status", "char(1) DEFAULT '' NOT NULL"},
         }},
        {"Returns",
         {
             {"id", "INTEGER PRIMARY KEY", "INTEGER NOT NULL AUTO_INCREMENT, key",
              "INTEGER DEFAULT nextval('returns_seq'), key"},
             {"InvoiceNumber", "INTEGER DEFAULT '0'"},
             {"InvoiceItemNumber", "INTEGER DEFAULT '0'"},
             {"DateDone", "date"},
             {"Status", "char(1)"},
         }},
        {"DTRHistory",
         {
             {"id", "INTEGER PRIMARY KEY", "INTEGER NOT NULL AUTO_INCREMENT, key",
              "INTEGER DEFAULT nextval('dtr_seq'), key"},
             {"AccountNumber", "INTEGER DEFAULT '0'"},
             {"InvoiceItemNumber", "INTEGER unsigned", nullptr, "INTEGER"},
             {"Code", "varchar(13)"},
             {"DateDue", "date"},
             {"Sent", "char(1) DEFAULT 'N'"},
         }},
        {"Compositions",
         {
             {"Code", "INTEGER PRIMARY KEY", "INTEGER NOT NULL AUTO_INCREMENT, key",
              "INTEGER DEFAULT nextval('comp_seq'), key"},
             {"Department", "VARCHAR(25) DEFAULT '' NOT NULL"},
             {"Description", "TEXT NOT NULL"},
             {"Remark", "TEXT NOT NULL", "TEXT DEFAULT '' NOT NULL", "TEXT DEFAULT '' NOT NULL"},
         }},
        {"CompositionContents",
         {
             {"id", "INTEGER PRIMARY KEY", "INTEGER NOT NULL AUTO_INCREMENT, key",
              "INTEGER DEFAULT nextval('compcont_seq'), key"},
             {"Quantity", "DECIMAL(10,2)"},
             {"Code", "VARCHAR(13)"},
             {"Discountable", "char(1) DEFAULT 'Y'"},
             {"Discount", "DECIMAL(5,3) DEFAULT '0'"},
             {"CompId", "INTEGER"},
         }},
        {"Voids",
         {
             {"Reason", "VARCHAR(255) DEFAULT '' NOT NULL"},
             {"DocType", "CHAR(2) DEFAULT '' NOT NULL"},
             {"Number", "INTEGER"},
             {"MyDate", "date"},
             {"Who", "VARCHAR(10) DEFAULT '' NOT NULL"},
         }},
    };
    return all;
}

// Chooses both which ColumnDef field definitionIn reads and which schema list createTable
// searches.
enum Dialect
{
    Sqlite,
    MySql,
    Postgres
};

// Returns the dialect's own text if present, else the SQLite text. Example: SysInfo's SequenceNo
// gives "INTEGER DEFAULT 1 NOT NULL" for MySQL, because mysql is nullptr, but "INTEGER DEFAULT '1'
// NOT NULL" for PostgreSQL.
const char* definitionIn(const ColumnDef& column, Dialect dialect)
{
    if (dialect == MySql && column.mysql)
        return column.mysql;
    if (dialect == Postgres && column.postgres)
        return column.postgres;
    return column.sqlite;
}

// Builds the exact statement expected from the installer. Each column becomes "name definition"; a
// definition ending in ", key" is trimmed and its column named in a closing PRIMARY KEY clause;
// the parts are joined with ", ". Example, Images for MySQL: "CREATE TABLE Images (Code
// VARCHAR(13) DEFAULT 0 NOT NULL, Label VARCHAR(64) DEFAULT '' NOT NULL, Image MEDIUMBLOB NOT
// NULL, PRIMARY KEY (Code))".
QString expectedStatement(const TableDef& table, Dialect dialect)
{
    // Works on a copy, so reordering never touches the shared static table list.
    std::vector<ColumnDef> columns = table.columns;
    // The outer loop follows postgresOrder. A listed name with no matching column adds nothing,
    // and a name matching twice adds both columns.
    if (dialect == Postgres && !table.postgresOrder.empty()) {
        columns.clear();
        for (const char* name : table.postgresOrder) {
            for (const ColumnDef& column : table.columns) {
                if (qstrcmp(column.name, name) == 0)
                    columns.push_back(column);
            }
        }
    }
    // key stays empty when no column is marked, as in Login, or in SQLite where an inline PRIMARY
    // KEY needs no closing clause.
    QStringList parts;
    // If several columns were marked, the last one marked is the one named.
    QString key;
    for (const ColumnDef& column : columns) {
        QString definition = QLatin1String(definitionIn(column, dialect));
        // ", key" is five characters (comma, space, k, e, y), which chop(5) removes.
        if (definition.endsWith(QLatin1String(", key"))) {
            definition.chop(5);
            key = QLatin1String(column.name);
        }
        parts << QLatin1String(column.name) + QLatin1Char(' ') + definition;
    }
    // The key clause always comes after every column.
    if (!key.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(key);
    // The two-argument arg fills %1 and %2 in a single pass, so a '%' inside a column definition
    // is not substituted again.
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QLatin1String(table.name), parts.join(QStringLiteral(", ")));
}

// Returns the first statement that creates table. The " (" in the prefix stops "Invoice" from
// matching "InvoiceItem", or "Journal" from matching "JournalArchive". If nothing matches it
// returns an empty string, which fails the comparison and shows as an empty Actual.
QString statementFor(const QStringList& list, const QString& table)
{
    for (const QString& statement : list) {
        if (statement.startsWith(QStringLiteral("CREATE TABLE %1 (").arg(table)))
            return statement;
    }
    return {};
}

// A statement's first words: "CREATE TABLE Login", "CREATE SEQUENCE x", "BEGIN".
QStringList heads(const QStringList& statements)
{
    QStringList result;
    // Keeps the first three space-separated fields. A statement with fewer fields, such as
    // "BEGIN", is kept whole, and "CREATE TABLE Login (Name ..." becomes "CREATE TABLE Login".
    for (const QString& statement : statements)
        result << statement.section(QLatin1Char(' '), 0, 2);
    return result;
}

} // namespace

// Qt Test runs each private slot as a test function, and createTable_data supplies createTable's
// rows.
class TestInstallSchema : public QObject
{
    Q_OBJECT

private slots:
    void createTable_data();
    void createTable();
    void listOrder();
};

// Adds one row per table, named after the table and carrying its index in tableDefs.
void TestInstallSchema::createTable_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < tableDefs().size(); ++i)
        QTest::newRow(tableDefs().at(i).name) << int(i);
}

// For one table, fetches all three schema lists again and checks the table's statement in each, in
// the order SQLite, MySQL, PostgreSQL.
void TestInstallSchema::createTable()
{
    QFETCH(int, index);
    const TableDef& table = tableDefs().at(size_t(index));
    const QString name = QLatin1String(table.name);
    // Pairs each dialect with a label for the failure message and with the list it must be checked
    // against.
    const struct
    {
        Dialect dialect;
        const char* label;
        QStringList list;
    } lists[] = {{Sqlite, "SQLite", InstallSchema::sqliteSchema()},
                 {MySql, "MySQL", InstallSchema::mysqlSchema()},
                 {Postgres, "PostgreSQL", InstallSchema::postgresSchema()}};
    for (const auto& entry : lists) {
        const QString actual = statementFor(entry.list, name);
        const QString expected = expectedStatement(table, entry.dialect);
        // QVERIFY2 leaves the function on the first mismatch, so the message names one dialect and
        // the later dialects are not checked for that row.
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1\n   Actual:   %2\n   Expected: %3")
                                                    .arg(QLatin1String(entry.label), actual, expected)));
    }
}

// The SQLite and MySQL lists must consist of exactly the 23 CREATE TABLE statements in tableDefs
// order. The PostgreSQL list must also hold BEGIN, COMMIT and the sequences, in the order given
// below.
void TestInstallSchema::listOrder()
{
    QStringList tables;
    for (const TableDef& table : tableDefs())
        tables << QStringLiteral("CREATE TABLE ") + QLatin1String(table.name);
    // Fails first if a table is added to or dropped from tableDefs without this count being
    // updated.
    QCOMPARE(tables.size(), 23);
    // Comparing the lists compares their sizes and every element, so any extra statement in the
    // SQLite list, such as a sequence, fails here.
    QCOMPARE(heads(InstallSchema::sqliteSchema()), tables);
    QCOMPARE(heads(InstallSchema::mysqlSchema()), tables);

    // Each sequence just before the first table whose key it assigns.
    const QStringList postgres = {
        "BEGIN",
        "CREATE TABLE Login",
        "CREATE TABLE SysInfo",
        "CREATE SEQUENCE personel_seq",
        "CREATE TABLE Personel",
        "CREATE SEQUENCE clients_seq",
        "CREATE TABLE Clients",
        "CREATE TABLE Inventory",
        "CREATE SEQUENCE invoice_mynumber_seq",
        "CREATE TABLE Invoice",
        "CREATE SEQUENCE invoiceitem_seq",
        "CREATE TABLE InvoiceItem",
        "CREATE SEQUENCE invoiceitemarchive_seq",
        "CREATE TABLE InvoiceItemArchive",
        "CREATE SEQUENCE stocktraceitem_seq",
        "CREATE TABLE StockTrace",
        "CREATE TABLE StockTraceItem",
        "CREATE TABLE Journal",
        "CREATE TABLE JournalArchive",
        "CREATE SEQUENCE receipt_mynumber_seq",
        "CREATE TABLE Receipt",
        "CREATE TABLE Supply",
        "CREATE TABLE Images",
        "CREATE TABLE Departments",
        "CREATE TABLE Interest",
        "CREATE SEQUENCE actions_seq",
        "CREATE TABLE Actions",
        "CREATE SEQUENCE returns_seq",
        "CREATE TABLE Returns",
        "CREATE SEQUENCE dtr_seq",
        "CREATE TABLE DTRHistory",
        "CREATE SEQUENCE comp_seq",
        "CREATE TABLE Compositions",
        "CREATE SEQUENCE compcont_seq",
        "CREATE TABLE CompositionContents",
        "CREATE TABLE Voids",
        "COMMIT",
    };
    // stocktraceitem_seq appears once, before StockTrace, although StockTraceItem's key also uses
    // it.
    QCOMPARE(heads(InstallSchema::postgresSchema()), postgres);
    // Sequence statements name the sequence and nothing more.
    for (const QString& statement : InstallSchema::postgresSchema()) {
        // Two spaces mean exactly three words, "CREATE SEQUENCE name", so no option may follow the
        // name.
        if (statement.startsWith(QLatin1String("CREATE SEQUENCE")))
            QCOMPARE(statement.count(QLatin1Char(' ')), 2);
    }
}

// Builds a main that runs the tests without creating an application object. The .moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_APPLESS_MAIN(TestInstallSchema)
#include "tst_installschema.moc"
