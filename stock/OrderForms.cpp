/*
 * Builds and previews one order form per supplier and books the ordered quantities as on order.
 * run asks first, logs the action and reads every supplier. For each supplier it queries the items
 * at or below their re-order level and hands the document text to docPrint; when the preview
 * returns 1, it adds the quantities to OnOrder in one transaction. A database failure ends the
 * whole run at that supplier, and the suppliers before it keep their bookings.
 */
#include "stock/OrderForms.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"
#include "documents/DocPrint.h"
#include "documents/DocumentWriter.h"
#include "stock/StockDocumentText.h"
#include "till/Utility.h"

#include <QApplication>
#include <QLocale>

namespace {

using Text = StockDocumentText;

bool confirmed()
{
    const QString caption = Text::tr("Order Management");
    const int answer =
        MessageBox::ask(mainWidget(), QMessageBox::Information, caption,
                        Text::tr("Confirm that you wish to print order forms\nThis may take a few minutes"),
                        {Text::tr("&Yes"), Text::tr("&No")}, 1, -1);
    // Only answer 0, the first button (Yes), goes on; any other answer reports the cancel.
    if (answer == 0)
        return true;
    MessageBox::information(mainWidget(), caption, Text::tr("Operation cancelled"));
    return false;
}

} // namespace

void OrderForms::run()
{
    if (!confirmed())
        return;
    utility->logAction(Text::tr("Order"), Text::tr("Management"), QString(), '0');
    // Taken once, so every form of this run carries the same day number and date.
    const QDate runDate = QDate::currentDate();
    const std::optional<QList<SupplierStore::Record>> all = SupplierStore::list();
    if (!all)
        return;
    const bool logo = settings->text(QString(SettingsKeys::MailPrinterGroup) + SettingsKeys::PrinterMode) ==
                      QLatin1String("logo");
    for (const SupplierStore::Record& supplier : *all) {
        // The wait cursor covers the query and the document build, and is restored before the
        // preview so the user works with the normal cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const std::optional<QList<Item>> items = itemsToOrder(supplier.company);
        if (!items)
            return; // the error report has restored the cursor
        if (items->isEmpty()) {
            QApplication::restoreOverrideCursor();
            continue;
        }
        utility->docPrint->loadDocument(
            document(supplier, *items, runDate, utility->account(), logo, QDateTime::currentDateTime()));
        QApplication::restoreOverrideCursor();
        // Only a preview result of 1 books the items. A failed booking ends the run, so the later
        // suppliers get no form.
        if (utility->docPrint->run(false) == 1 && !bookOnOrder(*items))
            return;
    }
}

std::optional<QList<OrderForms::Item>> OrderForms::itemsToOrder(const QString& company)
{
    // Stock plus what is already on order must be at or below the re-order level, and ToQuantity >
    // 0 drops items with nothing to order. Example: Quantity 3, OnOrder 2 and ReOrder 5 list the
    // item; once booked, OnOrder grows by ToQuantity and the next run may leave it out.
    SqlStatement q(
        QStringLiteral("SELECT Code, Description, UnitOfMeasure, ToQuantity FROM Inventory WHERE ") +
            SqlDialect::fromDatabase().equalsExactly(QStringLiteral("Supplier")) +
            QStringLiteral(" AND Quantity+OnOrder <= ReOrder AND ToQuantity > 0 ORDER BY Description"),
        {company});
    if (!q.exec())
        return std::nullopt;
    QList<Item> items;
    while (q.next())
        items << Item{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                      SqlNumber::toDouble(q.value(3))};
    return items;
}

bool OrderForms::bookOnOrder(const QList<Item>& items)
{
    // An early return skips commit, so none of the updates is committed.
    TransactionGuard transaction;
    for (const Item& item : items) {
        if (!SqlStatement::run(QStringLiteral("UPDATE Inventory SET OnOrder=OnOrder+? WHERE Code=?"),
                               {SqlNumber::quantity(item.toQuantity), item.code}))
            return false;
    }
    return transaction.commit();
}

QString OrderForms::document(const SupplierStore::Record& supplier, const QList<Item>& items,
                             const QDate& runDate, int account, bool logo, const QDateTime& builtAt)
{
    DocumentWriter writer;
    writer.open(QStringLiteral("head"));
    writer.add(QStringLiteral("type"), QStringLiteral("order"));
    writer.add(QStringLiteral("printer"), QStringLiteral("Mail"));
    // The value is escaped markup text, not a tag.
    if (logo)
        writer.add(QStringLiteral("logo"), QStringLiteral("&lt;img src=PrintLogo&gt;"));
    // Day of the month and account: a run on the 7th for account 12 numbers its forms "7/12", the
    // same number on the 7th of every month.
    writer.add(QStringLiteral("number"), QStringLiteral("%1/%2").arg(runDate.day()).arg(account));
    writer.add(QStringLiteral("date"),
               Text::quoted(QLocale().toString(runDate, QStringLiteral("ddd MMM d yyyy"))));
    writer.add(QStringLiteral("company"), Text::kept(supplier.company));
    writer.add(QStringLiteral("att"), Text::kept(supplier.contact));
    writer.add(QStringLiteral("phone"), Text::kept(supplier.phone));
    writer.add(QStringLiteral("fax"), Text::kept(supplier.fax));
    writer.add(QStringLiteral("email"), Text::quoted(supplier.email));
    writer.add(QStringLiteral("cell"), Text::kept(supplier.cell));
    writer.add(QStringLiteral("postal"), Text::kept(supplier.postal));
    writer.add(QStringLiteral("shipping"), Text::kept(supplier.physical));
    const QStringList lines = utility->addressLines();
    // Address lines are numbered from aline1, one field for each line.
    for (int i = 0; i < lines.size(); ++i)
        writer.add(QStringLiteral("aline%1").arg(i + 1), Text::quoted(lines.at(i)));
    writer.add(QStringLiteral("auto"), QStringLiteral("no"));
    // The time and date formats go through translation, so a locale can change them.
    writer.add(QStringLiteral("printtime"), Text::quoted(builtAt.time().toString(Text::tr("hh:mm:ss"))));
    writer.add(QStringLiteral("printdate"), Text::quoted(builtAt.date().toString(Text::tr("yyyy-MM-dd"))));
    writer.close();
    // One item element per row, in the query's description order.
    for (const Item& item : items) {
        writer.open(QStringLiteral("item"));
        writer.add(QStringLiteral("description"), Text::kept(item.description));
        writer.add(QStringLiteral("uom"), Text::kept(item.unit));
        writer.add(QStringLiteral("quantity"), utility->formatNumber(item.toQuantity, 2));
        writer.close();
    }
    return writer.finish();
}
