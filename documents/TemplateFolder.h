#pragma once

#include <QString>

// Where the templates of a document lie: install folder + "/share/" +
// product + "/" + language + "/", then "TAX2/" or "TAX1/" by the site's tax
// rates, then the prefix (the capitalised type, maybe after "alt/"). When
// the head template is missing there, "alt/", then "TAX2/", then "TAX1/"
// are dropped in turn.
class TemplateFolder
{
public:
    struct Place
    {
        QString installDir;
        QString product;
        QString language;
        double tax1 = 0.0;
        double tax2 = 0.0;
    };

    // The base path (folder and prefix) the head, item and tail file names
    // are appended to, chosen by the existence of `headFile`.
    static QString basePath(const Place& place, QString prefix, const QString& headFile);

    // The type with its first letter upper-cased, after "alt/" when asked.
    static QString prefixFor(const QString& type, bool alternative);
};
