// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "equipment.h"

#include <fast_float/fast_float.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <system_error>
#include <utility>

namespace quorrin {
namespace {

// Thrown inside the reader, caught once in ReadEquipment.
struct Refused
{
    std::string message;
};

// Stripped in readEquipment before the syntax check, so the reported columns and all later offsets
// count from the first byte after it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Only the four blanks that JSON allows between tokens; any other space character in the file is a
// syntax fault.
bool isJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for anything that is not a hexadecimal digit, which unicodeEscape takes as a refusal;
// hexAt in the second pass relies on the first pass having ruled that case out.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10; // NOLINT(readability-magic-numbers): hexadecimal digits
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10; // NOLINT(readability-magic-numbers)
    return -1;
}

// A UTF-8 continuation byte; counting every other byte counts characters, as fail and codePoints
// do.
bool isContinuation(unsigned char c)
{
    return (c & 0xC0U) == 0x80U; // NOLINT(readability-magic-numbers): UTF-8's 10xxxxxx
}

// The length of the UTF-8 form starting at text[pos] when it is a valid one
// (no overlong forms, no surrogates, nothing above U+10FFFF), else 0.
std::size_t utf8Length(std::string_view text, std::size_t pos)
{
    // NOLINTBEGIN(readability-magic-numbers): the ranges of RFC 3629's table
    const auto byte = [&](std::size_t k) -> unsigned {
        // Past the end it yields 0, which no range check accepts, so a sequence cut off by the end
        // of the text gives length 0.
        return pos + k < text.size() ? static_cast<unsigned char>(text[pos + k]) : 0U;
    };
    const unsigned lead = byte(0);
    const auto inRange = [](unsigned c, unsigned low, unsigned high) { return c >= low && c <= high; };
    std::size_t length = 0;
    unsigned secondLow = 0x80;
    unsigned secondHigh = 0xBF;
    // ASCII is always one byte; the caller has already handled the quote, the backslash and the
    // control characters.
    if (lead < 0x80)
        return 1;
    // Leads 0xC0 and 0xC1 fall outside this range because they could only start overlong two-byte
    // forms; continuation bytes used as a lead and leads above 0xF4 reach the final else.
    if (inRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
        // would encode a surrogate.
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (inRange(lead, 0xF0, 0xF4)) {
        length = 4;
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass U+10FFFF.
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (!inRange(byte(1), secondLow, secondHigh))
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!inRange(byte(k), 0x80, 0xBF))
            return 0;
    }
    return length;
    // NOLINTEND(readability-magic-numbers)
}

// Expects a scalar value, not a surrogate and at most U+10FFFF, as readString builds it. For
// example, 0xE9 takes the two-byte branch: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
void appendUtf8(std::string &out, char32_t c)
{
    // NOLINTBEGIN(readability-magic-numbers): UTF-8's lead and continuation bytes
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    // NOLINTEND(readability-magic-numbers)
}

constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kLowSurrogateLast = 0xDFFF;
constexpr char32_t kSupplementaryFirst = 0x10000;
// Each half of a surrogate pair carries ten bits of the code point beyond U+FFFF.
constexpr unsigned kSurrogateBits = 10;
constexpr std::size_t kUnicodeEscapeSize = 6; // \uXXXX

// The first pass: is the text one JSON value (RFC 8259), nested at most
// kMaxEquipmentDepth deep, with strings in valid UTF-8? Refuses with the
// line and column (in characters, from 1) of the first fault. Stores nothing.
class SyntaxCheck
{
public:
    // Holds a view, so the text must outlive the check.
    explicit SyntaxCheck(std::string_view text) : m_text(text) { }

    // After the single value only blanks may remain; a second value or stray byte is refused here.
    void run()
    {
        skipBlanks();
        value(0);
        skipBlanks();
        if (m_pos < m_text.size())
            fail("more after the end of the JSON value");
    }

private:
    [[noreturn]] void fail(std::string_view what) const
    {
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < m_pos && i < m_text.size(); ++i) {
            const auto c = static_cast<unsigned char>(m_text[i]);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if (!isContinuation(c)) {
                ++column;
            }
        }
        throw Refused{"line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                      std::string(what)};
    }

