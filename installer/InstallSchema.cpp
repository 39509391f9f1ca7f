/*
 * Holds the point-of-sale schema as one static table list, where each column has a SQLite
 * definition and optional MySQL and PostgreSQL overrides, and builds from it the CREATE statements
 * for each engine. createAll walks the tables in list order. For PostgreSQL it first emits a
 * table's CREATE SEQUENCE, which the nextval defaults of that table and later ones rely on. The
 * public lookups find tables by case-insensitive name. sequences() recovers which columns draw on
 * each sequence by reading their PostgreSQL defaults. Indexes are listed separately and turned
 * into statements by createIndexStatement.
 */
#include "InstallSchema.h"

#include "InstallDefaults.h"

#include <algorithm>
#include <vector>

namespace {

// One column: its SQLite definition, and the MySQL and PostgreSQL ones where
// they differ (nullptr: the same as SQLite).
struct Column
{
    // Column name as written into CREATE TABLE and as reported by columnNames.
    const char* name;
    // Default definition; also used for Kind::None and whenever the engine's own field is null.
    const char* sqlite;
    const char* mysql = nullptr;
    const char* postgres = nullptr;
};

// One table, in creation order. key names the primary key column: createTable adds a PRIMARY KEY
// clause for it unless a column definition already says PRIMARY KEY, and keyColumn passes it to
// backup rewriting. A null key gives a table with no primary key.
struct Table
{
    const char* name;
    std::vector<Column> columns;
    const char* key = nullptr;
    const char* newSequence = nullptr; // PostgreSQL: created just before this table
};

constexpr const char* kText255 = "VARCHAR(255) DEFAULT '' NOT NULL";
constexpr const char* kText64 = "VARCHAR(64) DEFAULT '' NOT NULL";
constexpr const char* kText25 = "VARCHAR(25) DEFAULT '' NOT NULL";
constexpr const char* kText10 = "VARCHAR(10) DEFAULT '' NOT NULL";
// In SQLite this makes the column the rowid, so an insert that leaves it out gets the next free
// number. createTable sees the PRIMARY KEY text and adds no separate key clause.
constexpr const char* kRowKey = "INTEGER PRIMARY KEY";
// Carries no PRIMARY KEY text, so createTable adds the table-level PRIMARY KEY on the table's key.
// MySQL requires that key on an AUTO_INCREMENT column.
constexpr const char* kAutoKey = "INTEGER NOT NULL AUTO_INCREMENT";
// The invoices' and receipts' numbers: SQLite keeps a counter for them, as
// MariaDB and PostgreSQL do, so a restore can move their numbering past
// numbers that rows of bills the backup lacks still carry.
constexpr const char* kCountedRowKey = "INTEGER PRIMARY KEY AUTOINCREMENT";
constexpr const char* kYes = "char(1) DEFAULT 'Y' NOT NULL";
constexpr const char* kNo = "char(1) DEFAULT 'N' NOT NULL";
constexpr const char* kFlagEmpty = "char(1) DEFAULT '' NOT NULL";
constexpr const char* kMoney = "DECIMAL(10,2)";
constexpr const char* kMoneyZero = "DECIMAL(10,2) DEFAULT '0'";
constexpr const char* kMoneyZeroNotNull = "DECIMAL(10,2) DEFAULT '0.00' NOT NULL";
constexpr const char* kRate = "DECIMAL(10,4) DEFAULT '1'";
constexpr const char* kDiscount = "DECIMAL(5,3) DEFAULT '0.0' NOT NULL";
// Order lines hold a whole 100 % discount (a comped dish) and weighed
// quantities with three decimals.
constexpr const char* kLineDiscount = "DECIMAL(6,3) DEFAULT '0.0' NOT NULL";
constexpr const char* kLineQuantity = "DECIMAL(10,3)";
// Stock levels take what the order lines sell, three decimals, and keep the
// eight whole digits they always had.
constexpr const char* kStockQuantity = "DECIMAL(11,3)";
constexpr const char* kStockQuantityZero = "DECIMAL(11,3) DEFAULT '0'";
constexpr const char* kOptional255 = "VARCHAR(255)";
// MySQL gets the not-null form of the address columns with an empty default; SQLite and PostgreSQL
// keep them nullable through kOptional255.
constexpr const char* kMySqlAddress = "VARCHAR(255) DEFAULT '' NOT NULL";
constexpr const char* kInt = "INTEGER";
constexpr const char* kIntZero = "INTEGER DEFAULT 0 NOT NULL";
// Differs from kIntZero only in writing its default as a quoted string.
constexpr const char* kIntZeroQuoted = "INTEGER DEFAULT '0' NOT NULL";
constexpr const char* kDate = "date";
constexpr const char* kCode = "VARCHAR(13)";
constexpr const char* kTextKey13 = "VARCHAR(13) DEFAULT '0' NOT NULL";
// MySQL's form of the 13-character text key, with an unquoted numeric default.
constexpr const char* kMySqlTextKey13 = "VARCHAR(13) DEFAULT 0 NOT NULL";
// For image columns, SQLite keeps the empty default, MySQL drops the default, and PostgreSQL
// stores the data as TEXT.
constexpr const char* kBlob = "MEDIUMBLOB DEFAULT '' NOT NULL";
constexpr const char* kMySqlBlob = "MEDIUMBLOB NOT NULL";
constexpr const char* kPgBlob = "TEXT NOT NULL";

// Columns common to InvoiceItem and InvoiceItemArchive, without their keys; columnsOf puts each
// table's own key columns in front. CashUp is TINYINT on SQLite and MySQL and SMALLINT on
// PostgreSQL.
std::vector<Column> invoiceLineColumns()
{
    return {
        {"MyDate", kDate},
        {"InvoiceNumber", kInt},
        {"SP", kText10},
        {"Quantity", kLineQuantity},
        {"Category", kText64},
        {"Department", kText25},
        {"Code", kCode},
        {"UnitOfMeasure", kText64},
        {"DTR", kIntZeroQuoted},
        {"Cost", kMoney},
        {"Price", kMoney},
        {"Discount", kLineDiscount},
        {"Description", "TEXT NOT NULL"},
        {"Tax1", kNo},
        {"Tax2", kNo},
        {"SerialNo", kText255},
        {"Returnable", kNo},
        {"Printed", kIntZero},
        {"CashUp", "TINYINT DEFAULT 0 NOT NULL", nullptr, "SMALLINT DEFAULT 0 NOT NULL"},
    };
}

// Shared by Journal and JournalArchive. Neither table has a key, so neither gets a PRIMARY KEY,
// and backup lines for them become plain INSERTs on PostgreSQL.
std::vector<Column> ledgerColumns()
{
    return {
        {"AccountNumber", kInt},
        {"Description", "CHAR(2) DEFAULT '' NOT NULL"},
        {"MyDate", kDate},
        {"Amount", kMoney},
        {"MyNumber", kInt},
        {"Rounding", kMoneyZeroNotNull},
        {"TipAmount", kMoneyZeroNotNull},
        {"Status", kFlagEmpty},
        {"CrossRef", "INTEGER DEFAULT 0", nullptr, "INTEGER DEFAULT '0'"},
    };
}

// Builds the staff table in a fixed order: identity and pay fields, then the rights flags, then
// the key. Code is UNIQUE on every engine, so two rows cannot share a code.
std::vector<Column> personelColumns()
{
    std::vector<Column> columns = {
        {"Name", "VARCHAR(60) DEFAULT '' NOT NULL"},
        {"SP", kText10},
        {"Code", "VARCHAR(10) UNIQUE NOT NULL"},
        {"Commision", kMoney},
        {"Gross", kYes},
    };
    // The 22 rights granted by default, each a 'Y' flag. The flags pushed after them each carry
    // their own default, some 'Y' and some 'N'.
    const char* granted[] = {
        "MailStatement", "EmailRuns",     "Backup",           "CashUp",         "CashDate",  "MonthEnd",
        "ReceiveStock",  "PurgeClient",   "MergeClient",      "ModifyClient",   "Inventory", "Departments",
        "Suppliers",     "Stock",         "StockPriceAdjust", "StockPriceView", "Reports",   "AuditTrail",
        "JornalTrail",   "ViewStatement", "Discount",         "Preferences"};
    for (const char* right : granted)
        columns.push_back({right, kYes});
    columns.push_back({"TaxControl", kNo});
    columns.push_back({"PriceOveride", kNo});
    columns.push_back({"AllowUnValidated", kNo});
    columns.push_back({"ViewActions", kNo});
    columns.push_back({"ViewDocuments", kYes});
    columns.push_back({"CashOnlyLock", kNo});
    columns.push_back({"StickyCash", kYes});
    columns.push_back({"Refunds", kYes});
    columns.push_back({"CashAcc", "INTEGER DEFAULT '1' NOT NULL"});
    columns.push_back({"VoidInvoice", kYes});
    columns.push_back({"VoidReceipt", kYes});
    // The key comes last: SQLite's rowid, MySQL's AUTO_INCREMENT, or PostgreSQL's nextval on
    // personel_seq, which createAll creates just before Personel.
    columns.push_back({"id", kRowKey, kAutoKey, "INTEGER DEFAULT nextval('personel_seq')"});
    return columns;
}

// Built once on the first call and kept for the program's life, so findTable can hand out pointers
// into it. On PostgreSQL the order matters: each CREATE SEQUENCE goes out before its table, and
// stocktraceitem_seq, created with StockTrace, is also drawn on by StockTraceItem.id. StockTrace
// must therefore stay ahead of StockTraceItem.
const std::vector<Table>& tables()
{
    // InvoiceItem and InvoiceItemArchive list no columns here; columnsOf supplies them. Login,
    // SysInfo, Journal, JournalArchive, Supply, Interest and Voids have no key. Inventory, Images
    // and Departments are keyed on text columns and have no sequence.
    static const std::vector<Table> all = {
        {"Login", {{"Name", kText255}, {"Host", kText255}}},
        {"SysInfo",
         {
             {"ALINE1", kText255},
             {"ALINE2", kText255},
             {"ALINE3", kText255},
             {"ALINE4", kText255},
             {"ALINE5", kText255},
             {"ALINE6", kText255},
             {"ALINE7", kText255},
             {"RecFooter", kText255},
             {"InvFooter1", kText255},
             {"InvFooter2", kText255},
             {"StatementFooter1", kText255},
             {"StatementFooter2", kText255},
             {"StatementFooter3", kText255},
             {"HandOverFooter", kText255},
             {"Tax1Name", kText255, kText25, kText25},
             {"Tax1", "DECIMAL(10,4)"},
             {"Tax2Name", kText255, kText25, kText25},
             {"Tax2", "DECIMAL(10,4)"},
             {"TaxMode", "char(1) DEFAULT 'E' NOT NULL"},
             {"SequenceNo", "INTEGER DEFAULT 1 NOT NULL", nullptr, "INTEGER DEFAULT '1' NOT NULL"},
             {"BaseName", kText25},
             {"BaseMarkUp", kRate},
             {"Tier1Name", kText25},
             {"Tier1MarkUp", kRate},
             {"Tier2Name", kText25},
             {"Tier2MarkUp", kRate},
             {"Rounding", "INT DEFAULT '0' NOT NULL"},
             {"ArrearsInterest", "DECIMAL (10,3) DEFAULT '0.0' NOT NULL"},
             {"MaxStatementDays", "INT DEFAULT '150' NOT NULL"},
         }},
        {"Personel", personelColumns(), "id", "personel_seq"},
        {"Clients",
         {
             {"Name", kText255},
             {"ShippingAddr", kOptional255, kMySqlAddress},
             {"PostalAddr", kOptional255, kMySqlAddress},
             {"Email", kText64},
             {"IDno", kText64},
             {"Phone", kText64},
             {"Fax", kText64},
             {"Cell", kText64},
             {"Notes", kText255},
             {"VatNo", kText64},
             {"AccountNumber", kRowKey, "INTEGER AUTO_INCREMENT NOT NULL",
              "INTEGER DEFAULT nextval('clients_seq')"},
             {"BadDebt", kFlagEmpty},
             {"KeepCredit", kNo},
             {"Created", "date DEFAULT '2000-01-01' NOT NULL"},
             {"MerchDiscount", kDiscount},
             {"OtherDiscount", kDiscount},
             {"PriceTier", kIntZero, nullptr, kIntZeroQuoted},
         },
         "AccountNumber",
         "clients_seq"},
        {"Inventory",
         {
             {"Code", kTextKey13, kMySqlTextKey13},
             {"Description", kText64},
             {"Department", kText25},
             {"UnitOfMeasure", kText64},
             {"Price", kMoneyZero},
             {"MarkUp", kRate},
             {"Tier1Price", kMoneyZero},
             {"Tier1MarkUp", kRate},
             {"Tier2Price", kMoneyZero},
             {"Tier2MarkUp", kRate},
             {"Cost", kMoneyZero},
             {"Quantity", kStockQuantityZero},
             {"ReOrder", kStockQuantityZero},
             {"OnOrder", kStockQuantityZero},
             {"ToQuantity", kStockQuantityZero},
             {"OrderDate", "date DEFAULT '2000-01-01' NOT NULL"},
             {"Tax1", kNo},
             {"Tax2", kNo},
             {"Returnable", kNo},
             {"Rank", kIntZero},
             {"DTR", kIntZeroQuoted},
             {"Supplier", kText255},
         },
         "Code"},
        {"Invoice",
         {
             {"MyDate", kDate, "datetime", "timestamp"},
             {"AccountNumber", kInt},
             {"Email", kText64},
             {"Status", "char(1)"},
             {"MyNumber", kCountedRowKey, kAutoKey, "INTEGER DEFAULT nextval('invoice_mynumber_seq')"},
             {"SequenceNo", "INTEGER DEFAULT '1' NOT NULL"},
             {"Tax1", "DECIMAL(10,4) DEFAULT '0.0000' NOT NULL"},
             {"Tax2", "DECIMAL(10,4) DEFAULT '0.0000' NOT NULL"},
             {"Waiter", "varchar(60) DEFAULT '' NOT NULL"},
         },
         "MyNumber",
         "invoice_mynumber_seq"},
        {"InvoiceItem", {}, "MyNumber", "invoiceitem_seq"},
        {"InvoiceItemArchive", {}, "id", "invoiceitemarchive_seq"},
        {"StockTrace",
         {
             {"MyDate", kDate},
             {"MyNumber", kRowKey, kAutoKey, "INTEGER DEFAULT nextval('stocktraceitem_seq')"},
             {"SP", kText10},
             {"Notes", kText255},
         },
         "MyNumber",
         "stocktraceitem_seq"},
        {"StockTraceItem",
         {
             {"id", kRowKey, kAutoKey, "INTEGER DEFAULT nextval('stocktraceitem_seq')"},
             {"TraceNumber", "INTEGER unsigned DEFAULT '0' NOT NULL", nullptr,
              "INTEGER DEFAULT '0' NOT NULL"},
             {"Quantity", kStockQuantity},
             {"UnitOfMeasure", kText64},
             {"Description", kText64},
             {"Supplier", kText255},
             {"Adjustment", kNo},
             {"Price", kMoneyZero},
             {"MarkUp", "DECIMAL(10,6) DEFAULT '1'"},
             {"Cost", "DECIMAL(10,3) DEFAULT '0'"},
             {"Code", "varchar(13) DEFAULT '0' NOT NULL"},
         },
         "id"},
        {"Journal", ledgerColumns()},
        {"JournalArchive", ledgerColumns()},
        {"Receipt",
         {
             {"MyDate", kDate, "datetime", "timestamp"},
             {"AccountNumber", kInt},
             {"Email", kText64},
             {"CashAmount", kMoney},
             {"ChequeAmount", kMoney},
             {"CardAmount", kMoney},
             {"EFTAmount", kMoney},
             {"CouponAmount", kMoney},
             {"BadDebtAmount", kMoney},
             {"TipAmount", kMoneyZeroNotNull, "DECIMAL(10,2) DEFAULT '0.00'"},
             {"MyNumber", kCountedRowKey, kAutoKey, "INTEGER DEFAULT nextval('receipt_mynumber_seq')"},
             {"PayRef", kText64},
             {"Tendered", kMoneyZeroNotNull},
             {"ChangeDue", kMoneyZeroNotNull},
             {"Balance", kMoneyZeroNotNull},
             {"Waiter", "varchar(60) DEFAULT '' NOT NULL"},
         },
         "MyNumber",
         "receipt_mynumber_seq"},
        {"Supply",
         {
             {"Company", kText255},
             {"Contact", kText64},
             {"Email", kText64},
             {"Tel", kText64},
             {"Fax", kText64},
             {"Cell", kText64},
             {"PostalAddr", kOptional255, kMySqlAddress},
             {"PhysicalAddr", kOptional255, kMySqlAddress},
             {"Notes", kOptional255, kMySqlAddress},
         }},
        {"Images",
         {{"Code", kTextKey13, kMySqlTextKey13}, {"Label", kText64}, {"Image", kBlob, kMySqlBlob, kPgBlob}},
         "Code"},
        {"Departments",
         {
             {"Department", kText25},
             {"Rank", kIntZero},
             {"Image", kBlob, kMySqlBlob, kPgBlob},
             {"Printer", kIntZero},
         },
         "Department"},
        {"Interest",
         {
             {"AccountNumber", kInt},
             {"MyDate", kDate},
             {"D30", kMoneyZero},
             {"D60", kMoneyZero},
             {"D90", kMoneyZero},
             {"D120", kMoneyZero},
         }},
        {"Actions",
         {
             {"id", kRowKey, kAutoKey, "INTEGER DEFAULT nextval('actions_seq')"},
             {"MyDate", "datetime", nullptr, "timestamp"},
             {"Action", kText255},
             {"Who", kText64},
             {"Info", kText255},
             {"Status", kFlagEmpty},
         },
         "id",
         "actions_seq"},
        {"Returns",
         {
             {"id", kRowKey, kAutoKey, "INTEGER DEFAULT nextval('returns_seq')"},
             {"InvoiceNumber", "INTEGER DEFAULT '0'"},
             {"InvoiceItemNumber", "INTEGER DEFAULT '0'"},
             {"DateDone", kDate},
             {"Status", "char(1)"},
         },
         "id",
         "returns_seq"},
        {"DTRHistory",
         {
             {"id", kRowKey, kAutoKey, "INTEGER DEFAULT nextval('dtr_seq')"},
             {"AccountNumber", "INTEGER DEFAULT '0'"},
             {"InvoiceItemNumber", "INTEGER unsigned", nullptr, kInt},
             {"Code", "varchar(13)"},
             {"DateDue", kDate},
             {"Sent", "char(1) DEFAULT 'N'"},
         },
         "id",
         "dtr_seq"},
        {"Compositions",
         {
             {"Code", kRowKey, kAutoKey, "INTEGER DEFAULT nextval('comp_seq')"},
             {"Department", kText25},
             {"Description", "TEXT NOT NULL"},
             {"Remark", "TEXT NOT NULL", "TEXT DEFAULT '' NOT NULL", "TEXT DEFAULT '' NOT NULL"},
         },
         "Code",
         "comp_seq"},
        {"CompositionContents",
         {
             {"id", kRowKey, kAutoKey, "INTEGER DEFAULT nextval('compcont_seq')"},
             {"Quantity", kMoney},
             {"Code", kCode},
             {"Discountable", "char(1) DEFAULT 'Y'"},
             {"Discount", "DECIMAL(5,3) DEFAULT '0'"},
             {"CompId", kInt},
         },
         "id",
         "compcont_seq"},
        {"Voids",
         {
             {"Reason", kText255},
             {"DocType", "CHAR(2) DEFAULT '' NOT NULL"},
             {"Number", kInt},
             {"MyDate", kDate},
             {"Who", kText10},
         }},
    };
    return all;
}

// The two line tables share their columns and differ in their own key.
std::vector<Column> columnsOf(const Table& table)
{
    // Only the two line tables are assembled here; every other table returns its listed columns.
    const QLatin1String name(table.name);
    if (name == QLatin1String("InvoiceItem")) {
        // InvoiceItem's key is MyNumber: rowid on SQLite, unsigned AUTO_INCREMENT on MySQL,
        // invoiceitem_seq on PostgreSQL. The common line columns follow it.
        std::vector<Column> columns = {{"MyNumber", kRowKey, "INTEGER unsigned NOT NULL AUTO_INCREMENT",
                                        "INTEGER DEFAULT nextval('invoiceitem_seq')"}};
        for (const Column& column : invoiceLineColumns())
            columns.push_back(column);
        return columns;
    }
    if (name == QLatin1String("InvoiceItemArchive")) {
        // InvoiceItemArchive has its own id key, then MyNumber as a plain integer defaulting to 0,
        // then the same line columns. It therefore holds every InvoiceItem column plus id.
        std::vector<Column> columns = {
            {"id", kRowKey, kAutoKey, "INTEGER DEFAULT nextval('invoiceitemarchive_seq')"},
            {"MyNumber", "INTEGER unsigned DEFAULT '0' NOT NULL", nullptr, "INTEGER DEFAULT '0' NOT NULL"}};
        for (const Column& column : invoiceLineColumns())
            columns.push_back(column);
        return columns;
    }
    return table.columns;
}

// Uses the engine's override when one is present, otherwise the SQLite text. Kind::None and
// Kind::Sqlite always get the SQLite text.
const char* definitionFor(const Column& column, InstallDialect::Kind kind)
{
    if (kind == InstallDialect::Kind::MySql && column.mysql)
        return column.mysql;
    if (kind == InstallDialect::Kind::Postgres && column.postgres)
        return column.postgres;
    return column.sqlite;
}

// Keeps every table's column order except Inventory on PostgreSQL, whose seven price columns are
// regrouped. The common order is Price, MarkUp, Tier1Price, Tier1MarkUp, Tier2Price, Tier2MarkUp,
// Cost; PostgreSQL gets priceOrder's sequence. Only createTable uses this order; columnNames
// reports the common one.
std::vector<Column> orderedFor(const Table& table, InstallDialect::Kind kind)
{
    std::vector<Column> columns = columnsOf(table);
    if (kind != InstallDialect::Kind::Postgres || QLatin1String(table.name) != QLatin1String("Inventory"))
        return columns;
    static const char* const priceOrder[] = {"Price",      "MarkUp",      "Cost",      "Tier1MarkUp",
                                             "Tier1Price", "Tier2MarkUp", "Tier2Price"};
    std::vector<Column> prices;
    // Collects the price columns in priceOrder's order, not the table's, so prices holds Price,
    // MarkUp, Cost, Tier1MarkUp and so on.
    for (const char* wanted : priceOrder) {
        for (const Column& column : columns) {
            if (QLatin1String(column.name) == QLatin1String(wanted))
                prices.push_back(column);
        }
    }
    // The price block starts at Price and ends at Cost in the common order.
    std::vector<Column> result;
    bool inserted = false;
    // Copies non-price columns in place and inserts the whole regrouped block where the first
    // price column stood (Price, right after UnitOfMeasure). Later price columns are skipped, so
    // each appears once and the column count stays the same.
    for (const Column& column : columns) {
        const bool isPrice = std::any_of(std::begin(priceOrder), std::end(priceOrder), [&](const char* p) {
            return QLatin1String(column.name) == QLatin1String(p);
        });
        if (!isPrice) {
            result.push_back(column);
        } else if (!inserted) {
            result.insert(result.end(), prices.begin(), prices.end());
            inserted = true;
        }
    }
    return result;
}

// Joins "name definition" pairs and adds a key clause when needed. A non-empty name replaces the
// table's own, so the same columns can be created under another name. Example: Clients on SQLite
// gives "AccountNumber INTEGER PRIMARY KEY" and no extra clause; on MySQL, "PRIMARY KEY
// (AccountNumber)" is appended.
QString createTable(const Table& table, InstallDialect::Kind kind, const QString& name = {})
{
    QStringList parts;
    bool keyDeclaredInColumn = false;
    for (const Column& column : orderedFor(table, kind)) {
        const QString definition = QLatin1String(definitionFor(column, kind));
        // A plain substring test. Only the SQLite row-key definitions contain this text, so on
        // MySQL and PostgreSQL every keyed table gets the table-level clause. Inventory, Images
        // and Departments get it on SQLite too.
        if (definition.contains(QLatin1String("PRIMARY KEY")))
            keyDeclaredInColumn = true;
        parts << QLatin1String(column.name) + QLatin1Char(' ') + definition;
    }
    // A table with no key gets no PRIMARY KEY at all.
    if (table.key && !keyDeclaredInColumn)
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(QLatin1String(table.key));
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(name.isEmpty() ? QLatin1String(table.name) : name, parts.join(QStringLiteral(", ")));
}

// One statement per table, in tables() order. On PostgreSQL, a table with newSequence is preceded
// by its CREATE SEQUENCE, so its nextval defaults find their sequence.
QStringList createAll(InstallDialect::Kind kind)
{
    QStringList statements;
    for (const Table& table : tables()) {
        if (kind == InstallDialect::Kind::Postgres && table.newSequence)
            statements << QStringLiteral("CREATE SEQUENCE %1").arg(QLatin1String(table.newSequence));
        statements << createTable(table, kind);
    }
    return statements;
}

} // namespace

