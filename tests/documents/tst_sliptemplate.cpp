#include "documents/PageTemplate.h"
#include "documents/SlipCodes.h"
#include "documents/SlipTemplate.h"

#include <QDomDocument>
#include <QTest>

using Section = SlipTemplate::Section;
using Attributes = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(SlipTemplate::Section)

namespace {

QDomElement element(const Attributes& attributes)
{
    static QDomDocument document;
    QDomElement e = document.createElement(QStringLiteral("item"));
    for (const auto& [name, value] : attributes)
        e.setAttribute(name, value);
    return e;
}

// The whole slip chain with the 40-column defaults (no prefix or suffix).
QByteArray printed(const QString& templateText, const Attributes& attributes, Section section)
{
    QString slip = SlipTemplate::render(templateText, element(attributes), section);
    slip = SlipTemplate::resolveLineEndsAndBytes(slip);
    const SlipCodes codes(true, [](const QString&, const QString& defaultValue) { return defaultValue; });
    slip = codes.apply(slip, false, QByteArray());
    return SlipTemplate::releaseValues(slip).toLatin1();
}

} // namespace

class TestSlipTemplate : public QObject
{
    Q_OBJECT

private slots:
    void rendersLines_data();
    void rendersLines();
    void wrapsValues_data();
    void wrapsValues();
    void valuesStayText_data();
    void valuesStayText();
    void resolvesBytesAndEntities_data();
    void resolvesBytesAndEntities();
    void previewShowsTextAndSplitsLongSlips();
    void countsEntityExtra();
};

void TestSlipTemplate::rendersLines_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Attributes>("attributes");
    QTest::addColumn<QString>("expected");

    const Attributes abcdefg = {{"v", "abcdefg"}};
    const Attributes ab = {{"v", "ab"}};
    QTest::newRow("cut to width") << Section::Head << "[5]<!--$v-->|" << abcdefg << "abcde|\n";
    QTest::newRow("right aligned") << Section::Item << "[5]<!--$v-->|" << ab << "   ab|\n";
    QTest::newRow("left aligned") << Section::Tail << "[-5]<!--$v-->|" << ab << "ab   |\n";
    QTest::newRow("width 0") << Section::Item << "[0]<!--$v-->|" << abcdefg << "abcdefg|\n";
    QTest::newRow("bad width") << Section::Head << "[--5]<!--$v-->|" << ab << "ab|\n";
    // Widths are 0 to 1000 columns; a larger number is no width marker.
    QTest::newRow("width 1000") << Section::Item << "[-1000]<!--$v-->|" << ab
                                << QStringLiteral("ab") + QString(998, QLatin1Char(' ')) +
                                       QStringLiteral("|\n");
    QTest::newRow("width 1001 is text") << Section::Head << "[1001]<!--$v-->|" << ab << "[1001]ab|\n";
    QTest::newRow("lowest int is text")
        << Section::Head << "[-2147483648]<!--$v-->|" << ab << "[-2147483648]ab|\n";
    QTest::newRow("huge item width is text")
        << Section::Item << "[-2147483647]<!--$v-->|" << ab << "[-2147483647]ab|\n";
    QTest::newRow("absent attribute") << Section::Head << "x<!--$none-->y" << ab << "xy\n";
    QTest::newRow("comment line") << Section::Item << "# note <!--$v-->" << ab << "";
    QTest::newRow("blank then hash is text") << Section::Item << " #<!--$v-->" << ab << " #ab\n";
    QTest::newRow("line break in template") << Section::Head << "a\\nb\\Nc" << ab << "a\nb\nc\n";

    // Head and tail: markers pair with placeholders by order; items by place.
    const Attributes aAndB = {{"a", "1"}, {"b", "2"}};
    QTest::newRow("head pairs by order")
        << Section::Head << "<!--$a--> [5]<!--$b-->|" << aAndB << "    1 2|\n";
    QTest::newRow("item pairs by place")
        << Section::Item << "<!--$a--> [5]<!--$b-->|" << aAndB << "1     2|\n";

    // Entities widen the field so it prints in the asked columns.
    const Attributes brien = {{"v", "O&apos;Brien"}};
    QTest::newRow("item entity widens") << Section::Item << "[-10]<!--$v-->|" << brien << "O'Brien   |\n";
    QTest::newRow("head apostrophe widens") << Section::Head << "[-10]<!--$v-->|" << brien << "O'Brien   |\n";
    const Attributes quoted = {{"v", "&quot;Hi&quot;"}};
    QTest::newRow("head counts only apostrophes")
        << Section::Head << "[-14]<!--$v-->|" << quoted << "\"Hi\"|\n";
    QTest::newRow("tail counts all entities") << Section::Tail << "[-6]<!--$v-->|" << quoted << "\"Hi\"  |\n";

    const Attributes twice = {{"v", "ab"}};
    QTest::newRow("same placeholder twice")
        << Section::Item << "[4]<!--$v-->|<!--$v-->|" << twice << "  ab|  ab|\n";
    QTest::newRow("placeholder after a bracket") << Section::Item << "x]<!--$v-->" << twice << "x]ab\n";
    QTest::newRow("value line break")
        << Section::Tail << "<!--$v-->" << Attributes{{"v", "a\\nb"}} << "a\nb\n";
}