    [[nodiscard]] bool atEnd() const { return m_pos >= m_text.size(); }
    // Callers test atEnd first; there is no bounds check here.
    [[nodiscard]] char current() const { return m_text[m_pos]; }

    void skipBlanks()
    {
        while (!atEnd() && isJsonBlank(current()))
            ++m_pos;
    }

    void expect(char c, std::string_view what)
    {
        if (atEnd() || current() != c)
            fail(what);
        ++m_pos;
    }

    // Only objects and arrays deepen the nesting. The top-level container is depth 1, so exactly
    // kMaxEquipmentDepth levels pass.
    void value(std::size_t depth)
    {
        if (atEnd())
            fail("expected a value, found the end of the file");
        switch (current()) {
        case '{':
            object(depth + 1);
            return;
        case '[':
            array(depth + 1);
            return;
        case '"':
            string();
            return;
        case 't':
            literal("true");
            return;
        case 'f':
            literal("false");
            return;
        case 'n':
            literal("null");
            return;
        default:
            if (current() == '-' || isDigit(current())) {
                number();
                return;
            }
            fail("expected a value");
        }
    }

    void enter(std::size_t depth) const
    {
        if (depth > kMaxEquipmentDepth)
            fail("nested deeper than " + std::to_string(kMaxEquipmentDepth) + " levels");
    }

    // Members are checked at the object's own depth, and any nested container adds one through
    // value. An empty object returns at once, and a trailing comma before '}' fails, because the
    // loop then expects a key.
    void object(std::size_t depth)
    {
        enter(depth);
        ++m_pos;
        skipBlanks();
        if (!atEnd() && current() == '}') {
            ++m_pos;
            return;
        }
        while (true) {
            if (atEnd() || current() != '"')
                fail("expected a key in double quotes");
            string();
            skipBlanks();
            expect(':', "expected ':' after the key");
            skipBlanks();
            value(depth);
            skipBlanks();
            if (!atEnd() && current() == ',') {
                ++m_pos;
                skipBlanks();
                continue;
            }
            expect('}', "expected ',' or '}'");
            return;
        }
    }

    // Same shape as object. After a comma, value must find another item, so "[1,]" fails with
    // "expected a value".
    void array(std::size_t depth)
    {
        enter(depth);
        ++m_pos;
        skipBlanks();
        if (!atEnd() && current() == ']') {
            ++m_pos;
            return;
        }
        while (true) {
            value(depth);
            skipBlanks();
            if (!atEnd() && current() == ',') {
                ++m_pos;
                skipBlanks();
                continue;
            }
            expect(']', "expected ',' or ']'");
            return;
        }
    }

    // substr clips at the end of the text, so a word cut short there, such as "tru", differs and
    // is refused.
    void literal(std::string_view word)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            fail("expected a value");
        m_pos += word.size();
    }

    // At least one digit is required, so "-", "1." and "1e" are refused.
    void digits()
    {
        if (atEnd() || !isDigit(current()))
            fail("expected a digit");
        while (!atEnd() && isDigit(current()))
            ++m_pos;
    }

    // After a leading '0' the number ends. In "012" the '1' is left for the caller, which then
    // refuses it as an unexpected character rather than reading it as part of the number.
    void number()
    {
        if (current() == '-')
            ++m_pos;
        if (!atEnd() && current() == '0')
            ++m_pos; // no leading zeros
        else
            digits();
        if (!atEnd() && current() == '.') {
            ++m_pos;
            digits();
        }
        if (!atEnd() && (current() == 'e' || current() == 'E')) {
            ++m_pos;
            if (!atEnd() && (current() == '+' || current() == '-'))
                ++m_pos;
            digits();
        }
    }

