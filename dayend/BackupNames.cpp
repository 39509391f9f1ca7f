/*
 * Keeps the till's schema as a static list of table names with comma-separated column lists, and
 * builds from it, once, a lookup keyed by lower-case spellings. tables() gives the names in
 * creation order. table(), columns() and column() turn a name in any letter case back into the
 * schema's spelling. InvoiceItem and InvoiceItemArchive share one set of line columns with extra
 * leading ones, so their entries carry no list of their own.
 */
#include "dayend/BackupNames.h"

#include <QHash>

#include <algorithm>

namespace {

// Each table with its columns, in the order the tables are created.
struct TableColumns
{
    const char* table;
    const char* columns; // comma-separated
};

// Shared by InvoiceItem and InvoiceItemArchive; columnsOf puts each table's own leading columns
// before these.
constexpr const char* kLineColumns =
    "MyDate,InvoiceNumber,SP,Quantity,Category,Department,Code,UnitOfMeasure,"
    "DTR,Cost,Price,Discount,Description,Tax1,Tax2,SerialNo,Returnable,"
    "Printed,CashUp";
// Journal and JournalArchive have exactly the same columns.
constexpr const char* kLedgerColumns =
    "AccountNumber,Description,MyDate,Amount,MyNumber,Rounding,TipAmount,Status,CrossRef";

const QList<TableColumns>& schema()
{
    // The order here is the order tables() returns. A null column list is allowed only for the two
    // names columnsOf tests before it reads the list.
    static const QList<TableColumns> all = {
        {"Login", "Name,Host"},
        {"SysInfo", "ALINE1,ALINE2,ALINE3,ALINE4,ALINE5,ALINE6,ALINE7,RecFooter,InvFooter1,InvFooter2,"
                    "StatementFooter1,StatementFooter2,StatementFooter3,HandOverFooter,Tax1Name,Tax1,"
                    "Tax2Name,Tax2,TaxMode,SequenceNo,BaseName,BaseMarkUp,Tier1Name,Tier1MarkUp,Tier2Name,"
                    "Tier2MarkUp,Rounding,ArrearsInterest,MaxStatementDays"},
        {"Personel", "Name,SP,Code,Commision,Gross,MailStatement,EmailRuns,Backup,CashUp,CashDate,MonthEnd,"
                     "ReceiveStock,PurgeClient,MergeClient,ModifyClient,Inventory,Departments,Suppliers,"
                     "Stock,StockPriceAdjust,StockPriceView,Reports,AuditTrail,JornalTrail,ViewStatement,"
                     "Discount,Preferences,TaxControl,PriceOveride,AllowUnValidated,ViewActions,"
                     "ViewDocuments,CashOnlyLock,StickyCash,Refunds,CashAcc,VoidInvoice,VoidReceipt,id"},
        {"Clients", "Name,ShippingAddr,PostalAddr,Email,IDno,Phone,Fax,Cell,Notes,VatNo,AccountNumber,"
                    "BadDebt,KeepCredit,Created,MerchDiscount,OtherDiscount,PriceTier"},
        {"Inventory", "Code,Description,Department,UnitOfMeasure,Price,MarkUp,Tier1Price,Tier1MarkUp,"
                      "Tier2Price,Tier2MarkUp,Cost,Quantity,ReOrder,OnOrder,ToQuantity,OrderDate,Tax1,Tax2,"
                      "Returnable,Rank,DTR,Supplier"},
        {"Invoice", "MyDate,AccountNumber,Email,Status,MyNumber,SequenceNo,Tax1,Tax2,Waiter"},
        {"InvoiceItem", nullptr},
        {"InvoiceItemArchive", nullptr},
        {"StockTrace", "MyDate,MyNumber,SP,Notes"},
        {"StockTraceItem",
         "id,TraceNumber,Quantity,UnitOfMeasure,Description,Supplier,Adjustment,Price,MarkUp,Cost,Code"},
        {"Journal", kLedgerColumns},
        {"JournalArchive", kLedgerColumns},
        {"Receipt", "MyDate,AccountNumber,Email,CashAmount,ChequeAmount,CardAmount,EFTAmount,CouponAmount,"
                    "BadDebtAmount,TipAmount,MyNumber,PayRef,Tendered,ChangeDue,Balance,Waiter"},
        {"Supply", "Company,Contact,Email,Tel,Fax,Cell,PostalAddr,PhysicalAddr,Notes"},
        {"Images", "Code,Label,Image"},
        {"Departments", "Department,Rank,Image,Printer"},
        {"Interest", "AccountNumber,MyDate,D30,D60,D90,D120"},
        {"Actions", "id,MyDate,Action,Who,Info,Status"},
        {"Returns", "id,InvoiceNumber,InvoiceItemNumber,DateDone,Status"},
        {"DTRHistory", "id,AccountNumber,InvoiceItemNumber,Code,DateDue,Sent"},
        {"Compositions", "Code,Department,Description,Remark"},
        {"CompositionContents", "id,Quantity,Code,Discountable,Discount,CompId"},
        {"Voids", "Reason,DocType,Number,MyDate,Who"},
    };
    return all;
}

// Gives InvoiceItem MyNumber followed by the 19 line columns, 20 in all, and InvoiceItemArchive id
// and MyNumber followed by them, 21 in all. Every other table splits its own list, so "Name,Host"
// becomes Name and Host.
QStringList columnsOf(const TableColumns& entry)
{
    const QLatin1StringView name(entry.table);
    if (name == QLatin1StringView("InvoiceItem"))
        return (QStringList{QStringLiteral("MyNumber")} +
                QString::fromLatin1(kLineColumns).split(QLatin1Char(',')));
    if (name == QLatin1StringView("InvoiceItemArchive"))
        return (QStringList{QStringLiteral("id"), QStringLiteral("MyNumber")} +
                QString::fromLatin1(kLineColumns).split(QLatin1Char(',')));
    return QString::fromLatin1(entry.columns).split(QLatin1Char(','));
}

// Every spelling looked up by its small letters.
struct Lookup
{
    QStringList tables;
    QHash<QString, QString> tableByKey;
    QHash<QString, QStringList> columnsByTable;
    QHash<QString, QString> columnByKey; // "table.column" in small letters

