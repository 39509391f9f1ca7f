/*
 * Builds the folder of a document's templates from a Place and a prefix, then drops fallback
 * folders until the head template is found there.
 */
#include "documents/TemplateFolder.h"

#include <QFileInfo>

namespace {

QString joined(const TemplateFolder::Place& place, const QString& prefix)
{
    return place.installDir + QStringLiteral("/share/") + place.product + QLatin1Char('/') + place.language +
           QLatin1Char('/') + prefix;
}

} // namespace

QString TemplateFolder::basePath(const Place& place, QString prefix, const QString& headFile)
{
    // tax2 is tested first, so a site with both rates set gets only "TAX2/".
    if (place.tax2 != 0.0)
        prefix.prepend(QStringLiteral("TAX2/"));
    else if (place.tax1 != 0.0)
        prefix.prepend(QStringLiteral("TAX1/"));

    QString base = joined(place, prefix);
    const QString fallbacks[] = {QStringLiteral("alt/"), QStringLiteral("TAX2/"), QStringLiteral("TAX1/")};
    // For example, "TAX1/alt/Invoice" without the head file loses "alt/", skips "TAX2/", then
    // loses "TAX1/". No check follows the last removal, so the last base is returned even when the
    // file is still missing.
    for (const QString& folder : fallbacks) {
        if (QFileInfo::exists(base + headFile))
            break;
        if (prefix.contains(folder)) {
            prefix.remove(folder);
            base = joined(place, prefix);
        }
    }
    return base;
}

QString TemplateFolder::prefixFor(const QString& type, bool alternative)
{
    QString prefix = type;
    // An empty type stays empty instead of having its first character indexed.
    if (!prefix.isEmpty())
        prefix[0] = prefix.at(0).toUpper();
    if (alternative)
        prefix.prepend(QStringLiteral("alt/"));
    return prefix;
}
