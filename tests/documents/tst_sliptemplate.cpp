/*
 * Checks how slip templates become text and printer bytes. SlipTemplate::render fills one template
 * line from the attributes of an XML element, by the rules of a head, item or tail section.
 * shown() resolves the entities of that result and marks its bold as <b> and </b>. printed() runs
 * the full chain to Latin-1 bytes through SlipCodes and printerText. The remaining tests call
 * resolveLineEndsAndBytes, preview and PageTemplate::entityExtra directly, and every data-driven
 * test feeds its rows through these shared helpers.
 */
#include "documents/PageTemplate.h"
#include "documents/SlipCodes.h"
#include "documents/SlipTemplate.h"
#include "documents/SlipText.h"

#include <QDomDocument>
#include <QTest>

using Section = SlipTemplate::Section;
using Attributes = QList<QPair<QString, QString>>;
// Lets Section serve as a QTest column type, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(SlipTemplate::Section)

namespace {

// Every element comes from one static document, and each call adds a new unattached <item> element
// to it.
QDomElement element(const Attributes& attributes)
{
    static QDomDocument document;
    QDomElement e = document.createElement(QStringLiteral("item"));
    // When a name is given twice, DOM setAttribute keeps the later value.
    for (const auto& [name, value] : attributes)
        e.setAttribute(name, value);
    return e;
}

// The whole slip chain with the 40-column defaults (no prefix or suffix;
// bold is ESC G ! and ESC G blank), or with no bold codes at all.
QByteArray printed(const QString& templateText, const Attributes& attributes, Section section,
                   bool boldCodes = true)
{
    const QString slip = SlipTemplate::render(templateText, element(attributes), section);
    // The lookup passes every code its default, but when boldCodes is false it returns an empty
    // string for any name starting with BOLD, so bold markup prints nothing.
    const SlipCodes codes(true, [boldCodes](const QString& name, const QString& defaultValue) {
        return !boldCodes && name.startsWith(QLatin1String("BOLD")) ? QString() : defaultValue;
    });
    // The Latin-1 conversion lets each expected QByteArray compare byte for byte, escape bytes
    // included.
    return SlipTemplate::printerText(slip, codes, false, QByteArray()).toLatin1();
}

// A rendered slip's values as text, their bold shown as <b> and </b>.
QString shown(const QString& slip)
{
    // Entities are resolved before the bold is released, so an escaped "&lt;b&gt;" in a value
    // shows as text and not as a bold marker.
    return SlipText::release(SlipText::resolveEntities(slip), "<b>", "</b>");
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
    void readsValueMarkup_data();
    void readsValueMarkup();
    void resolvesBytesAndEntities_data();
    void resolvesBytesAndEntities();
    void previewShowsTextAndSplitsLongSlips();
    void countsEntityExtra();
};

// Each row renders one template line with its attributes and compares the readable text, newline
// included.
void TestSlipTemplate::rendersLines_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Attributes>("attributes");
    QTest::addColumn<QString>("expected");

    const Attributes abcdefg = {{"v", "abcdefg"}};
    const Attributes ab = {{"v", "ab"}};
    // The value "abcdefg" has 7 characters, and the marker [5] keeps only the first 5.
    QTest::newRow("cut to width") << Section::Head << "[5]<!--$v-->|" << abcdefg << "abcde|\n";
    // A positive width pads on the left: "ab" in 5 columns gives three blanks and then "ab".
    QTest::newRow("right aligned") << Section::Item << "[5]<!--$v-->|" << ab << "   ab|\n";
    QTest::newRow("left aligned") << Section::Tail << "[-5]<!--$v-->|" << ab << "ab   |\n";
    // A width of 0 neither pads nor cuts the value.
    QTest::newRow("width 0") << Section::Item << "[0]<!--$v-->|" << abcdefg << "abcdefg|\n";
    // "[--5]" is no width marker, and the row expects it to vanish while the value prints
    // unpadded.
    QTest::newRow("bad width") << Section::Head << "[--5]<!--$v-->|" << ab << "ab|\n";
    // Widths are 0 to 1000 columns; a larger number is no width marker.
    QTest::newRow("width 1000") << Section::Item << "[-1000]<!--$v-->|" << ab
                                << QStringLiteral("ab") + QString(998, QLatin1Char(' ')) +
                                       QStringLiteral("|\n");
    // Widths above 1000 are not markers, so the bracket text prints as it stands.
    QTest::newRow("width 1001 is text") << Section::Head << "[1001]<!--$v-->|" << ab << "[1001]ab|\n";
    // The int extremes are also outside the range, so their parse can't wrap into a usable width.
    QTest::newRow("lowest int is text")
        << Section::Head << "[-2147483648]<!--$v-->|" << ab << "[-2147483648]ab|\n";
    QTest::newRow("huge item width is text")
        << Section::Item << "[-2147483647]<!--$v-->|" << ab << "[-2147483647]ab|\n";
    // An attribute that is missing renders as nothing, and the text around it still joins up.
    QTest::newRow("absent attribute") << Section::Head << "x<!--$none-->y" << ab << "xy\n";
    // A line whose first character is '#' produces no output, not even a line end.
    QTest::newRow("comment line") << Section::Item << "# note <!--$v-->" << ab << "";
    // A '#' after a blank is ordinary text.
    QTest::newRow("blank then hash is text") << Section::Item << " #<!--$v-->" << ab << " #ab\n";
    // The template holds a literal backslash followed by n or N, and both forms break the line.
    QTest::newRow("line break in template") << Section::Head << "a\\nb\\Nc" << ab << "a\nb\nc\n";

