/*
 * Reads and writes JSON trees of JsonNode values over 8-bit text. parseJson checks the size limit
 * and skips leading blanks, then parse dispatches on the first byte to the string, word, number,
 * object and array readers. Those readers recurse through parse with a growing depth and advance
 * one shared cursor. Containers gather children into local vectors or maps and, on a fault, delete
 * what they gathered. toText walks the tree the other way and escapes strings through
 * escapeJsonString.
 */
#include "sales/tender/JsonNode.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The word at the cursor, ignoring case, with at least its length left.
bool startsWithWord(const char* cursor, const char* word)
{
    // Only the cursor's bytes are folded to lower case, so word must be lower case: "TRUE" matches
    // "true". Stopping at the NUL keeps the check from reading past the end of the text.
    const size_t length = std::strlen(word);
    for (size_t i = 0; i < length; ++i) {
        const char c = cursor[i];
        if (c == '\0')
            return false;
        const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (lower != word[i])
            return false;
    }
    return true;
}

char escapedByte(char c)
{
    switch (c) {
    case '"':
        return '"';
    case '/':
        return '/';
    case '\\':
        return '\\';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return 0;
    }
}

// Deletes collected children when the reading of their container fails.
void destroyAll(JsonElements& elements)
{
    for (JsonNode* node : elements)
        delete node;
    elements.clear();
}

void destroyAll(JsonMembers& members)
{
    for (auto& member : members)
        delete member.second;
    members.clear();
}

} // namespace

JsonNode::JsonNode() = default;

JsonNode::JsonNode(const QByteArray& text) : m_kind(JsonKind::String), m_text(text) {}

JsonNode::JsonNode(const char* text) : m_kind(JsonKind::String), m_text(text) {}

JsonNode::JsonNode(bool flag) : m_kind(JsonKind::Bool), m_flag(flag) {}

JsonNode::JsonNode(double number) : m_kind(JsonKind::Number), m_number(number) {}

JsonNode::JsonNode(int number) : m_kind(JsonKind::Number), m_number(double(number)) {}

JsonNode::JsonNode(long number) : m_kind(JsonKind::Number), m_number(double(number)) {}

JsonNode::JsonNode(unsigned int number) : m_kind(JsonKind::Number), m_number(double(number)) {}

JsonNode::JsonNode(unsigned long number) : m_kind(JsonKind::Number), m_number(double(number)) {}

// The node takes over the pointers in elements and deletes them in its destructor, so the caller
// must not delete them too.
JsonNode::JsonNode(const JsonElements& elements) : m_kind(JsonKind::Array), m_elements(elements) {}

JsonNode::JsonNode(const JsonMembers& members) : m_kind(JsonKind::Object), m_members(members) {}

JsonNode::~JsonNode()
{
    destroyAll(m_elements);
    destroyAll(m_members);
}

unsigned JsonNode::size() const
{
    if (m_kind == JsonKind::Array)
        return unsigned(m_elements.size());
    if (m_kind == JsonKind::Object)
        return unsigned(m_members.size());
    return 0;
}

bool JsonNode::hasIndex(unsigned index) const
{
    return m_kind == JsonKind::Array && index < m_elements.size();
}

JsonNode* JsonNode::child(unsigned index) const
{
    // There is no kind check: a non-array has no elements, so any index gives null, just as a
    // non-object's empty map finds no key.
    return index < m_elements.size() ? m_elements[index] : nullptr;
}

bool JsonNode::hasChild(const char* key) const
{
    return m_kind == JsonKind::Object && m_members.count(QByteArray(key)) > 0;
}

