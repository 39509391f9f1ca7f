#include "dayend/ItemsSoldDocument.h"

#include "core/base/Globals.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "dayend/CashUpDocument.h"
#include "dayend/CashUpScope.h"
#include "documents/DocumentWriter.h"
#include "till/Utility.h"

#include <cmath>
#include <limits>

QString ItemsSoldDocument::quantity(double value)
{
    const double whole = std::nearbyint(value);
    if (whole == value && whole >= std::numeric_limits<qint32>::min() &&
        whole <= std::numeric_limits<qint32>::max())
        return QString::number(qint32(whole));
    return utility->formatNumber(value, 3);
}

std::optional<QString> ItemsSoldDocument::build(const CashUpScope& scope)
{
    DocumentWriter doc;
    CashUpDocument::writeHead(doc, scope, QStringLiteral("cashup5"), true);
    // One item per description, whether its lines are still current or
    // already archived, so a preview and the cash up it previews, or a
    // replay before and after the archiving, show the same items. Each
    // description as written is an item, in the same order on every engine.
    const SqlDialect dialect = SqlDialect::fromDatabase();
    const QString part =
        QStringLiteral("SELECT Description, Quantity FROM %1 WHERE Price>0 AND ") + scope.lineCondition();
    const std::optional<QList<QSqlRecord>> sold = SqlStatement::rows(
        QStringLiteral("SELECT MIN(Description), SUM(Quantity) FROM (%1 UNION ALL %2) AS sold GROUP BY %3 "
                       "ORDER BY %4")
            .arg(part.arg(QLatin1String("InvoiceItem")), part.arg(QLatin1String("InvoiceItemArchive")),
                 dialect.exactText(QStringLiteral("Description")),
                 dialect.exactText(QStringLiteral("MIN(Description)"))),
        scope.lineValues() + scope.lineValues());
    if (!sold)
        return std::nullopt;
    for (const QSqlRecord& row : *sold) {
        doc.open(QStringLiteral("item"));
        doc.add(QStringLiteral("description"), CashUpDocument::asWritten(row.value(0).toString()));
        doc.add(QStringLiteral("quantity"), quantity(SqlNumber::toDouble(row.value(1))));
        doc.close();
    }
    doc.open(QStringLiteral("tail"));
    doc.close();
    return doc.finish();
}