    // Head and tail: markers pair with placeholders by order; items by place.
    const Attributes aAndB = {{"a", "1"}, {"b", "2"}};
    // In a head, the first marker pairs with the first placeholder, so a gets [5] ("    1"), and b
    // prints bare after the blank.
    QTest::newRow("head pairs by order")
        << Section::Head << "<!--$a--> [5]<!--$b-->|" << aAndB << "    1 2|\n";
    // In an item, a marker pairs with the placeholder right after it, so b gets [5] and a prints
    // bare.
    QTest::newRow("item pairs by place")
        << Section::Item << "<!--$a--> [5]<!--$b-->|" << aAndB << "1     2|\n";

    // Entities widen the field so it prints in the asked columns.
    const Attributes brien = {{"v", "O&apos;Brien"}};
    // "O&apos;Brien" is 12 characters but prints as 7. The width grows by the entity's extra 5, so
    // after resolving, the field fills 10 columns: 7 letters and 3 blanks.
    QTest::newRow("item entity widens") << Section::Item << "[-10]<!--$v-->|" << brien << "O'Brien   |\n";
    QTest::newRow("head apostrophe widens") << Section::Head << "[-10]<!--$v-->|" << brien << "O'Brien   |\n";
    const Attributes quoted = {{"v", "&quot;Hi&quot;"}};
    // A head widens only for &apos;. The 14 raw characters already fill [-14], so nothing is
    // padded, and after resolving only the 4 characters of "Hi" in quotes remain.
    QTest::newRow("head counts only apostrophes")
        << Section::Head << "[-14]<!--$v-->|" << quoted << "\"Hi\"|\n";
    // A tail widens for both &quot; entities, adding 5 each: [-6] becomes 16, and the 14 raw
    // characters get 2 blanks that survive resolving.
    QTest::newRow("tail counts all entities") << Section::Tail << "[-6]<!--$v-->|" << quoted << "\"Hi\"  |\n";

    const Attributes twice = {{"v", "ab"}};
    // Only the first placeholder has a marker, yet the row expects both fields padded to four
    // columns.
    QTest::newRow("same placeholder twice")
        << Section::Item << "[4]<!--$v-->|<!--$v-->|" << twice << "  ab|  ab|\n";
    // A ']' that doesn't close a width marker stays text.
    QTest::newRow("placeholder after a bracket") << Section::Item << "x]<!--$v-->" << twice << "x]ab\n";
    // A value's own backslash-n also becomes a line break.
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
    QCOMPARE(shown(slip), expected);
}

