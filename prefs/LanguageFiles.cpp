/*
 * Lists the compiled translation files of a folder as named languages. list strips ".qm" from each
 * file name to get its code, names the code through nameOf using QLocale, and makes each name
 * unique by adding the code in brackets. "English", the program's own texts, is added last.
 */
#include "prefs/LanguageFiles.h"

#include <QDir>
#include <QLocale>
#include <QSet>

QString LanguageFiles::folder(const QString& installDir)
{
    return installDir + QStringLiteral("/i18n/Brovanel");
}

QString LanguageFiles::nameOf(const QString& code)
{
    const QLocale locale(code);
    QString name = QLocale::languageToString(locale.language());
    // A territory is named only when the code has one: "pt_BR" gives "Portuguese (Brazil)", while
    // "de" gives "German" even though QLocale picks a default territory for it.
    if (code.contains(QLatin1Char('_')) && locale.territory() != QLocale::AnyTerritory)
        name += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
    return name;
}

QList<LanguageFiles::Language> LanguageFiles::list(const QString& folder)
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.qm")}, QDir::Files | QDir::Readable,
                                                     QDir::Name | QDir::IgnoreCase);
    QList<Language> languages;
    // English is reserved first, so a file whose code also names English is listed as "English
    // [en]".
    QSet<QString> names = {QStringLiteral("English")};
    for (const QString& file : files) {
        const QString code = file.chopped(3);
        if (code.isEmpty() || code == QLatin1String("English"))
            continue; // the program's own texts are listed last, once
        QString name = nameOf(code);
        // A second code with an already listed name gets its code in brackets.
        if (names.contains(name))
            name += QStringLiteral(" [") + code + QLatin1Char(']');
        names.insert(name);
        languages << Language{name, code};
    }
    languages << Language{QStringLiteral("English"), QStringLiteral("English")};
    return languages;
}
