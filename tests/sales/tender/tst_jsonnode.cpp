/*
 * Checks parseJson and the JsonNode writer on plain byte texts, without a QApplication. Each parse
 * goes through read, which owns the returned tree, and most rows compare jsonText of that tree
 * with a compact expected text, an empty one meaning refused since jsonText of null is empty.
 * Further slots fix number values, the bytes that string escapes store, duplicate keys, accessors
 * used on the wrong kind of node, how doubles and members are written, and the depth, exponent and
 * size bounds.
 */
#include "sales/tender/JsonNode.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

// The JSON reader and writer: which texts read as which tree, which are
// refused, and the bounds that keep a hostile reply from hanging the till.
class TestJsonNode : public QObject
{
    Q_OBJECT

private slots:
    void readsAndWrites_data();
    void readsAndWrites();
    void numbers_data();
    void numbers();
    void stringBytes_data();
    void stringBytes();
    void duplicateKeyKeepsTheLast();
    void accessors();
    void writer_data();
    void writer();
    void boundsKeepHostileTextsCheap();
};

namespace {
std::unique_ptr<JsonNode> read(const QByteArray& text)
{
    // Wraps the tree so every test frees it; a null pointer means the text was refused.
    return std::unique_ptr<JsonNode>(parseJson(text.constData()));
}
} // namespace

// Each text, and the compact text of what it reads as ("" = refused).
void TestJsonNode::readsAndWrites_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    const auto row = [](const char* name, const char* text, const char* expected) {
        QTest::newRow(name) << QByteArray(text) << QByteArray(expected);
    };
    row("empty", "", "");
    row("white space only", " \t\r\n ", "");
    row("blanks everywhere", " { \"a\" : 1 } ", "{\"a\":1}");
    row("empty object", "{}", "{}");
    row("empty object with blanks", "{ \n }", "{}");
    row("empty array", "[]", "[]");
    row("empty array with blanks", "[ \t ]", "[]");
    row("array trailing comma", "[1,]", "");
    row("object trailing comma", "{\"a\":1,}", "");
    row("missing colon", "{\"a\" 1}", "");
    row("missing closer", "{\"a\":1", "");
    row("missing comma", "[1 2]", "");
    // A key that lacks its opening quote is read as the empty key, with its value kept, rather
    // than refused.
    row("first key without quote", "{a\":1}", "{\"\":1}");
    // At the top level, reading stops after the first complete value and what follows is ignored,
    // as the rows up to the last one show.
    row("text after the value", "12abc", "12");
    row("object then text", "{}xyz", "{}");
    // Literals match in any case, and letters after a whole literal are ignored, but a cut-short
    // literal such as nul is refused.
    row("TRUE", "TRUE", "true");
    row("False", "False", "false");
    row("NULL", "NULL", "null");
    row("trueX", "trueX", "true");
    row("nul", "nul", "");
    row("minus alone", "-", "");
    row("point without digits", "1.", "");
    row("e without digits", "1e", "");
    // A leading zero ends the number, so 012 reads as 0 at the top level; inside an array the 12
    // left over stands where a comma or closer must come, and the text is refused.
    row("leading zero at top", "012", "0");
    row("leading zero in array", "[012]", "");
    row("bad first character", "'a'", "");
    row("raw line feed in string", "\"a\nb\"", "");
    row("raw 0xE9 in string", "\"caf\xe9\"", "");
    row("backslash x", "\"\\x\"", "");
    row("short u escape", "\"\\u00", "");
    row("bad hex digit", "\"\\u00g1\"", "");
    row("unterminated string", "\"abc", "");
    // Members are written in key order, so b moves after a.
    row("nested", "{\"b\":[1,{\"c\":null}],\"a\":\"x\"}", "{\"a\":\"x\",\"b\":[1,{\"c\":null}]}");
    row("fault deep inside", "{\"a\":[1,{\"b\":[2,}]}]}", "");
    row("empty key", "{\"\":2}", "{\"\":2}");
    row("reply with text after", "{\"status\":\"completed\"} trailing", "{\"status\":\"completed\"}");
}

void TestJsonNode::readsAndWrites()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    const auto node = read(text);
    QCOMPARE(jsonText(node.get()), expected);
}

void TestJsonNode::numbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("fraction and exponent") << QByteArray("0.5e1") << 5.0;
    QTest::newRow("capital E negative") << QByteArray("2E-2") << 0.02;
    QTest::newRow("plus exponent") << QByteArray("3e+2") << 300.0;
    QTest::newRow("negative") << QByteArray("-12.25") << -12.25;
    QTest::newRow("cents") << QByteArray("1234.9") << 1234.9;
    QTest::newRow("exponent zero") << QByteArray("7e0") << 7.0;
    QTest::newRow("big") << QByteArray("11000") << 11000.0;
}

