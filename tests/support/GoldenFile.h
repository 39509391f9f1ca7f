#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTranslator>

// Documents checked against expected files kept beside their tests. With
// BROVANEL_UPDATE_GOLDEN set, compare() writes the file instead; read the
// diff afterwards.
class GoldenFile
{
public:
    // A printer's bytes as readable text: printable ASCII as it is, a
    // backslash doubled, a carriage return and line feed as a line end, and
    // every other byte (control codes, a lone line feed) as \xHH, a lone
    // line feed followed by a line end. Two different byte streams never
    // give the same text.
    static QByteArray visible(const QByteArray& bytes);

    // Compares `actual` with `name` in `folder` (below the source tree) and
    // fails the running test at the first line that differs.
    static void compare(const QByteArray& actual, const QString& folder, const QString& name);

    // The attribute names of each element of a document as the builders lay
    // it out: "  <element", then "    name=..." lines.
    static QHash<QString, QSet<QString>> attributesByElement(const QString& document);
    // The placeholders ("<!--$name-->") of a template file, in order and as
    // often as they stand there; and as a set.
    static QStringList placeholdersOf(const QString& path);
    static QSet<QString> placeholdersIn(const QString& path);

    // The print date and time of documents ("hh:mm:ss" and "yyyy-MM-dd" in
    // the context "Utility") as dashes of their own width, as a site's own
    // translation may change them; install it for the test's run.
    class FixedPrintTime : public QTranslator
    {
    public:
        QString translate(const char* context, const char* source, const char* disambiguation = nullptr,
                          int n = -1) const override;
    };
};
