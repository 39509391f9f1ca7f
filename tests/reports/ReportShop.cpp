/*
 * Fills a test database with one restaurant's books. A small insert helper turns a table name, a
 * comma-separated column list and rows of values into one parameterized INSERT, which it runs once
 * per row. fill first updates the SysInfo settings, then inserts staff, clients, departments,
 * catalogue, compositions, invoices, archived and live invoice lines, ledger rows, receipts,
 * interest, returns, voids and actions, stopping at the first failed statement. Rows refer to each
 * other by number: lines and ledger rows to invoices, ledger rows to receipts, returns to lines.
 * The amounts agree across tables as traced below. tierNames gives the three tier names in the
 * order fill stores them.
 */
#include "ReportShop.h"

#include "TestDatabase.h"

#include <QStringList>

namespace {

// Builds one INSERT with a '?' for each listed column and runs it for each row, binding the row's
// values in order. It returns false at the first row that fails, leaving the rows before it
// inserted, and returns true at once for an empty list. The mark count comes from splitting the
// column text on commas, so "Name,SP,Code,Commision" gives four marks, and every row must list its
// values in that column order.
bool insert(const char* table, const char* columns, const QList<QVariantList>& rows)
{
    const int count = QString::fromLatin1(columns).split(QLatin1Char(',')).size();
    QStringList marks(count, QStringLiteral("?"));
    // The three markers are filled in one multi-argument arg call, which substitutes in a single
    // pass, so text placed by one argument is not rescanned as a marker for the next.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QLatin1String(table), QLatin1String(columns), marks.join(QLatin1Char(',')));
    for (const QVariantList& row : rows) {
        if (!TestDatabase::exec(sql, row))
            return false;
    }
    return true;
}

// The fifteen columns shared by InvoiceItemArchive and InvoiceItem, so both line tables below take
// rows of the same shape: line number, invoice number, date, the Personel SP code, quantity,
// category, department, item code, cost, price, the two tax flags, description, returnable flag
// and the CashUp mark.
const char* const lineColumns =
    "MyNumber,InvoiceNumber,MyDate,SP,Quantity,Category,Department,Code,Cost,Price,"
    "Tax1,Tax2,Description,Returnable,CashUp";

} // namespace

// The base name and the two tier names, in the order fill writes them to BaseName, Tier1Name and
// Tier2Name.
QStringList ReportShop::tierNames()
{
    return {QStringLiteral("RETAIL"), QStringLiteral("STAFF"), QStringLiteral("WHOLESALE")};
}