JsonNode* JsonNode::child(const char* key) const
{
    const auto found = m_members.find(QByteArray(key));
    return found == m_members.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------
// Reading

JsonNode* JsonNode::parse(const char*& cursor)
{
    return parse(cursor, 0);
}

JsonNode* JsonNode::parse(const char*& cursor, int depth)
{
    const char first = *cursor;
    if (first == '"') {
        ++cursor;
        QByteArray text;
        return parseString(cursor, text) ? new JsonNode(text) : nullptr;
    }
    // Only the word's own bytes are consumed, so "trueX" leaves the cursor at X for the caller to
    // judge.
    if (startsWithWord(cursor, "true") || startsWithWord(cursor, "false")) {
        const bool flag = startsWithWord(cursor, "true");
        cursor += flag ? 4 : 5;
        return new JsonNode(flag);
    }
    if (startsWithWord(cursor, "null")) {
        cursor += 4;
        return new JsonNode();
    }
    // A number starts with '-' or a digit; '+' and '.' fall through to the refusal below.
    if (first == '-' || isDigit(first))
        return parseNumber(cursor);
    if (first != '{' && first != '[')
        return nullptr;
    // A deeper text reads as malformed rather than exhausting the stack.
    if (depth >= maxDepth)
        return nullptr;
    // depth counts the open containers. The outermost one checks depth 0 and its children read at
    // 1, so 64 nested containers are accepted and a 65th is refused.
    ++cursor;
    return first == '{' ? parseObject(cursor, depth + 1) : parseArray(cursor, depth + 1);
}

long double parseDigits(const char*& cursor)
{
    long double value = 0;
    // Accumulates in a long double; a digit run too long for it becomes infinity rather than
    // wrapping.
    while (isDigit(*cursor))
        value = value * 10 + (*cursor++ - '0');
    return value;
}

long double parseFraction(const char*& cursor)
{
    long double value = 0;
    long double weight = 0.1L;
    while (isDigit(*cursor)) {
        // Each later digit weighs a tenth of the one before: ".25" gives 0.2 + 0.05.
        value += (*cursor++ - '0') * weight;
        weight *= 0.1L;
    }
    return value;
}

JsonNode* JsonNode::parseNumber(const char*& cursor)
{
    const bool negative = *cursor == '-';
    if (negative)
        ++cursor;
    long double value = 0;
    // A leading 0 takes no further integer digits, so "012" reads as 0 and leaves the cursor at
    // the 1.
    if (*cursor == '0')
        ++cursor;
    else if (*cursor >= '1' && *cursor <= '9')
        value = parseDigits(cursor);
    else
        return nullptr;

    if (*cursor == '.') {
        ++cursor;
        // A point must be followed by a digit, so "1." is refused.
        if (!isDigit(*cursor))
            return nullptr;
        value += parseFraction(cursor);
    }

    if (*cursor == 'e' || *cursor == 'E') {
        ++cursor;
        bool minus = false;
        if (*cursor == '+' || *cursor == '-')
            minus = *cursor++ == '-';
        // The exponent's sign is optional but a digit must follow it, so "1e+" is refused.
        if (!isDigit(*cursor))
            return nullptr;
        const long double exponent = parseDigits(cursor);
        // One step per unit of the exponent, but never more steps than can
        // still change a long double: a huge exponent costs no time.
        for (int step = 0; step < exponent && step < maxExponentSteps; ++step) {
            // Once the value is 0 or infinite, more steps cannot change it, so the loop stops. For
            // example, "-12.5e2" goes 12.5, 125, 1250 and is negated to -1250 afterwards.
            if (value == 0 || std::isinf(value))
                break;
            value = minus ? value / 10 : value * 10;
        }
    }
    if (negative)
        value = -value;
    return new JsonNode(double(value));
}

bool JsonNode::parseString(const char*& cursor, QByteArray& out)
{
    out.clear();
    for (;;) {
        const char c = *cursor;
        if (c == '\0')
            return false;
        if (c == '"') {
            ++cursor;
            return true;
        }
        if (c == '\\') {
            const char kind = cursor[1];
            if (kind == 'u') {
                int value = 0;
                for (int i = 2; i < 6; ++i) {
                    const int digit = hexValue(cursor[i]); // stops at the NUL
                    if (digit < 0)
                        return false;
                    value = value * 16 + digit;
                }
                out.append(char(value & 0xFF));
                cursor += 6;
                continue;
            }
            const char byte = escapedByte(kind);
            if (byte == 0)
                return false;
            out.append(byte);
            cursor += 2;
            continue;
        }
        const unsigned char raw = static_cast<unsigned char>(c);
        // Tab is the only raw control byte allowed; any other byte below 0x20, or any byte above
        // 0x7F, refuses the whole string.
        if (raw != '\t' && (raw < 0x20 || raw > 0x7F))
            return false;
        out.append(c);
        ++cursor;
    }
}

JsonNode* JsonNode::parseObject(const char*& cursor, int depth)
{
    JsonMembers members;
    for (;;) {
        if (*cursor == '\0' || !skipWhiteSpace(cursor))
            break;
        // An empty object is recognised only before the first member, so a '}' right after a comma
        // is not taken as the end.
        if (members.empty() && *cursor == '}') {
            ++cursor;
            return new JsonNode(members);
        }
        ++cursor; // the key's opening quote, not checked
        QByteArray key;
        if (!parseString(cursor, key) || !skipWhiteSpace(cursor) || *cursor++ != ':')
            break;
        if (!skipWhiteSpace(cursor))
            break;
        JsonNode* value = parse(cursor, depth);
        if (!value)
            break;
        // A repeated key keeps its last value, and the earlier node is deleted so nothing leaks:
        // {"a":1,"a":2} reads as {"a":2}.
        auto [place, inserted] = members.emplace(key, value);
        if (!inserted) {
            delete place->second;
            place->second = value;
        }
        if (!skipWhiteSpace(cursor))
            break;
        const char next = *cursor++;
        // The new node holds the same pointers, so the local map goes out of scope without
        // destroyAll.
        if (next == '}')
            return new JsonNode(members);
        if (next != ',')
            break;
    }
    // Every fault breaks out to here, so the children read so far are freed.
    destroyAll(members);
    return nullptr;
}

JsonNode* JsonNode::parseArray(const char*& cursor, int depth)
{
    JsonElements elements;
    for (;;) {
        if (*cursor == '\0' || !skipWhiteSpace(cursor))
            break;
        if (elements.empty() && *cursor == ']') {
            ++cursor;
            return new JsonNode(elements);
        }
        JsonNode* element = parse(cursor, depth);
        if (!element)
            break;
        elements.push_back(element);
        if (!skipWhiteSpace(cursor))
            break;
        const char next = *cursor++;
        if (next == ']')
            return new JsonNode(elements);
        if (next != ',')
            break;
    }
    destroyAll(elements);
    return nullptr;
}

bool skipWhiteSpace(const char*& cursor)
{
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n')
        ++cursor;
    // Returns false at the NUL, which the readers treat as an unfinished value.
    return *cursor != '\0';
}

JsonNode* parseJson(const char* text)
{
    // strnlen looks at most one byte past the limit, so a huge text is refused without scanning
    // all of it; a text of exactly maxTextSize bytes is still accepted.
    if (!text || ::strnlen(text, size_t(JsonNode::maxTextSize) + 1) > size_t(JsonNode::maxTextSize))
        return nullptr;
    if (!skipWhiteSpace(text))
        return nullptr;
    return JsonNode::parse(text);
}

// ---------------------------------------------------------------------------
// Writing

QByteArray escapeJsonString(const QByteArray& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() + 2);
    out.append('"');
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // '/' is escaped too, as \/, and the reader accepts both forms.
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out.append('\\').append(c);
            continue;
        case '\b':
            out.append("\\b");
            continue;
        case '\f':
            out.append("\\f");
            continue;
        case '\n':
            out.append("\\n");
            continue;
        case '\r':
            out.append("\\r");
            continue;
        case '\t':
            out.append("\\t");
            continue;
        default:
            break;
        }
        if (byte < 0x20 || byte > 0x7F)
            out.append("\\u00").append(hex[byte >> 4]).append(hex[byte & 0xF]);
        else
            out.append(c);
    }
    out.append('"');
    return out;
}

