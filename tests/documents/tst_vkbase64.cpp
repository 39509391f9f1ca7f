/*
 * Checks VkBase64::encode three ways: against fixed vectors, against its line wrapping, and
 * against Qt's own QByteArray::toBase64 for random data. Each data-driven slot pairs with a _data
 * slot that fills the columns its QFETCH calls read. Wrapping is checked by splitting the output
 * on line feeds and comparing the lengths of the pieces, so a trailing line feed shows up as a
 * last piece of length 0.
 */
#include "documents/VkBase64.h"

#include <QRandomGenerator>
#include <QTest>

class TestVkBase64 : public QObject
{
    Q_OBJECT

private slots:
    void encodesStandardVectors_data();
    void encodesStandardVectors();
    void wrapsLinesAfter76Characters_data();
    void wrapsLinesAfter76Characters();
    void longDataRoundTrips();
};

void TestVkBase64::encodesStandardVectors_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");

    // RFC 4648, section 10.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("f") << QByteArray("f") << QStringLiteral("Zg==");
    QTest::newRow("fo") << QByteArray("fo") << QStringLiteral("Zm8=");
    QTest::newRow("foo") << QByteArray("foo") << QStringLiteral("Zm9v");
    QTest::newRow("foob") << QByteArray("foob") << QStringLiteral("Zm9vYg==");
    QTest::newRow("fooba") << QByteArray("fooba") << QStringLiteral("Zm9vYmE=");
    QTest::newRow("foobar") << QByteArray("foobar") << QStringLiteral("Zm9vYmFy");
    // Bytes with the top bit set are negative where char is signed, so this row catches an encoder
    // that does not handle them as unsigned values.
    QTest::newRow("high bytes are unsigned") << QByteArray("\xff\xfe\xfd") << QStringLiteral("//79");
    QTest::newRow("zero bytes") << QByteArray(2, '\0') << QStringLiteral("AAA=");
}

void TestVkBase64::encodesStandardVectors()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QCOMPARE(VkBase64().encode(data), expected);
}

void TestVkBase64::wrapsLinesAfter76Characters_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QList<int>>("lineLengths"); // lengths of the pieces between line feeds
    QTest::addColumn<bool>("endsWithLineFeed");

    // Every 3 bytes become 4 characters, so 54 bytes give 72, which is under the limit of 76, and
    // no line feed is added.
    QTest::newRow("54 bytes: one short line") << 54 << QList<int>{72} << false;
    // 56 bytes make 19 groups, 18 full and one padded, which is 76 characters. A line of exactly
    // 76 ends with a line feed, and splitting after it leaves an empty last piece, hence the 0.
    QTest::newRow("56 bytes: padding counts") << 56 << QList<int>{76, 0} << true;
    QTest::newRow("57 bytes: one full line") << 57 << QList<int>{76, 0} << true;
    // 58 bytes give 80 characters: 76, a line feed, then 4 padded ones with no line feed after
    // them.
    QTest::newRow("58 bytes: a second line of 4") << 58 << QList<int>{76, 4} << false;
    QTest::newRow("114 bytes: two full lines") << 114 << QList<int>{76, 76, 0} << true;
}

void TestVkBase64::wrapsLinesAfter76Characters()
{
    QFETCH(int, bytes);
    QFETCH(QList<int>, lineLengths);
    QFETCH(bool, endsWithLineFeed);

    const QString text = VkBase64().encode(QByteArray(bytes, 'x'));
    QList<int> lengths;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lengths.append(static_cast<int>(line.size()));
    QCOMPARE(lengths, lineLengths);
    QCOMPARE(text.endsWith(QLatin1Char('\n')), endsWithLineFeed);
    QVERIFY(!text.contains(QLatin1Char('\r')));
}

void TestVkBase64::longDataRoundTrips()
{
    // 5000 is not a multiple of 57 or of 3, so the output spans many full lines and ends with a
    // short, padded one.
    QByteArray data(5000, Qt::Uninitialized);
    for (char& c : data)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));

    const QString text = VkBase64().encode(data);
    QString joined = text;
    joined.remove(QLatin1Char('\n'));
    // Base64 output is ASCII, so toLatin1 gives back its bytes exactly; once only the line feeds
    // are removed, it must equal Qt's unwrapped encoding.
    QCOMPARE(joined.toLatin1(), data.toBase64());
}

QTEST_GUILESS_MAIN(TestVkBase64)
#include "tst_vkbase64.moc"