void TestSlipTemplate::wrapsValues_data()
{
    // Every row renders as an item with v set to "value" and w fixed to "wxyzwxyz".
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Pieces of 8 columns are padded to full width except the last one. The rest of the template
    // ("|") follows only the first line, and continuation lines start at the field's column, here
    // 2.
    QTest::newRow("words") << "  {-8}<!--$v-->|"
                           << "Chicken burger deluxe"
                           << "  Chicken |\n  burger  \n  deluxe\n";
    // A word longer than the width is cut into pieces of that width: "veryl", "ongwo", "rd".
    QTest::newRow("long word is cut") << "{-5}<!--$v-->|"
                                      << "ab verylongword"
                                      << "ab   |\nveryl\nongwo\nrd\n";
    // After a line break inside the value, the text continues under the field at column 1.
    QTest::newRow("line break") << "-{-10}<!--$v-->"
                                << "Rare\\nno salt"
                                << "-Rare      \n no salt\n";
    QTest::newRow("right aligned short") << "{6}<!--$v-->|"
                                         << "Tea"
                                         << "   Tea|\n";
    QTest::newRow("left aligned short") << "{-6}<!--$v-->|"
                                        << "Tea"
                                        << "Tea   |\n";
    // As with cut widths, a wrap width above 1000 is not a marker.
    QTest::newRow("wrap width 1001 is text") << "{1001}<!--$v-->|"
                                             << "Tea"
                                             << "{1001}Tea|\n";
    QTest::newRow("huge wrap width is text") << "{2000000000}<!--$v-->|"
                                             << "Tea"
                                             << "{2000000000}Tea|\n";
    // With a width of 0 the whole value stays on one line.
    QTest::newRow("width 0 wraps nothing") << "{0}<!--$v-->|"
                                           << "a long value"
                                           << "a long value|\n";
    // Each entity takes one column, so "'S PIE &" fills exactly 8, and the blank before PEAS is
    // kept at the start of the next piece.
    QTest::newRow("entities take one column in every piece") << "{-8}<!--$v-->|"
                                                             << "SHEPHERD&apos;S PIE &amp; PEAS"
                                                             << "SHEPHERD|\n'S PIE &\n PEAS\n";
    // A value cut to its width counts its entities as one column each too.
    QTest::newRow("entities beyond the cut") << "[-5]<!--$v-->|"
                                             << "Fish &amp; Chips"
                                             << "Fish |\n";
    // Only the last wrapped field on a line continues. The rest of v ("def") is dropped, while w's
    // second piece continues at column 4, where w begins.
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
    QCOMPARE(shown(slip), expected);
}

// Values are inserted as text: the tags, byte escapes, placeholders and width markers inside them
// are not read as template syntax.
void TestSlipTemplate::valuesStayText_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("tag in a value") << Section::Head << "<B><!--$v--></B>"
                                    << "<CUT>" << QByteArray("\x1bG!<CUT>\x1bG  ") + "\r\n";
    // The template's &27& becomes byte 27, while the same characters in the value stay as they
    // are.
    QTest::newRow("byte escape in a value") << Section::Item << "<!--$v-->&27&"
                                            << "&27&" << QByteArray("&27&\x1b\r\n");
    // The '&' made by the template's &38& doesn't join the value's "27&" into an escape. Compare
    // the "made ampersand begins an escape" row, where it all comes from template text.
    QTest::newRow("made ampersand before a value") << Section::Item << "&38&<!--$v-->"
                                                   << "27&" << QByteArray("&27&\r\n");
    QTest::newRow("placeholder in a value") << Section::Tail << "<!--$v-->|<!--$w-->"
                                            << "<!--$w-->" << QByteArray("<!--$w-->|W\r\n");
    // The value's "[9]" is text, and the template's [3] right-aligns W as "  W".
    QTest::newRow("width marker in a value") << Section::Item << "<!--$v-->[3]<!--$w-->"
                                             << "[9]" << QByteArray("[9]  W\r\n");
    // A value holding its own placeholder is not filled again, so the filling can't recurse.
    QTest::newRow("own placeholder") << Section::Item << "<!--$v-->"
                                     << "<!--$v-->" << QByteArray("<!--$v-->\r\n");
    QTest::newRow("escaped tag in a value") << Section::Tail << "<!--$v-->"
                                            << "&lt;B&gt;" << QByteArray("<B>\r\n");
    // &amp; is resolved only once, so "&amp;lt;" prints as "&lt;".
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