void TestSlipTemplate::rendersLines()
{
    QFETCH(Section, section);
    QFETCH(QString, line);
    QFETCH(Attributes, attributes);
    QFETCH(QString, expected);
    const QString slip = SlipTemplate::render(line, element(attributes), section);
    QCOMPARE(SlipTemplate::releaseValues(SlipTemplate::resolveEntities(slip)), expected);
}

void TestSlipTemplate::wrapsValues_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("words") << "  {-8}<!--$v-->|"
                           << "Chicken burger deluxe"
                           << "  Chicken |\n  burger  \n  deluxe\n";
    QTest::newRow("long word is cut") << "{-5}<!--$v-->|"
                                      << "ab verylongword"
                                      << "ab   |\nveryl\nongwo\nrd\n";
    QTest::newRow("line break") << "-{-10}<!--$v-->"
                                << "Rare\\nno salt"
                                << "-Rare      \n no salt\n";
    QTest::newRow("right aligned short") << "{6}<!--$v-->|"
                                         << "Tea"
                                         << "   Tea|\n";
    QTest::newRow("left aligned short") << "{-6}<!--$v-->|"
                                        << "Tea"
                                        << "Tea   |\n";
    QTest::newRow("wrap width 1001 is text") << "{1001}<!--$v-->|"
                                             << "Tea"
                                             << "{1001}Tea|\n";
    QTest::newRow("huge wrap width is text") << "{2000000000}<!--$v-->|"
                                             << "Tea"
                                             << "{2000000000}Tea|\n";
    QTest::newRow("width 0 wraps nothing") << "{0}<!--$v-->|"
                                           << "a long value"
                                           << "a long value|\n";
    QTest::newRow("entities take one column in every piece") << "{-8}<!--$v-->|"
                                                             << "SHEPHERD&apos;S PIE &amp; PEAS"
                                                             << "SHEPHERD|\n'S PIE &\n PEAS\n";
    // A value cut to its width counts its entities as one column each too.
    QTest::newRow("entities beyond the cut") << "[-5]<!--$v-->|"
                                             << "Fish &amp; Chips"
                                             << "Fish |\n";
    QTest::newRow("last of two wrapped fields") << "{-3}<!--$v-->|{-4}<!--$w-->"
                                                << "abcdef"
                                                << "abc|wxyz\n    wxyz\n";
}

void TestSlipTemplate::wrapsValues()
{
    QFETCH(QString, line);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QString slip =
        SlipTemplate::render(line, element({{"v", value}, {"w", "wxyzwxyz"}}), Section::Item);
    QCOMPARE(SlipTemplate::releaseValues(slip), expected);
}

