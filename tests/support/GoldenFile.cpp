/*
 * Turns printer bytes into text that can be diffed, checks a document against a stored expected
 * file under the source tree (or rewrites that file on request), and pulls attribute names and
 * template placeholders out of text for structural checks. compare() reports differences by
 * line-feed lines, which visible() output keeps as line ends. FixedPrintTime replaces the two
 * print-time formats, so a document printed at any moment gives the same bytes.
 */
#include "GoldenFile.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QtTest>

QByteArray GoldenFile::visible(const QByteArray& bytes)
{
    QByteArray text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // A CR LF pair becomes one line end and both bytes are consumed; a lone CR goes to the
        // \xHH branch. Example: "A\r\nB" gives "A\nB".
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') {
            text += '\n';
            ++i;
        } else if (c == '\\') {
            // Doubling the backslash keeps a literal "\x0A" in the input distinct from an escaped
            // byte.
            text += "\\\\";
        } else if (c >= 0x20 && c <= 0x7e) {
            text += c;
        } else {
            // uchar keeps bytes above 0x7F positive, and the result is padded to two upper-case
            // digits: 0x07 gives "\x07", 0xE9 gives "\xE9".
            text += "\\x" + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
            // A lone line feed shows as \x0A and still breaks the line, so the text keeps the
            // document's shape.
            if (c == '\n')
                text += '\n';
        }
    }
    return text;
}

void GoldenFile::compare(const QByteArray& actual, const QString& folder, const QString& name)
{
    const QString path =
        qEnvironmentVariable("BROVANEL_SOURCE_DIR") + QLatin1Char('/') + folder + QLatin1Char('/') + name;
    // Update mode writes `actual` and returns without comparing, so the test passes and the
    // warning names the file written.
    if (qEnvironmentVariableIsSet("BROVANEL_UPDATE_GOLDEN")) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        file.write(actual);
        qWarning("golden file written: %s", qPrintable(path));
        return;
    }
    QFile file(path);
    // QVERIFY2 returns from this function when it fails, so a missing file ends the check here.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" is missing")));
    const QByteArray expected = file.readAll();
    if (actual == expected)
        return;
    const QList<QByteArray> actualLines = actual.split('\n');
    const QList<QByteArray> expectedLines = expected.split('\n');
    // Lines are compared up to the longer side, and a line past either end shows as "<end>". QFAIL
    // returns, so only the first differing line is reported.
    for (qsizetype line = 0; line < qMax(actualLines.size(), expectedLines.size()); ++line) {
        const QByteArray got = actualLines.value(line, "<end>");
        const QByteArray want = expectedLines.value(line, "<end>");
        if (got != want)
            QFAIL(qPrintable(QStringLiteral("%1, line %2:\n  actual:   %3\n  expected: %4")
                                 .arg(name)
                                 .arg(line + 1)
                                 .arg(QString::fromLatin1(got), QString::fromLatin1(want))));
    }
}

QString GoldenFile::FixedPrintTime::translate(const char* context, const char* source,
                                              const char* disambiguation, int n) const
{
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    // An empty translation makes Qt keep the source text, so every other text passes through
    // unchanged.
    if (qstrcmp(context, "Utility") != 0)
        return {};
    // The quotes make the dashes literal in a date-time format, so "hh:mm:ss" prints as
    // "--:--:--", the same eight characters as a real time.
    if (qstrcmp(source, "hh:mm:ss") == 0)
        return QStringLiteral("'--:--:--'");
    if (qstrcmp(source, "yyyy-MM-dd") == 0)
        return QStringLiteral("'----------'");
    return {};
}

QHash<QString, QSet<QString>> GoldenFile::attributesByElement(const QString& document)
{
    // An element line is exactly two spaces and "<name" with nothing after it, and an attribute
    // line has four spaces. An attribute met before any element is filed under the empty name.
    static const QRegularExpression element(QStringLiteral("^  <(\\w+)$"));
    static const QRegularExpression attribute(QStringLiteral("^    (\\w+)="));
    QHash<QString, QSet<QString>> names;
    QString current;
    for (const QString& line : document.split(QLatin1Char('\n'))) {
        if (const auto match = element.match(line); match.hasMatch())
            current = match.captured(1);
        else if (const auto match = attribute.match(line); match.hasMatch())
            names[current].insert(match.captured(1));
    }
    return names;
}

QStringList GoldenFile::placeholdersOf(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty list, as a template with no placeholders does.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The name runs up to the first hyphen, so "<!--$total-->" gives "total"; a name that contains
    // a hyphen does not match.
    static const QRegularExpression placeholder(QStringLiteral("<!--\\$([^-]+)-->"));
    QStringList names;
    auto matches = placeholder.globalMatch(QString::fromLatin1(file.readAll()));
    while (matches.hasNext())
        names << matches.next().captured(1);
    return names;
}

QSet<QString> GoldenFile::placeholdersIn(const QString& path)
{
    const QStringList names = placeholdersOf(path);
    // Repeated placeholders collapse into one entry.
    return QSet<QString>(names.cbegin(), names.cend());
}