// Values read as a page reads them: the rich-text tags of a page are
// markup, bold in the printer's own codes; any other "<" prints.
void TestSlipTemplate::readsValueMarkup_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Attributes>("attributes");
    QTest::addColumn<bool>("boldCodes");
    QTest::addColumn<QByteArray>("expected");

    // v builds the single attribute v with the given value.
    auto v = [](const QString& value) { return Attributes{{"v", value}}; };
    const QString footer = QStringLiteral("<b>We hope you enjoy your meal, please call again.</b>");
    QTest::newRow("bold footer") << Section::Tail << "<!--$v-->" << v(footer) << true
                                 << QByteArray(
                                        "\x1bG!We hope you enjoy your meal, please call again.\x1bG \r\n");
    // With empty BOLD codes the <b> tags vanish and the text prints plain.
    QTest::newRow("no bold codes print plain")
        << Section::Tail << "<!--$v-->" << v(footer) << false
        << QByteArray("We hope you enjoy your meal, please call again.\r\n");
    // Tag names match in any case, may carry attributes, and STRONG counts as bold. The blank
    // between the two tags prints after the bold-off code.
    QTest::newRow("any case, attributes, strong")
        << Section::Head << "<!--$v-->" << v("<B class=x>Hi</B> <STRONG>yo</strong>") << true
        << QByteArray("\x1bG!Hi\x1bG  \x1bG!yo\x1bG \r\n");
    // A '<' that doesn't begin a known tag prints. <i> is dropped, and &amp; becomes '&'.
    QTest::newRow("less-than as text")
        << Section::Tail << "<!--$v-->" << v("Kids < 12 &amp; <i>under</i> 3<5") << true
        << QByteArray("Kids < 12 & under 3<5\r\n");
    QTest::newRow("unknown tags stay text") << Section::Item << "<!--$v-->" << v("<x> <CUT> </y> a<b") << true
                                            << QByteArray("<x> <CUT> </y> a<b\r\n");
    QTest::newRow("escaped markup is text")
        << Section::Head << "<!--$v-->" << v("&lt;b&gt;Hi&lt;/b&gt;") << true << QByteArray("<b>Hi</b>\r\n");
    // <br> and <BR/> each become a line end, and the rest of the template follows the last piece.
    QTest::newRow("line breaks") << Section::Tail << "<!--$v-->|" << v("Line one<br>Line two<BR/>three")
                                 << true << QByteArray("Line one\r\nLine two\r\nthree|\r\n");
    // Paragraphs split lines, and the blank between </p> and <p> doesn't print.
    QTest::newRow("paragraphs") << Section::Head << "<!--$v-->|"
                                << v("<p>First</p> <p align=\"center\">Second</p>") << true
                                << QByteArray("First\r\nSecond|\r\n");
    // The '>' inside the quoted attribute doesn't end the font tag.
    QTest::newRow("other tags dropped")
        << Section::Item << "<!--$v-->" << v("<font color=\"red\" face='a>b'>Red</font> <i>it</i> <u>u</u>")
        << true << QByteArray("Red it u\r\n");
    // 260 characters in the tag name's attributes push it past the tag length bound, so the whole
    // text prints as it stands.
    const QString longTag = QStringLiteral("<font ") + QString(260, QLatin1Char('a')) + QStringLiteral(">x");
    QTest::newRow("tag beyond the bound is text")
        << Section::Tail << "<!--$v-->" << v(longTag) << true << (longTag.toLatin1() + "\r\n");

    // Bold takes no column and ends with the piece of the value it is in.
    QTest::newRow("field width in printed characters") << Section::Head << "[-6]<!--$v-->|" << v("<b>Hi</b>")
                                                       << true << QByteArray("\x1bG!Hi\x1bG     |\r\n");
    // The right-aligned [3] keeps "abc" and closes the bold right after it, before the template's
    // '|'.
    QTest::newRow("cut bold is closed") << Section::Tail << "[3]<!--$v-->|" << v("<b>abcdef</b>") << true
                                        << QByteArray("\x1bG!abc\x1bG |\r\n");
    // An unclosed <b> is still switched off where its value ends.
    QTest::newRow("unclosed bold ends with its value")
        << Section::Head << "<!--$v-->|" << v("<b>Hi") << true << QByteArray("\x1bG!Hi\x1bG |\r\n");
    QTest::newRow("template bold stays on") << Section::Head << "<B><!--$v--></B>" << v("A <b>B</b> C")
                                            << true << QByteArray("\x1bG!A B C\x1bG  \r\n");
    // Each 8-column piece closes its own bold. "deluxe" sits outside the bold range and prints
    // without codes.
    QTest::newRow("wrapped pieces each close their bold")
        << Section::Item << "{-8}<!--$v-->|" << v("<b>Chicken burger</b> deluxe") << true
        << QByteArray("\x1bG!Chicken \x1bG |\r\n\x1bG!burger\x1bG   \r\ndeluxe\r\n");
    // "<b>ab</b>" prints in 2 columns, so v starts at column 2 and its continuation is indented by
    // 2 blanks, not by the 9 raw characters.
    QTest::newRow("continuation at the printed column")
        << Section::Item << "<!--$w-->{-4}<!--$v-->" << Attributes{{"w", "<b>ab</b>"}, {"v", "abcdefgh"}}
        << true << QByteArray("\x1bG!ab\x1bG abcd\r\n  efgh\r\n");
}

