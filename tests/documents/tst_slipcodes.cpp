/*
 * Tests the slip code stage and the QR code used for SnapScan. SlipCodes turns comma-separated
 * setting lists into bytes and replaces tags in a slip's text with those bytes, padded to the
 * tag's width. It also adds a start and end code on 80-column slips and can put a QR bit image in
 * place of the SnapScan tag. Settings come from a lookup function given the setting name and its
 * default. QrCode is checked for its encoded size, its printer bit-image layout and its pixel
 * image.
 */
#include "documents/QrCode.h"
#include "documents/SlipCodes.h"

#include <QHash>
#include <QTest>

namespace {

// Each int keeps only its low 8 bits, so values 128 to 255 fit a char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// A code stage whose settings are the defaults plus `overrides`.
SlipCodes codesWith(bool slip40, const QHash<QString, QString>& overrides = {})
{
    // The lookup returns the override when one exists, and otherwise the default that SlipCodes
    // passes along with the name.
    return SlipCodes(slip40, [overrides](const QString& name, const QString& defaultValue) {
        return overrides.value(name, defaultValue);
    });
}

// What an 80-column slip starts with under default settings; with INIT and EOP set empty, neither
// this nor the closing byte appears, as the long-code test shows.
const QByteArray init80 = bytes({27, 120, 48, 27, 67, 33, 27, 106, 216, 27, 106, 216, 26, 106, 85});

} // namespace

class TestSlipCodes : public QObject
{
    Q_OBJECT

private slots:
    void parsesCodeLists_data();
    void parsesCodeLists();
    void replacesTags_data();
    void replacesTags();
    void longCodesAreInsertedBeforeLaterTags();
    void bitImageTakesTheTagsPlace();
    void bitImageLayout_data();
    void bitImageLayout();
    void bitImageBytesOfASmallCode();
    void encodesTheSnapScanUrl();
};

void TestSlipCodes::parsesCodeLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("zero is a byte") << "27,0,5" << bytes({27, 0, 5});
    // An empty field ends the list, and whatever follows it is dropped.
    QTest::newRow("empty field ends") << "27,,69" << bytes({27});
    QTest::newRow("leading comma") << ",27" << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
    // Only the low 8 bits stay: 300 gives 44 and -1 gives 255.
    QTest::newRow("low 8 bits") << "300,-1" << bytes({44, 255});
    // Text that is not a number gives 0 but does not end the list.
    QTest::newRow("not a number") << "x,65" << bytes({0, 65});
    QString forty;
    for (int i = 1; i <= 40; ++i)
        forty += QString::number(i) + QLatin1Char(',');
    QByteArray first31;
    for (int i = 1; i <= 31; ++i)
        first31.append(char(i));
    // Forty values go in, but only the first 31 bytes come out.
    QTest::newRow("at most 31") << forty << first31;
}

void TestSlipCodes::parsesCodeLists()
{
    QFETCH(QString, list);
    QFETCH(QByteArray, expected);
    QCOMPARE(SlipCodes::parseList(list), expected);
}

void TestSlipCodes::replacesTags_data()
{
    QTest::addColumn<bool>("slip40");
    QTest::addColumn<QString>("slip");
    QTest::addColumn<QByteArray>("expected");

    // A code shorter than its tag is padded with blanks to the tag's width: "<B>" has 3 characters
    // and 2 code bytes, so one blank; "</B>" has 4, so two.
    QTest::newRow("80: bold pads with blanks")
        << false << "<B>x</B>y" << init80 + bytes({27, 69}) + " x" + bytes({27, 70}) + "  y\x0c";
    // Empty codes leave as many blanks as the tag has characters: 6 for LOGO and 5 for CUT.
    QTest::newRow("80: empty codes leave blanks") << false << "<LOGO>|<CUT>|" << init80 + "      |     |\x0c";
    QTest::newRow("80: lower case tags") << false << "<b>" << init80 + bytes({27, 69}) + " \x0c";
    // Only all-upper-case or all-lower-case tags are recognized.
    QTest::newRow("80: mixed case is text") << false << "<Cut><Logo>" << init80 + "<Cut><Logo>\x0c";
    // On 40-column slips the codes differ and no start or end code is added: 4 bytes for the 5
    // characters of "<CUT>" leave one blank, and 4 for the 6 of "<LOGO>" leave two.
    QTest::newRow("40: cut and logo")
        << true << "<CUT>|<LOGO>|" << bytes({29, 86, 66, 6}) + " |" + bytes({28, 112, 1, 48}) + "  |";
    QTest::newRow("40: no prefix or suffix") << true << "plain" << QByteArray("plain");
}

void TestSlipCodes::replacesTags()
{
    QFETCH(bool, slip40);
    QFETCH(QString, slip);
    QFETCH(QByteArray, expected);
    // The result is a QString holding one Latin-1 character per byte, so toLatin1 gives back the
    // exact bytes.
    QCOMPARE(codesWith(slip40).apply(slip, false, QByteArray()).toLatin1(), expected);
}

void TestSlipCodes::longCodesAreInsertedBeforeLaterTags()
{
    // DOUBLE has four bytes for the three characters of "<D>": they are
    // inserted, so the character after the tag and a following "<EM>" stay.
    const SlipCodes codes =
        codesWith(false, {{QStringLiteral("INIT"), QString()}, {QStringLiteral("EOP"), QString()}});
    QCOMPARE(codes.apply(QStringLiteral("<D>X"), false, {}).toLatin1(), bytes({27, 119, 1, 14}) + "X");
    // The extra byte shifts "<EM>" to the right, yet it is still found; its 2 bytes in 4
    // characters leave two blanks.
    QCOMPARE(codes.apply(QStringLiteral("<D><EM>Y"), false, {}).toLatin1(),
             bytes({27, 119, 1, 14, 27, 52}) + "  Y");
}

