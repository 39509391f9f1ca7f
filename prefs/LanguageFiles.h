#pragma once

#include <QList>
#include <QString>

// The languages the till can be shown in: one compiled translation file
// per language ("de.qm") in the install folder's "i18n/Brovanel", named by
// its language code, and "English", the program's own texts, always last.
class LanguageFiles
{
public:
    struct Language
    {
        QString name; // as listed, in English ("German")
        QString code; // the file's stem, stored in "/Global/i18n"
    };

    static QString folder(const QString& installDir);
    // The languages of the files in `folder`, sorted by file name without
    // regard to case, then "English". Two files of one language are told
    // apart by their country ("Portuguese (Brazil)") or else their code.
    static QList<Language> list(const QString& folder);
    // The English name of the language a code names.
    static QString nameOf(const QString& code);
};