    // Keys hold only small letters and values the schema's spelling. For example, "invoice" maps
    // to "Invoice", and "invoiceitem.mynumber" maps to "MyNumber".
    Lookup()
    {
        for (const TableColumns& entry : schema()) {
            const QString table = QString::fromLatin1(entry.table);
            const QStringList columns = columnsOf(entry);
            tables << table;
            tableByKey.insert(table.toLower(), table);
            columnsByTable.insert(table, columns);
            for (const QString& column : columns)
                columnByKey.insert(table.toLower() + QLatin1Char('.') + column.toLower(), column);
        }
    }
};

const Lookup& lookup()
{
    // Built on the first call and shared by all later calls; a function-local static is
    // initialised once, even with several threads.
    static const Lookup names;
    return names;
}

} // namespace

const QStringList& BackupNames::tables()
{
    return lookup().tables;
}

QString BackupNames::table(const QString& table)
{
    // A table the schema does not list gives an empty string, the default of QHash::value.
    return lookup().tableByKey.value(table.toLower());
}

QStringList BackupNames::columns(const QString& table)
{
    // Resolves the spelling first, so "INVOICE" finds the columns stored under "Invoice". An
    // unknown table resolves to an empty name and so gives an empty list.
    return lookup().columnsByTable.value(BackupNames::table(table));
}

QString BackupNames::column(const QString& table, const QString& column)
{
    // The column itself is the fallback. For example, ("invoice", "mynumber") gives "MyNumber",
    // while an unknown column, or any column of an unknown table, comes back exactly as passed.
    return lookup().columnByKey.value(table.toLower() + QLatin1Char('.') + column.toLower(), column);
}