void TestSlipCodes::bitImageTakesTheTagsPlace()
{
    const QByteArray image = "IMAGE";
    // A code longer than its tag ahead of the image moves the image along.
    const SlipCodes codes = codesWith(false);
    const QString slip = QStringLiteral("<D>a<SNAPSCAN>b<snapscan>c");
    // Both cases of the tag take the whole image, with no padding.
    QCOMPARE(codes.apply(slip, true, image).toLatin1(),
             init80 + bytes({27, 119, 1, 14}) + "a" + image + "b" + image + "c\x0c");

    // No code: the tag disappears and the text closes up.
    QCOMPARE(codes.apply(QStringLiteral("a<SNAPSCAN>\nb"), false, image).toLatin1(), init80 + "a\nb\x0c");

    // Another bit-image command than the default: the tag stays as text.
    const SlipCodes other = codesWith(true, {{QStringLiteral("BitImage"), QStringLiteral("GS v 0")}});
    // Output is 40-column, with no start or end code, so only the tag itself remains.
    QCOMPARE(other.apply(QStringLiteral("<SNAPSCAN>"), true, image).toLatin1(), QByteArray("<SNAPSCAN>"));
}

void TestSlipCodes::bitImageLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("indent");
    QTest::addColumn<int>("bands");
    QTest::addColumn<int>("size");
    // The indent is (512 - 8 * width) / 25.4, truncated: 29 gives (512 - 232) / 25.4 = 11.0, so
    // 11, and 33 gives 9.8, so 9. The band counts fit width / 3 + 1 in integer division.
    QTest::newRow("29") << 29 << 11 << 10 << 7178;
    QTest::newRow("33") << 33 << 9 << 12 << 9736;
    // 560 dots exceed 512, so there is no indent. The size is 28 fixed bytes plus, per band, the
    // indent, a 5-byte header, a 3-byte closing command and 3 bytes per dot column: 24 * 70 =
    // 1680.
    QTest::newRow("too wide for an indent") << 70 << 0 << 24 << 28 + 24 * (8 + 24 * 70);
}

void TestSlipCodes::bitImageLayout()
{
    QFETCH(int, width);
    QFETCH(int, indent);
    QFETCH(int, bands);
    QFETCH(int, size);
    // One byte per module, width * width in all, every one dark.
    const QrCode code(width, QByteArray(width * width, '\1'));
    const QByteArray image = code.bitImage();
    QCOMPARE(image.size(), size);
    // The static size must agree with the built image, so the size is known without building it.
    QCOMPARE(QrCode::bitImageSize(width), qsizetype(size));

    const int dots = 8 * width;
    // The dot count follows the header as low byte, then high byte: 232 gives 232, 0 and 560 gives
    // 48, 2.
    const QByteArray bandHead = QByteArray(indent, ' ') + bytes({27, 42, 33, dots & 0xFF, dots >> 8});
    QVERIFY(image.startsWith("\n\n" + bandHead));
    QCOMPARE(image.count(bytes({27, 42, 33, dots & 0xFF, dots >> 8})), qsizetype(bands));
    QVERIFY(image.endsWith(bytes({27, 74, 3}) + "\n" + QByteArray(16, ' ') + "SnapScan\n"));
}

void TestSlipCodes::bitImageBytesOfASmallCode()
{
    // 2 x 2 modules: dark at (0,0) and (1,1). One band of rows 0..2, row 2
    // lies outside the code and is light.
    const QrCode code(2, bytes({1, 0, 0, 1}));
    QByteArray expected = "\n\n";
    expected += QByteArray(19, ' '); // (512 - 16) / 25.4 = 19.5
    expected += bytes({27, 42, 33, 16, 0});
    for (int i = 0; i < 8; ++i)
        expected += bytes({255, 0, 0});
    for (int i = 0; i < 8; ++i)
        expected += bytes({0, 255, 0});
    expected += bytes({27, 74, 3});
    expected += "\n" + QByteArray(16, ' ') + "SnapScan\n";
    QCOMPARE(code.bitImage(), expected);

    // Scale 4 draws each module as 4 by 4 pixels with no margin, so pixel (6,1) falls in an
    // off-diagonal, light module.
    const QImage image = code.image(4);
    QCOMPARE(image.size(), QSize(8, 8));
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::black));
    QCOMPARE(image.pixelColor(6, 1), QColor(Qt::white));
    QCOMPARE(image.pixelColor(6, 6), QColor(Qt::black));
}

void TestSlipCodes::encodesTheSnapScanUrl()
{
    const QrCode code = QrCode::encode("https://pos.snapscan.io/qr/shop?amount=1250&id=17&strict=true");
    QVERIFY(!code.isNull());
    // 62 bytes in 8-bit mode at level L need version 4: 33 modules.
    QCOMPARE(code.width(), 33);
    QCOMPARE(code.image(4).size(), QSize(132, 132));
    // Finder patterns: dark corners, light separator.
    QVERIFY(code.isDark(0, 0));
    // (32, 0) is a corner of the top-right finder pattern.
    QVERIFY(code.isDark(32, 0));
    QVERIFY(!code.isDark(7, 7));
    // A coordinate past the last module, 33, reads as light rather than failing.
    QVERIFY(!code.isDark(33, 0));
}

QTEST_GUILESS_MAIN(TestSlipCodes)
#include "tst_slipcodes.moc"