void TestJsonNode::numbers()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    const auto node = read(text);
    QVERIFY(node && node->isNumber());
    QVERIFY(qFuzzyCompare(node->asNumber(), value));
}

void TestJsonNode::stringBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("u00e9 is one byte") << QByteArray("\"\\u00e9\"") << QByteArray("\xe9");
    QTest::newRow("u20ac keeps the low byte") << QByteArray("\"\\u20AC\"") << QByteArray("\xac");
    QTest::newRow("u0000 stores NUL") << QByteArray("\"a\\u0000b\"") << QByteArray("a\0b", 3);
    QTest::newRow("simple escapes") << QByteArray("\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"")
                                    << QByteArray("\"/\\\b\f\n\r\t");
    QTest::newRow("raw tab") << QByteArray("\"a\tb\"") << QByteArray("a\tb");
}

void TestJsonNode::stringBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    const auto node = read(text);
    QVERIFY(node && node->isString());
    QCOMPARE(node->asString(), bytes);
}

void TestJsonNode::duplicateKeyKeepsTheLast()
{
    const auto node = read("{\"a\":[1,2],\"a\":\"second\"}");
    QVERIFY(node && node->isObject());
    // size counts members, so a repeated key replaces the earlier value instead of adding a
    // member.
    QCOMPARE(node->size(), 1u);
    QCOMPARE(node->child("a")->asString(), QByteArray("second"));
}

void TestJsonNode::accessors()
{
    const auto array = read("[1,\"x\"]");
    QVERIFY(array->hasIndex(1));
    QVERIFY(!array->hasIndex(2));
    QCOMPARE(array->child(2u), nullptr);
    QCOMPARE(array->child("a"), nullptr);
    QVERIFY(!array->hasChild("a"));
    // On the wrong kind of node the accessors give empty results: size 0, number 0, bool false,
    // and null for a missing index or key.
    QCOMPARE(array->child(1u)->size(), 0u); // a String has no size
    QCOMPARE(array->child(1u)->asNumber(), 0.0);
    QVERIFY(!array->child(0u)->asBool());

    const auto minusZero = read("-0");
    QVERIFY(std::signbit(minusZero->asNumber()));
}

void TestJsonNode::writer_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("12.5") << 12.5 << QByteArray("12.5");
    QTest::newRow("100") << 100.0 << QByteArray("100");
    // Doubles are written in the style of printf %g with two-digit exponents, and values that are
    // not finite as null.
    QTest::newRow("1e20") << 1e20 << QByteArray("1e+20");
    QTest::newRow("0.00001") << 0.00001 << QByteArray("1e-05");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QByteArray("null");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QByteArray("null");
}

void TestJsonNode::writer()
{
    QFETCH(double, number);
    QFETCH(QByteArray, text);
    QCOMPARE(JsonNode(number).toText(), text);

    // Keys in byte order; bytes outside ASCII and controls as \u escapes.
    JsonMembers members;
    members[QByteArray("b")] = new JsonNode(1);
    members[QByteArray("a")] = new JsonNode(QByteArray("\x01/\xe9"));
    QCOMPARE(JsonNode(members).toText(), QByteArray("{\"a\":\"\\u0001\\/\\u00E9\",\"b\":1}"));
    QCOMPARE(jsonText(nullptr), QByteArray());
}

// Texts built to hang or crash a naive reader read as null or a number at
// once: deep nesting, a huge exponent, an oversized reply.
void TestJsonNode::boundsKeepHostileTextsCheap()
{
    // One level past maxDepth is refused, while exactly maxDepth is read.
    const QByteArray deep = QByteArray(JsonNode::maxDepth + 1, '[') + QByteArray(JsonNode::maxDepth + 1, ']');
    QVERIFY(!read(deep));
    const QByteArray veryDeep = QByteArray(1000000, '[');
    QVERIFY(!read(veryDeep));
    const QByteArray allowed = QByteArray(JsonNode::maxDepth, '[') + QByteArray(JsonNode::maxDepth, ']');
    QVERIFY(read(allowed));

    // Exponents beyond the range of a double read as infinity or 0 instead of being refused.
    const auto huge = read("1e999999999999999999");
    QVERIFY(huge && std::isinf(huge->asNumber()));
    const auto tiny = read("1e-999999999999999999");
    QVERIFY(tiny && tiny->asNumber() == 0.0);

    // One byte over maxTextSize is refused even though the text starts with a valid number and the
    // rest is white space.
    QByteArray oversized(JsonNode::maxTextSize + 1, ' ');
    oversized[0] = '1';
    QVERIFY(!read(oversized));
    QVERIFY(!parseJson(nullptr));
}

QTEST_APPLESS_MAIN(TestJsonNode)
#include "tst_jsonnode.moc"