    // Four hexadecimal digits after "\u" at m_pos, or a refusal.
    char32_t unicodeEscape()
    {
        // m_pos is at the backslash, so the digits sit at offsets 2 to 5.
        char32_t c = 0;
        for (std::size_t k = 2; k < kUnicodeEscapeSize; ++k) {
            const int digit = m_pos + k < m_text.size() ? hexValue(m_text[m_pos + k]) : -1;
            if (digit < 0)
                fail("expected four hexadecimal digits after \\u");
            c = (c << 4U) | static_cast<char32_t>(digit);
        }
        return c;
    }

    void escape()
    {
        if (m_pos + 1 >= m_text.size())
            fail("unfinished string");
        const char c = m_text[m_pos + 1];
        // Each single-character escape is two bytes long.
        if (std::string_view("\"\\/bfnrt").find(c) != std::string_view::npos) {
            m_pos += 2;
            return;
        }
        if (c != 'u')
            fail("unknown escape in a string");
        const char32_t unit = unicodeEscape();
        // A low surrogate may only follow a high one, which is handled below.
        if (unit >= kLowSurrogateFirst && unit <= kLowSurrogateLast)
            fail("a \\u escape of a lone surrogate");
        if (unit < kHighSurrogateFirst || unit >= kLowSurrogateFirst) {
            m_pos += kUnicodeEscapeSize;
            return;
        }
        // unicodeEscape reads from m_pos, so m_pos is moved to the second escape before that
        // escape is read.
        m_pos += kUnicodeEscapeSize; // a high surrogate: its low one must follow
        if (m_text.substr(m_pos, 2) != "\\u")
            fail("a \\u escape of a lone surrogate");
        const char32_t low = unicodeEscape();
        if (low < kLowSurrogateFirst || low > kLowSurrogateLast)
            fail("a \\u escape of a lone surrogate");
        m_pos += kUnicodeEscapeSize;
    }

    void string()
    {
        ++m_pos; // the opening quote
        while (true) {
            if (atEnd())
                fail("unfinished string");
            // Bytes are taken unsigned so that those at 0x80 and above are not taken as control
            // characters but go to the UTF-8 check.
            const auto c = static_cast<unsigned char>(current());
            if (c == '"') {
                ++m_pos;
                return;
            }
            if (c == '\\') {
                escape();
            } else if (c < 0x20) { // NOLINT(readability-magic-numbers): JSON's control characters
                fail("a control character in a string (write it as an escape)");
            } else {
                const std::size_t length = utf8Length(m_text, m_pos);
                if (length == 0)
                    fail("not UTF-8");
                m_pos += length;
            }
        }
    }

    // A view, so the text must outlive the check.
    std::string_view m_text;
    // Offset of the next byte to examine; fail reports its line and column.
    std::size_t m_pos = 0;
};

// The second pass, over text that the first has found to be JSON: reads the
// values that the format names, at places given as offsets, and skips the rest.
class Json
{
public:
    explicit Json(std::string_view text) : m_text(text) { }

    [[nodiscard]] char kindAt(std::size_t pos) const { return m_text[pos]; }
    [[nodiscard]] bool isNumberAt(std::size_t pos) const
    {
        return kindAt(pos) == '-' || isDigit(kindAt(pos));
    }

    [[nodiscard]] std::size_t skipBlanks(std::size_t pos) const
    {
        while (pos < m_text.size() && isJsonBlank(m_text[pos]))
            ++pos;
        return pos;
    }