QByteArray JsonNode::toText() const
{
    switch (m_kind) {
    case JsonKind::Null:
        return QByteArrayLiteral("null");
    case JsonKind::String:
        return escapeJsonString(m_text);
    case JsonKind::Bool:
        return m_flag ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case JsonKind::Number: {
        // Infinity and NaN have no JSON form, so they are written as null.
        if (!std::isfinite(m_number))
            return QByteArrayLiteral("null");
        // to_chars writes as the C locale's %.15g, whatever the user's locale.
        char buffer[64];
        const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, m_number, std::chars_format::general, 15);
        // Uses 15 significant digits in general form: 0.1 gives 0.1 and 1e20 gives 1e+20.
        return QByteArray(buffer, int(written.ptr - buffer));
    }
    case JsonKind::Array: {
        QByteArray out("[");
        for (size_t i = 0; i < m_elements.size(); ++i) {
            if (i > 0)
                out.append(',');
            out.append(m_elements[i]->toText());
        }
        return out.append(']');
    }
    case JsonKind::Object: {
        QByteArray out("{");
        bool first = true;
        // Members come out in the map's key order, not in the order they were read.
        for (const auto& [key, value] : m_members) {
            if (!first)
                out.append(',');
            first = false;
            out.append(escapeJsonString(key)).append(':').append(value->toText());
        }
        return out.append('}');
    }
    }
    return QByteArray();
}

QByteArray jsonText(const JsonNode* node)
{
    return node ? node->toText() : QByteArray();
}