// Runs each step in a fixed order and returns false from the first one that fails; fill itself
// rolls nothing back, so a failure leaves the earlier tables filled.
bool ReportShop::fill()
{
    // An UPDATE, not an insert: it sets tax mode 'I', rates of 14% and 2% with their names, the
    // tier names and the address lines on every row SysInfo already holds. The apostrophe in the
    // third address line is doubled because this text goes into the SQL itself, unlike the bound
    // row values below.
    if (!TestDatabase::exec(QStringLiteral(
            "UPDATE SysInfo SET TaxMode='I', Tax1='0.1400', Tax2='0.0200', Tax1Name='VAT', Tax2Name='LEVY', "
            "BaseName='RETAIL', Tier1Name='STAFF', Tier2Name='WHOLESALE', ALINE1='The Harbour Grill', "
            "ALINE2='12 Quay Road', ALINE3='Simon''s Town & Bay', ALINE4='', ALINE5='', ALINE6='', "
            "ALINE7=''")))
        return false;

    // The SP codes AN, BN and CR are the ones the invoice lines carry, and the names are the
    // Waiter and Who values used below.
    if (!insert(
            "Personel", "Name,SP,Code,Commision",
            {{"ANN", "AN", "1234", "10.00"}, {"BEN", "BN", "5678", "0.00"}, {"CARL", "CR", "9999", "5.00"}}))
        return false;
    // Clients 10 to 14; the invoices also use accounts 1 and 99, which have no row here. Client
    // 10's text mixes markup characters with "\\n", which is a backslash and an n, not a line
    // break. Client 14 has a real newline and an apostrophe; as bound values they need no SQL
    // quoting. Client 13 keeps one invoice of 1.00 and no receipt.
    if (!insert("Clients", "AccountNumber,Name,IDno,Phone,Fax,Cell,ShippingAddr,PostalAddr,Created",
                {{10, "ACME <CATERING> & SONS", "7001015000081", "021 555 0101", "021 555 0102",
                  "082 555 0103", "3 Dock Road\\nCape Town", "PO Box 12\\NCape Town", "2023-09-10"},
                 {11, "BAY DELI", "", "021 555 0201", "", "082 555 0202", "", "", "2023-12-05"},
                 {12, "TABLE 4", "", "", "", "", "", "", "2024-02-01"},
                 {13, "QUIET CLIENT", "", "021 555 0301", "", "", "", "", "2024-02-28"},
                 {14, "ZED O'NEILL", "", "", "", "", "1 Long Street\nWynberg", "", "2024-03-01"}}))
        return false;
    // Inserted out of rank order: by Rank they run BAR 1, GRILL 2, KITCHEN 3, CHEF'S 4, so a list
    // sorted by rank differs from one sorted by name.
    if (!insert("Departments", "Department,Rank,Image,Printer",
                {{"BAR", 1, "", 0}, {"CHEF'S", 4, "", 0}, {"GRILL", 2, "", 0}, {"KITCHEN", 3, "", 0}}))
        return false;
    // Thirteen catalogue items. C1 and W1 hold 4.00, below their ReOrder of 10.00, with 6.00 and
    // 7.00 on order. S1 holds nothing, and C1 and C2 share the description COLA in different
    // units. X1 has no department, and P1 and X1 carry neither tax flag.
    if (!insert(
            "Inventory",
            "Code,Description,Department,UnitOfMeasure,Price,Tier1Price,Tier2Price,Cost,Quantity,ReOrder,"
            "OnOrder,Tax1,Tax2",
            {{"B1", "BURGER", "KITCHEN", "EA", "45.00", "40.00", "38.00", "15.00", "20.00", "5.00", "0.00",
              "Y", "N"},
             {"BT1", "BOTTLE", "BAR", "EA", "10.00", "9.00", "8.00", "2.50", "50.00", "10.00", "0.00", "Y",
              "N"},
             {"C1", "COLA", "BAR", "EA", "12.40", "11.00", "10.00", "4.00", "4.00", "10.00", "6.00", "Y",
              "Y"},
             {"C2", "COLA", "BAR", "CASE", "140.00", "130.00", "120.00", "48.00", "2.00", "1.00", "0.00", "Y",
              "Y"},
             {"CR1", "CRATE", "BAR", "EA", "20.00", "20.00", "20.00", "6.67", "8.00", "2.00", "0.00", "Y",
              "N"},
             {"F1", "FRIES", "KITCHEN", "EA", "10.00", "9.00", "8.00", "3.00", "11.00", "10.00", "0.00", "Y",
              "N"},
             {"J1", "JUICE", "KITCHEN", "EA", "5.00", "4.50", "4.00", "1.50", "30.00", "5.00", "0.00", "Y",
              "N"},
             {"KG1", "KEG", "BAR", "EA", "20.00", "20.00", "20.00", "10.00", "3.00", "1.00", "0.00", "Y",
              "N"},
             {"P1", "PIE", "CHEF'S", "EA", "1.00", "1.00", "1.00", "0.40", "9.00", "2.00", "0.00", "N", "N"},
             {"S1", "STEAK", "GRILL", "EA", "50.05", "45.00", "42.00", "20.00", "0.00", "0.00", "0.00", "Y",
              "Y"},
             {"T1", "TOY", "KITCHEN", "EA", "10.00", "9.00", "8.00", "4.00", "12.00", "2.00", "0.00", "Y",
              "N"},
             {"W1", "WATER", "BAR", "EA", "20.00", "18.00", "16.00", "2.00", "4.00", "10.00", "7.00", "Y",
              "N"},
             {"X1", "GIFT CARD", "", "EA", "30.40", "30.40", "30.40", "0.00", "100.00", "0.00", "0.00", "N",
              "N"}}))
        return false;
    // Two compositions, whose contents CompositionContents lists next by CompId.
    if (!insert("Compositions", "Code,Department,Description,Remark",
                {{1, "KITCHEN", "BURGER COMBO", ""}, {2, "KITCHEN", "KIDS MEAL", ""}}))
        return false;
    // Combo 1 holds B1, F1 with a Discount of 50.000, and C1; combo 2's last row names code ZZ,
    // which Inventory does not hold.
    if (!insert("CompositionContents", "CompId,Code,Quantity,Discount",
                {{1, "B1", "1.00", "0.000"},
                 {1, "F1", "1.00", "50.000"},
                 {1, "C1", "1.00", "0.000"},
                 {2, "T1", "2.00", "10.000"},
                 {2, "J1", "1.00", "0.000"},
                 {2, "ZZ", "1.00", "0.000"}}))
        return false;
    // Invoices 1 to 10 have status 'C' and each has a ledger row below. Invoices 20 and 21 have
    // status 'P' with live lines and no ledger row. Invoices 4, 5, 20 and 21 fall on 2024-02-29,
    // the sales day.
    if (!insert("Invoice", "MyNumber,MyDate,AccountNumber,Status,Tax1,Tax2,Waiter",
                {{1, "2023-09-15 12:00:00", 10, "C", "0.1400", "0.0200", "ANN"},
                 {2, "2023-12-10 13:00:00", 10, "C", "0.1400", "0.0200", "BEN"},
                 {3, "2024-01-20 18:30:00", 11, "C", "0.1400", "0.0200", "ANN"},
                 {4, "2024-02-29 19:45:00", 1, "C", "0.1400", "0.0200", "ANN"},
                 {5, "2024-02-29 20:10:00", 11, "C", "0.1400", "0.0200", "BEN"},
                 {6, "2024-02-14 12:00:00", 11, "C", "0.1400", "0.0200", "ANN"},
                 {7, "2024-02-05 11:00:00", 10, "C", "0.1400", "0.0200", "BEN"},
                 {8, "2024-02-10 12:00:00", 13, "C", "0.1400", "0.0200", "CARL"},
                 {9, "2024-03-02 10:00:00", 10, "C", "0.1400", "0.0200", "ANN"},
                 {10, "2023-10-03 13:00:00", 1, "C", "0.1400", "0.0200", "BEN"},
                 {20, "2024-02-29 21:00:00", 12, "P", "0.1400", "0.0200", "ANN"},
                 {21, "2024-02-29 21:30:00", 99, "P", "0.1400", "0.0200", "BEN"}}))
        return false;
    // Lines of the invoices cashed up already.
    if (!insert("InvoiceItemArchive", lineColumns,
                {{101, 1, "2023-09-15", "AN", "1.50", "Inventory", "BAR", "CR1", "10.00", "30.00", "Y", "N",
                  "CRATE", "Y", 1},
                 {102, 1, "2023-09-15", "AN", "2.00", "Inventory", "BAR", "BT1", "5.00", "20.00", "Y", "N",
                  "BOTTLE", "Y", 1},
                 {103, 1, "2023-09-15", "AN", "2.00", "Inventory", "KITCHEN", "B1", "30.00", "85.00", "Y",
                  "N", "BURGER", "N", 1},
                 {104, 1, "2023-09-15", "AN", "1.00", "Notes", "", "", "0.00", "0.00", "N", "N", "NO ONIONS",
                  "N", 1},
                 {201, 2, "2023-12-10", "BN", "1.00", "Inventory", "GRILL", "S1", "20.00", "50.05", "Y", "Y",
                  "STEAK", "N", 1},
                 {202, 2, "2023-12-10", "AN", "1.00", "Inventory", "GRILL", "S1", "20.00", "0.00", "Y", "Y",
                  "STEAK", "N", 1},
                 {301, 3, "2024-01-20", "AN", "4.00", "Inventory", "BAR", "C1", "16.00", "49.60", "Y", "Y",
                  "COLA", "Y", 1},
                 {302, 3, "2024-01-20", "CR", "1.00", "Inventory", "", "X1", "0.00", "30.40", "N", "N",
                  "GIFT CARD", "N", 1},
                 {401, 4, "2024-02-29", "AN", "2.00", "Inventory", "KITCHEN", "B1", "30.00", "90.00", "Y",
                  "N", "BURGER", "N", 1},
                 {402, 4, "2024-02-29", "AN", "0.50", "Inventory", "BAR", "C1", "2.00", "6.60", "Y", "Y",
                  "COLA", "N", 1},
                 {403, 4, "2024-02-29", "AN", "1.00", "Remarks", "", "", "0.00", "0.00", "N", "N",
                  "TABLE BY THE WINDOW", "N", 1},
                 {601, 6, "2024-02-14", "AN", "1.00", "Inventory", "KITCHEN", "F1", "3.00", "44.00", "Y", "N",
                  "FRIES", "N", 1},
                 {701, 7, "2024-02-05", "BN", "1.00", "Inventory", "GRILL", "S1", "12.00", "30.00", "Y", "Y",
                  "STEAK", "N", 1},
                 {801, 8, "2024-02-10", "CR", "1.00", "Inventory", "CHEF'S", "P1", "0.40", "1.00", "N", "N",
                  "PIE", "N", 1},
                 {1001, 10, "2023-10-03", "BN", "2.00", "Inventory", "BAR", "W1", "4.00", "40.00", "Y", "N",
                  "WATER", "N", 1}}))
        return false;
    // Lines not cashed up yet: a refund, a March bill and two open orders.
    if (!insert("InvoiceItem", lineColumns,
                {{501, 5, "2024-02-29", "BN", "-1.00", "Inventory", "KITCHEN", "F1", "-3.00", "-10.00", "Y",
                  "N", "FRIES", "N", 0},
                 {901, 9, "2024-03-02", "AN", "1.00", "Inventory", "GRILL", "S1", "8.00", "20.00", "Y", "Y",
                  "STEAK", "N", 0},
                 {2001, 20, "2024-02-29", "AN", "3.00", "Inventory", "BAR", "KG1", "30.00", "60.00", "Y", "N",
                  "KEG", "Y", 0},
                 {2002, 20, "2024-02-29", "AN", "2.00", "Inventory", "KITCHEN", "B1", "30.00", "90.00", "Y",
                  "N", "BURGER", "N", 0},
                 {2101, 21, "2024-02-29", "BN", "1.00", "Inventory", "BAR", "C1", "3.00", "12.40", "Y", "Y",
                  "COLA", "Y", 0}}))
        return false;
    // Each invoice's ledger amount is the sum of its line prices: invoice 1 is 30.00 + 20.00 +
    // 85.00 = 135.00, and invoice 3 is 49.60 + 30.40 = 80.00. Invoice 2's 50.05 carries 0.05
    // rounding, and the header's 50.00 leaves that out. Account 10's 147.50 is 135.00 + 50.00 +
    // 20.00 + 2.50 - 60.00, without the VI row for invoice 7 and the VR row for receipt 54.
    // Invoice 3's CrossRef points to receipt 51.
    if (!insert("Journal", "AccountNumber,Description,MyDate,Amount,MyNumber,Rounding,Status,CrossRef",
                {{10, "I", "2023-09-15 12:00:00", "135.00", 1, "0.00", "P", 0},
                 {10, "I", "2023-12-10 13:00:00", "50.05", 2, "0.05", "P", 0},
                 {10, "R", "2024-01-05", "-60.00", 50, "0.00", "P", 0},
                 {10, "VI", "2024-02-05 11:00:00", "30.00", 7, "0.00", "P", 0},
                 {10, "VR", "2024-02-20", "-25.00", 54, "0.00", "P", 0},
                 {10, "IA", "2024-02-29", "2.50", 0, "0.00", "C", 0},
                 {10, "I", "2024-03-02 10:00:00", "20.00", 9, "0.00", "", 0},
                 {11, "I", "2024-01-20 18:30:00", "80.00", 3, "0.00", "P", 51},
                 {11, "R", "2024-02-01", "-100.00", 51, "0.00", "P", 0},
                 {11, "Q", "2024-02-14 12:00:00", "44.00", 6, "0.00", "P", 0},
                 {11, "RF", "2024-02-29 20:10:00", "-10.00", 5, "0.00", "", 0},
                 {13, "I", "2024-02-10 12:00:00", "1.00", 8, "0.00", "P", 0}}))
        return false;
    // Account 1's rows come in pairs that cancel: invoice 10 for 40.00 against receipt 53, and
    // invoice 4 for 96.60 (90.00 + 6.60 of lines) against receipt 52. Each invoice names its
    // receipt in CrossRef, so the account's balance is 0.00.
    if (!insert("JournalArchive", "AccountNumber,Description,MyDate,Amount,MyNumber,Rounding,Status,CrossRef",
                {{1, "I", "2023-10-03 13:00:00", "40.00", 10, "0.00", "P", 53},
                 {1, "R", "2023-10-03", "-40.00", 53, "0.00", "P", 0},
                 {1, "I", "2024-02-29 19:45:00", "96.60", 4, "0.00", "P", 52},
                 {1, "R", "2024-02-29", "-96.60", 52, "0.00", "P", 0}}))
        return false;
    // Each receipt's tenders add up to its ledger row: receipt 51 is card 70.00 + EFT 30.00 =
    // 100.00, and receipt 52 is cash 45.00 + card 36.60 + coupon 10.00 + bad debt 5.00 = 96.60.
    // Receipt 54 is the one the VR row and the Voids table mark.
    if (!insert("Receipt",
                "MyNumber,MyDate,AccountNumber,CashAmount,CardAmount,ChequeAmount,EFTAmount,CouponAmount,"
                "BadDebtAmount,Waiter",
                {{50, "2024-01-05 10:00:00", 10, "60.00", "0.00", "0.00", "0.00", "0.00", "0.00", "ANN"},
                 {51, "2024-02-01 09:00:00", 11, "0.00", "70.00", "0.00", "30.00", "0.00", "0.00", "BEN"},
                 {52, "2024-02-29 19:50:00", 1, "45.00", "36.60", "0.00", "0.00", "10.00", "5.00", "ANN"},
                 {53, "2023-10-03 13:05:00", 1, "40.00", "0.00", "0.00", "0.00", "0.00", "0.00", "BEN"},
                 {54, "2024-02-20 15:00:00", 10, "25.00", "0.00", "0.00", "0.00", "0.00", "0.00", "BEN"}}))
        return false;
    // The 2024-02-29 row gives the 2.50 of account 10's IA ledger row, 1.50 + 1.00; the January
    // row has no ledger row of its own.
    if (!insert("Interest", "AccountNumber,MyDate,D30,D60,D90,D120",
                {{10, "2024-02-29", "1.50", "1.00", "0.00", "0.00"},
                 {10, "2024-01-31", "0.75", "0.00", "0.00", "0.00"}}))
        return false;
    if (!insert("Returns", "InvoiceNumber,InvoiceItemNumber,DateDone,Status",
                {{1, 101, "2023-09-15", "O"},
                 {1, 102, "2023-09-15", "O"},
                 {3, 301, "2024-01-20", "R"},
                 {20, 2001, "2024-02-29", "O"},
                 {21, 2101, "2024-02-29", "O"}}))
        return false;
    // Each row names a document by type and number: invoice 7 and receipt 54 match the VI and VR
    // ledger rows. Posted invoice 1 has a row dated in January, outside the report month.
    if (!insert("Voids", "Reason,DocType,Number,MyDate,Who",
                {{"WRONG TABLE", "I", 7, "2024-02-05", "ANN"},
                 {"CARD DECLINED", "R", 54, "2024-02-20", "BEN"},
                 {"OLD <BILL>", "I", 1, "2024-01-31", "ANN"},
                 // Late on the last day: a date column that keeps the time (as
                 // SQLite does) still falls on its day.
                 {"SPILT", "R", 55, "2024-02-29 22:00:00", "CARL"}}))
        return false;
    // All on the sales day, up to its last second 23:59:59. The Info text mixes markup characters,
    // double quotes, runs of spaces, trailing spaces and a newline, and one Status is 'X' rather
    // than a digit.
    if (!insert("Actions", "MyDate,Action,Who,Info,Status",
                {{"2024-02-29 08:00:00", "START UP", "ADMIN : TILL1", "TILL1", "3"},
                 {"2024-02-29 09:15:30", "ADD ITEM", "ANN : TILL1", "BURGER <2>   &  \"X\"  ", "0"},
                 {"2024-02-29 10:00:00", "LOGIN", "BEN : TILL2", "FIRST LINE\nSECOND LINE", "2"},
                 {"2024-02-29 23:59:59", "SHUT DOWN", "ADMIN : TILL1", "", "X"}}))
        return false;
    // Reached only when every statement above succeeded.
    return true;
}