    // Where the value at `pos` ends.
    [[nodiscard]] std::size_t skipValue(std::size_t pos) const
    {
        // Nesting is counted only at brackets outside strings; strings are jumped over whole, so
        // brackets inside them are not counted.
        std::size_t depth = 0;
        do {
            const char c = m_text[pos];
            if (c == '"') {
                pos = skipString(pos);
                // At depth 0 the loop condition then fails, so a lone string ends right after its
                // closing quote.
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
            else if (depth == 0) { // a number or a literal
                // A number or literal ends at the first blank, comma or closing bracket; inside a
                // container its bytes are simply stepped over one at a time.
                while (pos < m_text.size() && !isJsonBlank(m_text[pos]) && m_text[pos] != ',' &&
                       m_text[pos] != '}' && m_text[pos] != ']')
                    ++pos;
                return pos;
            }
            ++pos;
        } while (depth > 0);
        return pos;
    }

    // Calls onMember(key, valuePos) for each member of the object at `pos`.
    void forEachMember(std::size_t pos,
                       const std::function<void(const std::string &, std::size_t)> &onMember) const
    {
        // pos is at '{'; the syntax check guarantees that each key is a string followed by a
        // colon.
        pos = skipBlanks(pos + 1);
        while (m_text[pos] != '}') {
            std::string key;
            pos = readString(pos, key);
            // The inner skip reaches the colon and the +1 steps over it; onMember then gets the
            // first byte of the value.
            pos = skipBlanks(skipBlanks(pos) + 1); // the colon
            onMember(key, pos);
            pos = skipBlanks(skipValue(pos));
            if (m_text[pos] == ',')
                pos = skipBlanks(pos + 1);
        }
    }

    // Calls onItem(index, itemPos) for each item of the array at `pos`, as
    // long as it returns true.
    void forEachItem(std::size_t pos, const std::function<bool(std::size_t, std::size_t)> &onItem) const
    {
        // pos is at '['. Returning false from onItem stops before the rest are walked.
        pos = skipBlanks(pos + 1);
        for (std::size_t index = 0; m_text[pos] != ']'; ++index) {
            if (!onItem(index, pos))
                return;
            pos = skipBlanks(skipValue(pos));
            if (m_text[pos] == ',')
                pos = skipBlanks(pos + 1);
        }
    }

    // The string at `pos`, its escapes decoded, into `out`; returns where it ends.
    std::size_t readString(std::size_t pos, std::string &out) const
    {
        out.clear();
        ++pos;
        while (m_text[pos] != '"') {
            if (m_text[pos] != '\\') {
                // Non-escape bytes are copied as they are; the first pass has already found them
                // to be valid UTF-8.
                out.push_back(m_text[pos++]);
                continue;
            }
            const char c = m_text[pos + 1];
            constexpr std::string_view kEscaped = "\"\\/bfnrt";
            constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
            if (c != 'u') {
                // Maps by index: 'n' sits at index 5 of kEscaped, and kMeant[5] is a newline.
                out.push_back(kMeant[kEscaped.find(c)]);
                pos += 2;
                continue;
            }
            char32_t unit = hexAt(pos + 2);
            pos += kUnicodeEscapeSize;
            if (unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst) {
                const char32_t low = hexAt(pos + 2);
                pos += kUnicodeEscapeSize;
                unit = kSupplementaryFirst + ((unit - kHighSurrogateFirst) << kSurrogateBits) +
                    (low - kLowSurrogateFirst);
            }
            appendUtf8(out, unit);
        }
        // One past the closing quote.
        return pos + 1;
    }

    [[nodiscard]] double readNumber(std::size_t pos) const
    {
        // skipValue on a number stops at its last digit, which bounds the parse.
        const std::size_t end = skipValue(pos);
        double value = 0;
        // Too large a number reads as infinity, too small a one as zero.
        fast_float::from_chars(m_text.data() + pos, m_text.data() + end, value);
        return value;
    }

private:
    [[nodiscard]] std::size_t skipString(std::size_t pos) const
    {
        ++pos;
        while (m_text[pos] != '"')
            pos += m_text[pos] == '\\' ? 2 : 1;
        return pos + 1;
    }

    // No check for -1 from hexValue; the first pass has already made sure the four digits are
    // there.
    [[nodiscard]] char32_t hexAt(std::size_t pos) const
    {
        char32_t c = 0;
        for (std::size_t k = 0; k < 4; ++k)
            c = (c << 4U) | static_cast<char32_t>(hexValue(m_text[pos + k]));
        return c;
    }

    std::string_view m_text;
};

// On valid UTF-8 this counts code points: "é" is two bytes but counts once.
std::size_t codePoints(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        count += isContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return count;
}

// Builds the place used in refusals, e.g. "telescopes" and 2 give "telescopes[2]".
std::string indexed(std::string_view list, std::size_t index)
{
    return std::string(list) + "[" + std::to_string(index) + "]";
}

// The members of one object that the format names, by where their values
// are. A name given twice is refused: which one would count is unclear.
template<std::size_t N> class Members
{
public:
    // Every key is compared with all N names, and keys the format does not name are ignored. json
    // and the key views are kept, so both must outlive this object; m_values holds offsets into
    // json's text.
    Members(const Json &json, std::size_t pos, std::string place, const std::array<std::string_view, N> &keys)
        : m_json(json), m_place(std::move(place)), m_keys(keys)
    {
        json.forEachMember(pos, [this](const std::string &key, std::size_t valuePos) {
            for (std::size_t k = 0; k < N; ++k) {
                if (key != m_keys.at(k))
                    continue;
                if (m_values.at(k))
                    throw Refused{placeOf(k) + ": given twice"};
                m_values.at(k) = valuePos;
            }
        });
    }

    [[nodiscard]] std::string placeOf(std::size_t k) const
    {
        // At the top level the place is empty and the bare key is used; otherwise it is e.g.
        // "eyepieces[1].focal_length_mm".
        return m_place.empty() ? std::string(m_keys.at(k)) : m_place + "." + std::string(m_keys.at(k));
    }

    [[nodiscard]] std::optional<std::size_t> find(std::size_t k) const { return m_values.at(k); }

    // Refuses a member that is absent; find is for the optional ones.
    [[nodiscard]] std::size_t at(std::size_t k) const
    {
        if (!m_values.at(k))
            throw Refused{placeOf(k) + ": missing"};
        return *m_values.at(k);
    }

    // A finite number above 0, and with `whole` a whole one.
    [[nodiscard]] double positiveNumber(std::size_t k, bool whole = false) const
    {
        // Anything but a number is treated as 0 so it fails the same test. The negated comparison
        // also catches NaN.
        const std::size_t pos = at(k);
        const double value = m_json.isNumberAt(pos) ? m_json.readNumber(pos) : 0.0;
        if (!m_json.isNumberAt(pos) || !(value > 0) || (whole && std::floor(value) != value))
            throw Refused{placeOf(k) +
                          (whole ? ": must be a whole number above 0" : ": must be a number above 0")};
        // A number that overflowed to infinity passes both earlier tests, since floor of infinity
        // equals infinity, and is only refused here.
        if (!std::isfinite(value))
            throw Refused{placeOf(k) + ": too large a number"};
        return value;
    }

    [[nodiscard]] std::string name(std::size_t k) const
    {
        const std::size_t pos = at(k);
        if (m_json.kindAt(pos) != '"')
            throw Refused{placeOf(k) + ": must be a text"};
        std::string text;
        m_json.readString(pos, text);
        // The length is checked after escapes are decoded, counted in characters rather than
        // bytes.
        if (text.empty())
            throw Refused{placeOf(k) + ": must not be empty"};
        if (codePoints(text) > kMaxEquipmentNameLength)
            throw Refused{placeOf(k) + ": longer than " + std::to_string(kMaxEquipmentNameLength) +
                          " characters"};
        return text;
    }

private:
    const Json &m_json;
    std::string m_place;
    std::array<std::string_view, N> m_keys;
    std::array<std::optional<std::size_t>, N> m_values{};
};

// Each list's entries, read by one function per kind.
Telescope readTelescope(const Json &json, std::size_t pos, const std::string &place)
{
    // A braced list is evaluated left to right, so the first faulty member in key order is the one
    // reported.
    const Members<3> m(json, pos, place, {"name", "aperture_mm", "focal_length_mm"});
    return {m.name(0), m.positiveNumber(1), m.positiveNumber(2)};
}

Eyepiece readEyepiece(const Json &json, std::size_t pos, const std::string &place)
{
    const Members<4> m(json, pos, place, {"name", "focal_length_mm", "apparent_field_deg", "field_stop_mm"});
    Eyepiece eyepiece{m.name(0), m.positiveNumber(1), m.positiveNumber(2), std::nullopt};
    // field_stop_mm may be absent, leaving nullopt; when present it must still be above 0.
    if (m.find(3))
        eyepiece.fieldStopMm = m.positiveNumber(3);
    return eyepiece;
}

Optic readOptic(const Json &json, std::size_t pos, const std::string &place)
{
    const Members<2> m(json, pos, place, {"name", "factor"});
    return {m.name(0), m.positiveNumber(1)};
}

Camera readCamera(const Json &json, std::size_t pos, const std::string &place)
{
    const Members<4> m(json, pos, place, {"name", "pixel_um", "width_px", "height_px"});
    constexpr bool kWhole = true;
    // Pixel size may be fractional, but the width and height must be whole.
    return {m.name(0), m.positiveNumber(1), m.positiveNumber(2, kWhole), m.positiveNumber(3, kWhole)};
}

template<typename Entry>
std::vector<Entry> readList(const Json &json, std::size_t pos, std::string_view list,
                            Entry (*readEntry)(const Json &, std::size_t, const std::string &))
{
    if (json.kindAt(pos) != '[')
        throw Refused{std::string(list) + ": must be a list"};
    std::vector<Entry> entries;
    json.forEachItem(pos, [&](std::size_t index, std::size_t itemPos) {
        // Checked before the entry is read, so the limit holds however many items follow.
        if (index >= kMaxEquipmentListSize)
            throw Refused{std::string(list) + ": more than " + std::to_string(kMaxEquipmentListSize) +
                          " entries"};
        const std::string place = indexed(list, index);
        if (json.kindAt(itemPos) != '{')
            throw Refused{place + ": must be an object"};
        Entry entry = readEntry(json, itemPos, place);
        // Names are compared as exact decoded strings against every earlier entry, and the refusal
        // points to both positions.
        for (std::size_t earlier = 0; earlier < entries.size(); ++earlier) {
            if (entries[earlier].name == entry.name)
                throw Refused{place + ".name: already the name of " + indexed(list, earlier)};
        }
        entries.push_back(std::move(entry));
        return true;
    });
    return entries;
}

Equipment readEquipment(std::string_view text)
{
    // Checked on the raw bytes, before the byte order mark is removed and before any parsing.
    if (text.size() > kMaxEquipmentFileBytes)
        throw Refused{"the file is larger than " + std::to_string(kMaxEquipmentFileBytes) + " bytes"};
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    // Must come first: Json reads without bounds checks and depends on the text being valid.
    SyntaxCheck(text).run();

    const Json json(text);
    const std::size_t top = json.skipBlanks(0);
    // The syntax check accepts any JSON value at the top; the format needs an object.
    if (json.kindAt(top) != '{')
        throw Refused{"the file must hold a JSON object"};
    const Members<5> m(json, top, "", {"quorrin_equipment", "telescopes", "eyepieces", "barlows", "cameras"});
    const std::size_t version = m.at(0);
    // Compared as a double, so a version written with a fraction or exponent that equals it, such
    // as 1.0 for 1, passes.
    if (!json.isNumberAt(version) || json.readNumber(version) != kEquipmentVersion)
        throw Refused{m.placeOf(0) + ": must be " + std::to_string(kEquipmentVersion) +
                      ", the version this program reads"};
    Equipment equipment;
    // telescopes and eyepieces are required, since at refuses when they are absent; barlows and
    // cameras may be left out. The lists are read in this order, so a fault in an earlier list is
    // reported first.
    equipment.telescopes = readList(json, m.at(1), "telescopes", &readTelescope);
    equipment.eyepieces = readList(json, m.at(2), "eyepieces", &readEyepiece);
    if (m.find(3))
        equipment.barlows = readList(json, *m.find(3), "barlows", &readOptic);
    if (m.find(4))
        equipment.cameras = readList(json, *m.find(4), "cameras", &readCamera);
    return equipment;
}

} // namespace

std::variant<Equipment, EquipmentRefusal> ReadEquipment(std::string_view file)
{
    // Only Refused is turned into a refusal; the message carries the place or the line and column.
    try {
        return readEquipment(file);
    } catch (const Refused &refused) {
        return EquipmentRefusal{refused.message};
    }
}

} // namespace quorrin