QStringList InstallSchema::sqliteSchema()
{
    return createAll(InstallDialect::Kind::Sqlite);
}

QStringList InstallSchema::mysqlSchema()
{
    return createAll(InstallDialect::Kind::MySql);
}

// Wrapped in BEGIN and COMMIT so PostgreSQL creates the sequences and tables inside one
// transaction; the other engines get the bare list.
QStringList InstallSchema::postgresSchema()
{
    QStringList statements = createAll(InstallDialect::Kind::Postgres);
    statements.prepend(QStringLiteral("BEGIN"));
    statements.append(QStringLiteral("COMMIT"));
    return statements;
}

// Kind::None, which an unknown driver gives, yields an empty list, so nothing is created.
QStringList InstallSchema::schema(InstallDialect::Kind kind)
{
    switch (kind) {
    case InstallDialect::Kind::MySql:
        return mysqlSchema();
    case InstallDialect::Kind::Sqlite:
        return sqliteSchema();
    case InstallDialect::Kind::Postgres:
        return postgresSchema();
    case InstallDialect::Kind::None:
        break;
    }
    return {};
}

// Starting rows for a new database. The three Clients rows leave AccountNumber out, so each takes
// the next key. SysInfo and the administrator use REPLACE INTO on MySQL and SQLite; PostgreSQL
// lacks REPLACE and gets a plain INSERT. The administrator's name and code come from
// InstallDefaults, and every other Personel column takes its default.
QStringList InstallSchema::initialRows(InstallDialect::Kind kind)
{
    const QString replace = kind == InstallDialect::Kind::Postgres ? QStringLiteral("INSERT INTO")
                                                                   : QStringLiteral("REPLACE INTO");
    return {
        QStringLiteral("INSERT INTO Clients (Name) VALUES ('CASH')"),
        QStringLiteral("INSERT INTO Clients (Name) VALUES ('TABLE 1')"),
        QStringLiteral("INSERT INTO Clients (Name) VALUES ('TABLE 2')"),
        replace +
            QStringLiteral(
                " SysInfo (ALINE1, ALINE2, ALINE3, ALINE4, ALINE5, ALINE6, ALINE7, RecFooter, InvFooter1, "
                "InvFooter2, StatementFooter1, StatementFooter2, StatementFooter3, HandOverFooter, Tax1Name, "
                "Tax1, Tax2Name, Tax2, TaxMode) VALUES ('Tasty Brovanel', 'CK00/00000/00', 'P.O. BOX 0000', "
                "'Dornaby', '0000', '000-0000/0', 'VAT Registration: 00000000000', 'Thanks for this "
                "payment.', "
                "'<b>We hope you enjoy your meal, please call again.</b>', "
                "'Have you tries our vegitarian range ? Its tasty and Healthy', "
                "'Note: We do not carry accounts over 30 days', "
                "'Any account at 60 days will be handed over for legal action.', '', "
                "'This account has be handed over for collection.', 'VAT', 0.1400, '', 0.0000, 'I')"),
        replace + QStringLiteral(" Personel (Name,Code) VALUES ('%1', '%2')")
                      .arg(InstallDefaults::adminName, InstallDefaults::adminLoginCode),
    };
}