void TestSlipTemplate::valuesStayText_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("tag in a value") << Section::Head << "<B><!--$v--></B>"
                                    << "<CUT>" << QByteArray("\x1bG!<CUT>\x1bG  ") + "\r\n";
    QTest::newRow("byte escape in a value") << Section::Item << "<!--$v-->&27&"
                                            << "&27&" << QByteArray("&27&\x1b\r\n");
    QTest::newRow("made ampersand before a value") << Section::Item << "&38&<!--$v-->"
                                                   << "27&" << QByteArray("&27&\r\n");
    QTest::newRow("placeholder in a value") << Section::Tail << "<!--$v-->|<!--$w-->"
                                            << "<!--$w-->" << QByteArray("<!--$w-->|W\r\n");
    QTest::newRow("width marker in a value") << Section::Item << "<!--$v-->[3]<!--$w-->"
                                             << "[9]" << QByteArray("[9]  W\r\n");
    QTest::newRow("own placeholder") << Section::Item << "<!--$v-->"
                                     << "<!--$v-->" << QByteArray("<!--$v-->\r\n");
    QTest::newRow("escaped tag in a value") << Section::Tail << "<!--$v-->"
                                            << "&lt;B&gt;" << QByteArray("<B>\r\n");
    QTest::newRow("amp then lt") << Section::Head << "<!--$v-->"
                                 << "&amp;lt;" << QByteArray("&lt;\r\n");
}

void TestSlipTemplate::valuesStayText()
{
    QFETCH(Section, section);
    QFETCH(QString, line);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(printed(line, {{"v", value}, {"w", "W"}}, section), expected);
}

void TestSlipTemplate::resolvesBytesAndEntities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("byte escapes") << "&27&&300&" << QByteArray("\x1b,");
    QTest::newRow("too large") << "&99999999999&" << QByteArray(1, '\0');
    // A byte made from template text is read again as part of an escape.
    QTest::newRow("made ampersand begins an escape") << "&38&27&" << QByteArray("\x1b");
    QTest::newRow("made digit completes an escape") << "&&50&&" << QByteArray("\x02");
    QTest::newRow("entities") << "&rsquo;&quot;&frasl;&lt;&gt;&apos;" << QByteArray("`\"/<>'");
    QTest::newRow("utf-8 quotes") << "&lsquo;&ldquo;" << QByteArray("\xE2\x80\x98\xE2\x80\x9C");
    QTest::newRow("amp last") << "&amp;lt;" << QByteArray("&lt;");
    QTest::newRow("line ends") << "a\nb" << QByteArray("a\r\nb");
}

void TestSlipTemplate::resolvesBytesAndEntities()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(SlipTemplate::resolveLineEndsAndBytes(text).toLatin1(), expected);
}

void TestSlipTemplate::previewShowsTextAndSplitsLongSlips()
{
    const QString slip =
        SlipTemplate::render(QStringLiteral("<d>Big</d>&27&<B><!--$v--><SNAPSCAN><snapscan>"),
                             element({{"v", "<i>&"}}), Section::Head);
    QCOMPARE(SlipTemplate::preview(slip, false),
             QStringLiteral("<pre><font size=\"+3\">Big</font><B>&lt;i>&amp;<snapscan>\n</pre>"));
    QVERIFY(SlipTemplate::preview(slip, true)
                .contains(QStringLiteral("<center><img src=SnapScanQR><br>SnapScan</center>")));

    // 100,000 characters in lines of 99 plus a line feed.
    QString longSlip;
    for (int i = 0; i < 1000; ++i)
        longSlip += QString(99, QLatin1Char('x')) + QLatin1Char('\n');
    const QString html = SlipTemplate::preview(longSlip, false);
    const QStringList chunks = html.split(QStringLiteral("</pre><pre>"));
    QCOMPARE(chunks.size(), 3);
    // "<pre>" and 491 full lines end before the first line feed at or after 49152.
    QCOMPARE(chunks.at(0).size(), 5 + 491 * 100 + 99);
    QVERIFY(chunks.at(1).startsWith(QLatin1Char('\n')));
    QCOMPARE(chunks.join(QString()).remove(QStringLiteral("<pre>")).remove(QStringLiteral("</pre>")),
             longSlip);
}

void TestSlipTemplate::countsEntityExtra()
{
    QCOMPARE(PageTemplate::entityExtra(QStringLiteral("A &amp; B&apos;s")), 9);
    QCOMPARE(PageTemplate::entityExtra(QStringLiteral("&lt;&gt;&quot;")), 11);
    QCOMPARE(PageTemplate::entityExtra(QStringLiteral("plain")), 0);
}

QTEST_GUILESS_MAIN(TestSlipTemplate)
#include "tst_sliptemplate.moc"