void TestSlipTemplate::readsValueMarkup()
{
    QFETCH(Section, section);
    QFETCH(QString, line);
    QFETCH(Attributes, attributes);
    QFETCH(bool, boldCodes);
    QFETCH(QByteArray, expected);
    QCOMPARE(printed(line, attributes, section, boldCodes), expected);
}

void TestSlipTemplate::resolvesBytesAndEntities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // &27& gives ESC, and 300 leaves 300 - 256 = 44 in one byte, which is ','.
    QTest::newRow("byte escapes") << "&27&&300&" << QByteArray("\x1b,");
    // A number too large for the parse yields a NUL byte.
    QTest::newRow("too large") << "&99999999999&" << QByteArray(1, '\0');
    // A byte made from template text is read again as part of an escape.
    QTest::newRow("made ampersand begins an escape") << "&38&27&" << QByteArray("\x1b");
    // The inner "&50&" makes '2', and the result "&2&" is then read as byte 2.
    QTest::newRow("made digit completes an escape") << "&&50&&" << QByteArray("\x02");
    // Named entities map to single ASCII characters. &rsquo; becomes a backtick.
    QTest::newRow("entities") << "&rsquo;&quot;&frasl;&lt;&gt;&apos;" << QByteArray("`\"/<>'");
    // The curly quotes come out as their UTF-8 bytes, which each survive toLatin1 as separate
    // bytes.
    QTest::newRow("utf-8 quotes") << "&lsquo;&ldquo;" << QByteArray("\xE2\x80\x98\xE2\x80\x9C");
    // &amp; is resolved after the other entities, so the '&' it makes is never read again.
    QTest::newRow("amp last") << "&amp;lt;" << QByteArray("&lt;");
    QTest::newRow("line ends") << "a\nb" << QByteArray("a\r\nb");
}

void TestSlipTemplate::resolvesBytesAndEntities()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(SlipTemplate::resolveLineEndsAndBytes(text).toLatin1(), expected);
}

// In the preview, <d> becomes a larger font, the &27& escape disappears, and the value's "<x>&" is
// escaped for HTML while its <b> stays markup. With the flag off the row expects one "<snapscan>"
// to remain, and with it on, the QR image block appears.
void TestSlipTemplate::previewShowsTextAndSplitsLongSlips()
{
    const QString slip =
        SlipTemplate::render(QStringLiteral("<d>Big</d>&27&<B><!--$v--><SNAPSCAN><snapscan>"),
                             element({{"v", "<x>&<b>B</b>"}}), Section::Head);
    QCOMPARE(SlipTemplate::preview(slip, false),
             QStringLiteral("<pre><font size=\"+3\">Big</font><B>&lt;x>&amp;<b>B</b><snapscan>\n</pre>"));
    QVERIFY(SlipTemplate::preview(slip, true)
                .contains(QStringLiteral("<center><img src=SnapScanQR><br>SnapScan</center>")));

    // 100,000 characters in lines of 99 plus a line feed.
    QString longSlip;
    for (int i = 0; i < 1000; ++i)
        longSlip += QString(99, QLatin1Char('x')) + QLatin1Char('\n');
    // 100,000 characters is more than one preview block may hold, so the HTML splits into several
    // <pre> blocks.
    const QString html = SlipTemplate::preview(longSlip, false);
    const QStringList chunks = html.split(QStringLiteral("</pre><pre>"));
    QCOMPARE(chunks.size(), 3);
    // "<pre>" and 491 full lines end before the first line feed at or after 49152.
    QCOMPARE(chunks.at(0).size(), 5 + 491 * 100 + 99);
    // The split comes before the line feed, so the next block starts with it.
    QVERIFY(chunks.at(1).startsWith(QLatin1Char('\n')));
    // Removing the block tags restores the input exactly: splitting drops or adds no character.
    QCOMPARE(chunks.join(QString()).remove(QStringLiteral("<pre>")).remove(QStringLiteral("</pre>")),
             longSlip);
}

void TestSlipTemplate::countsEntityExtra()
{
    // &amp; adds 4 and &apos; adds 5, which is 9. Each entity counts its length minus the one
    // column it prints in.
    QCOMPARE(PageTemplate::entityExtra(QStringLiteral("A &amp; B&apos;s")), 9);
    // 3 + 3 + 5 for &lt;, &gt; and &quot;.
    QCOMPARE(PageTemplate::entityExtra(QStringLiteral("&lt;&gt;&quot;")), 11);
    QCOMPARE(PageTemplate::entityExtra(QStringLiteral("plain")), 0);
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestSlipTemplate)
#include "tst_sliptemplate.moc"