namespace {

// Case-insensitive lookup. The returned pointer points into the static list and stays valid;
// nullptr means no such table.
const Table* findTable(const QString& name)
{
    for (const Table& table : tables()) {
        if (name.compare(QLatin1String(table.name), Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

} // namespace

// An unknown table name gives an empty string rather than a statement.
QString InstallSchema::createStatement(const QString& table, InstallDialect::Kind kind, const QString& asName)
{
    const Table* found = findTable(table);
    return found ? createTable(*found, kind, asName) : QString();
}

// Names in the common order from columnsOf, without the PostgreSQL Inventory regrouping. An
// unknown table gives an empty list.
QStringList InstallSchema::columnNames(const QString& table)
{
    QStringList names;
    if (const Table* found = findTable(table)) {
        for (const Column& column : columnsOf(*found))
            names << QLatin1String(column.name);
    }
    return names;
}

// Case-insensitive on both the table and the column name. Returns the engine's definition as
// chosen by definitionFor, or an empty string when either name is unknown.
QString InstallSchema::columnDefinition(const QString& table, const QString& column,
                                        InstallDialect::Kind kind)
{
    if (const Table* found = findTable(table)) {
        for (const Column& candidate : columnsOf(*found)) {
            if (column.compare(QLatin1String(candidate.name), Qt::CaseInsensitive) == 0)
                return QLatin1String(definitionFor(candidate, kind));
        }
    }
    return {};
}

// Names in creation order, with the schema's own capitalisation.
QStringList InstallSchema::tableNames()
{
    QStringList names;
    for (const Table& table : tables())
        names << QLatin1String(table.name);
    return names;
}

// The key backupStatement builds its ON CONFLICT on. Empty for an unknown table or for one listed
// without a key, such as Journal.
QString InstallSchema::keyColumn(const QString& table)
{
    for (const Table& candidate : tables()) {
        if (table.compare(QLatin1String(candidate.name), Qt::CaseInsensitive) == 0)
            return candidate.key ? QString::fromLatin1(candidate.key) : QString();
    }
    return {};
}

// Derives each sequence's users from the PostgreSQL defaults, so the list follows the table
// definitions. tables and columns are parallel lists: entry i of each names one column that draws
// on the sequence. stocktraceitem_seq, for instance, lists StockTrace.MyNumber and
// StockTraceItem.id. Sequences appear in the order they are first met.
QList<InstallSchema::SequenceUse> InstallSchema::sequences()
{
    QList<SequenceUse> uses;
    for (const Table& table : tables()) {
        for (const Column& column : columnsOf(table)) {
            // Columns without a PostgreSQL override have no nextval default and are skipped.
            const QString definition = QLatin1String(column.postgres ? column.postgres : "");
            const int start = definition.indexOf(QLatin1String("nextval('"));
            if (start < 0)
                continue;
            // 9 is the length of "nextval('", and the name runs to the next quote: "INTEGER
            // DEFAULT nextval('personel_seq')" yields personel_seq.
            const QString sequence = definition.mid(start + 9).section(QLatin1Char('\''), 0, 0);
            auto found = std::find_if(uses.begin(), uses.end(),
                                      [&](const SequenceUse& use) { return use.sequence == sequence; });
            if (found == uses.end()) {
                uses.append({sequence, {}, {}});
                // Taken again after append, because appending may reallocate and leave the old
                // iterator invalid.
                found = uses.end() - 1;
            }
            found->tables << QLatin1String(table.name);
            found->columns << QLatin1String(column.name);
        }
    }
    return uses;
}

// The secondary indexes, kept out of schema(); createIndexStatement turns each into a statement.
QList<InstallSchema::Index> InstallSchema::indexes()
{
    const auto index = [](const char* name, const char* table, QStringList columns) {
        return Index{QLatin1String(name), QLatin1String(table), std::move(columns)};
    };
    return {
        index("InvoiceByAccount", "Invoice", {QStringLiteral("AccountNumber"), QStringLiteral("Status")}),
        index("InvoiceByStatus", "Invoice", {QStringLiteral("Status")}),
        index("InvoiceItemByInvoice", "InvoiceItem", {QStringLiteral("InvoiceNumber")}),
        index("InvoiceItemArchiveByInvoice", "InvoiceItemArchive", {QStringLiteral("InvoiceNumber")}),
        // An archived line by its own number: the returnables report.
        index("InvoiceItemArchiveByNumber", "InvoiceItemArchive", {QStringLiteral("MyNumber")}),
        index("JournalByAccount", "Journal", {QStringLiteral("AccountNumber")}),
        index("JournalByNumber", "Journal", {QStringLiteral("MyNumber")}),
        index("JournalArchiveByAccount", "JournalArchive", {QStringLiteral("AccountNumber")}),
        // The reports and the month end read a day or months of lines and
        // ledger rows by their date.
        index("InvoiceItemByDate", "InvoiceItem", {QStringLiteral("MyDate")}),
        index("InvoiceItemArchiveByDate", "InvoiceItemArchive", {QStringLiteral("MyDate")}),
        index("JournalByDate", "Journal", {QStringLiteral("MyDate")}),
        index("JournalArchiveByDate", "JournalArchive", {QStringLiteral("MyDate")}),
        // Every till's start looks in the log for the open cash sales a
        // restore left to name: those rows alone, however long the log.
        // 320 characters, within MariaDB's key of 3072 bytes in utf8mb4.
        index("ActionsByAction", "Actions",
              {QStringLiteral("Action"), QStringLiteral("Who"), QStringLiteral("Status")}),
    };
}

// The same text for every engine, with names written unquoted: InvoiceByAccount gives "CREATE
// INDEX InvoiceByAccount ON Invoice (AccountNumber, Status)".
QString InstallSchema::createIndexStatement(const Index& index)
{
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(index.name, index.table, index.columns.join(QStringLiteral(", ")));
}
