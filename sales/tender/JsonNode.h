#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <map>
#include <vector>

class JsonNode;

enum class JsonKind : qint32
{
    Null = 0,
    String = 1,
    Bool = 2,
    Number = 3,
    Array = 4,
    Object = 5
};

using JsonElements = std::vector<JsonNode*>;
// Keys unique, in ascending order of their bytes (unsigned), a key before
// every longer key that begins with it.
using JsonMembers = std::map<QByteArray, JsonNode*>;

// One value of a JSON tree over 8-bit text. A node owns the children in its
// elements and members; destroying the root frees the whole tree.
//
// The reader is lenient where the payment service's replies need it (true,
// TRUE and True; text after the first value is ignored; the key's opening
// quote is not checked) and strict elsewhere (no trailing commas, no raw
// bytes outside 7-bit ASCII, escapes only as listed). It refuses text
// longer than maxTextSize and values nested deeper than maxDepth, and an
// exponent costs at most maxExponentSteps multiplications, so no reply can
// hang or exhaust the till.
class JsonNode
{
public:
    static constexpr int maxDepth = 64;
    static constexpr qsizetype maxTextSize = 1 << 20;
    static constexpr int maxExponentSteps = 10000;

    JsonNode();
    explicit JsonNode(const QByteArray& text);
    explicit JsonNode(const char* text);
    explicit JsonNode(bool flag);
    explicit JsonNode(double number);
    explicit JsonNode(int number);
    explicit JsonNode(long number);
    explicit JsonNode(unsigned int number);
    explicit JsonNode(unsigned long number);
    explicit JsonNode(const JsonElements& elements);
    explicit JsonNode(const JsonMembers& members);
    ~JsonNode();
    JsonNode(const JsonNode&) = delete;
    JsonNode& operator=(const JsonNode&) = delete;

    JsonKind kind() const { return m_kind; }
    bool isNull() const { return m_kind == JsonKind::Null; }
    bool isString() const { return m_kind == JsonKind::String; }
    bool isBool() const { return m_kind == JsonKind::Bool; }
    bool isNumber() const { return m_kind == JsonKind::Number; }
    bool isArray() const { return m_kind == JsonKind::Array; }
    bool isObject() const { return m_kind == JsonKind::Object; }

    const QByteArray& asString() const { return m_text; }
    // false and 0 on nodes of another kind.
    bool asBool() const { return m_kind == JsonKind::Bool && m_flag; }
    double asNumber() const { return m_kind == JsonKind::Number ? m_number : 0.0; }
    const JsonElements& asArray() const { return m_elements; }
    const JsonMembers& asObject() const { return m_members; }

    unsigned size() const;
    bool hasIndex(unsigned index) const;
    JsonNode* child(unsigned index) const;
    bool hasChild(const char* key) const;
    JsonNode* child(const char* key) const;

    // Reads one value at the cursor (no white space skipped before it);
    // null on a fault, the cursor then somewhere inside the value.
    static JsonNode* parse(const char*& cursor);
    // From just after the opening quote up to and past the closing one.
    static bool parseString(const char*& cursor, QByteArray& out);

    // Compact JSON text without white space.
    QByteArray toText() const;

private:
    static JsonNode* parse(const char*& cursor, int depth);
    static JsonNode* parseNumber(const char*& cursor);
    static JsonNode* parseObject(const char*& cursor, int depth);
    static JsonNode* parseArray(const char*& cursor, int depth);

    JsonKind m_kind = JsonKind::Null;
    QByteArray m_text;
    bool m_flag = false;
    double m_number = 0.0;
    JsonElements m_elements;
    JsonMembers m_members;
};

// The value at the start of a NUL-terminated text (after white space), as a
// new tree the caller owns; null when there is none or it is malformed.
JsonNode* parseJson(const char* text);
// The JSON text of a node; empty for no node.
QByteArray jsonText(const JsonNode* node);
QByteArray escapeJsonString(const QByteArray& text);
// Moves past blanks, tabs, CR and LF; true when not at the end of the text.
bool skipWhiteSpace(const char*& cursor);
long double parseDigits(const char*& cursor);
long double parseFraction(const char*& cursor);
