// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch.h"

#include "characters.h"
#include "figures.h"
#include "utf8.h"
#include "writers.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin::cli {

namespace {

// A row longer than this is reported and skipped unread, so that a file
// without line breaks cannot make the program hold it all.
constexpr std::size_t kMaxRowBytes = 4096;
constexpr std::size_t kReadBufferSize = std::size_t{1} << 16;
static_assert(kReadBufferSize > kMaxRowBytes);

constexpr char16_t kFullWidthComma = u'\uFF0C';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF"; // some editors write it

// IsBlank, with the common ASCII answered here.
bool isBlank(char16_t c)
{
    constexpr char16_t kFirstNonAscii = 0x80;
    if (c < kFirstNonAscii)
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    return IsBlank(c);
}

bool isComma(char16_t c)
{
    return c == u',' || c == kFullWidthComma;
}

bool isDigit(char16_t c)
{
    c = FoldWidthForm(c);
    return c >= u'0' && c <= u'9';
}

// Splits a row into its fields: blanks separate them (the ideographic space
// among them), and so does one comma, plain or full-width, with any blanks
// around it; two commas in a row leave an empty field. Returns how many
// fields there are; stores the first three.
std::size_t splitRow(std::u16string_view text, std::array<std::u16string_view, 3> &fields)
{
    std::size_t count = 0;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    if (i == text.size())
        return 0;
    while (true) {
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i]) && !isComma(text[i]))
            ++i;
        if (count < fields.size())
            fields.at(count) = text.substr(start, i - start);
        ++count;
        skipBlanks();
        if (i == text.size())
            return count;
        if (isComma(text[i])) {
            ++i;
            skipBlanks();
            if (i == text.size()) { // a trailing comma leaves an empty last field
                if (count < fields.size())
                    fields.at(count) = {};
                return count + 1;
            }
        }
    }
}

// Whether a comma between two digits could be a locale's decimal comma in
// a row that has blanks between its fields: "80,5 41" is 80.5 and 41 to one
// reader, 80, 5 and 41 to another. A row of commas alone is CSV.
bool hasAmbiguousComma(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (std::none_of(text.begin(), text.end(), isBlank))
        return false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (isComma(text[i]) && isDigit(text[i - 1]) && isDigit(text[i + 1]))
            return true;
    }
    return false;
}

class Batch
{
public:
    explicit Batch(BatchFormat format) : m_format(format) { }

    int run()
    {
        if (m_format == BatchFormat::Csv) {
            m_out.append(csvHeader());
            m_out.push_back('\n');
        }
        std::vector<char> buffer(kReadBufferSize);
        std::size_t held = 0;
        while (true) {
            // What is computed is shown before the program waits for more.
            if (const int error = flush(); error != 0)
                return cannotWrite(error);
            const ssize_t got = ::read(STDIN_FILENO, buffer.data() + held, buffer.size() - held);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) { // a standard input set not to block
                    waitUntilReady(STDIN_FILENO, POLLIN);
                    continue;
                }
                std::fprintf(stderr, "quorrin-calc: cannot read standard input: %s\n", std::strerror(errno));
                return kFailureStatus;
            }
            if (got == 0)
                break;
            const std::size_t end = held + static_cast<std::size_t>(got);
            const std::size_t start = takeRows(buffer, held, end);
            held = end - start;
            if (m_skipping) {
                held = 0;
            } else if (held > kMaxRowBytes) {
                tooLong();
                m_skipping = true;
                held = 0;
            } else {
                std::memmove(buffer.data(), buffer.data() + start, held);
            }
        }
        if (held > 0 && !m_skipping)
            row(std::string_view(buffer.data(), held)); // the last row, without a line break
        if (const int error = flush(); error != 0)
            return cannotWrite(error);
        return m_anyFailed ? kFailureStatus : 0;
    }

private:
    // Hands over every complete row of buffer[0, end), the line ends being
    // after `from`, and returns where the unfinished row begins. LF, CR and
    // CRLF each end a line.
    std::size_t takeRows(const std::vector<char> &buffer, std::size_t from, std::size_t end)
    {
        std::size_t start = 0;
        for (std::size_t i = from; i < end; ++i) {
            const char c = buffer[i];
            if (c != '\n' && c != '\r')
                continue;
            const bool secondOfCrLf = c == '\n' && m_afterCarriageReturn && i == start;
            m_afterCarriageReturn = c == '\r';
            if (!secondOfCrLf)
                line(std::string_view(buffer.data() + start, i - start));
            start = i + 1;
        }
        return start;
    }

    void line(std::string_view bytes)
    {
        if (m_skipping)
            m_skipping = false;
        else if (bytes.size() > kMaxRowBytes)
            tooLong();
        else
            row(bytes);
    }

    // One line: blank lines, comments and the header that --batch writes are
    // skipped, though counted; every other line is a row.
    void row(std::string_view bytes)
    {
        ++m_line;
        if (m_line == 1 && bytes.starts_with(kByteOrderMark))
            bytes.remove_prefix(kByteOrderMark.size());
        const bool utf8 = decodeUtf8(bytes, m_text); // bad bytes as U+FFFD
        std::array<std::u16string_view, 3> fields;
        const std::size_t count = splitRow(m_text, fields);
        if (count == 0 || fields[0].starts_with(u'#'))
            return;
        const bool first = !m_sawRow;
        m_sawRow = true;
        if (first && bytes == csvHeader())
            return;
        Row result;
        result.line = m_line;
        if (count < 2 || count > 3) {
            result.problem = "expected APERTURE MAGNIFICATION [FIELD], found " + std::to_string(count) +
                (count == 1 ? " field" : " fields");
        } else if (hasAmbiguousComma(m_text)) {
            result.problem =
                "ambiguous: a comma between digits may be a decimal comma; write the decimal point "
                "as \".\", or separate the fields with commas alone";
        } else {
            result.aperture = toUtf8(fields[0]);
            result.magnification = toUtf8(fields[1]);
            Inputs inputs{fields[0], fields[1], std::nullopt, u'.'};
            if (count == 3) {
                result.apparentField = toUtf8(fields[2]);
                inputs.apparentField = fields[2];
            }
            if (utf8)
                result.figures = computeFigures(inputs);
            else
                result.problem = "the row is not UTF-8";
        }
        writeRow(result);
    }

    void tooLong()
    {
        Row result;
        result.line = ++m_line;
        result.problem = "the row is longer than " + std::to_string(kMaxRowBytes) + " bytes";
        writeRow(result);
    }

    void writeRow(const Row &result)
    {
        m_anyFailed = m_anyFailed || result.failed();
        if (m_format == BatchFormat::JsonLines)
            appendJsonRow(m_out, result);
        else
            appendCsvRow(m_out, result);
        if (m_out.size() >= kReadBufferSize)
            flush();
    }

    // Writes what is held, unless a write has failed already; returns the
    // error number of the failed write, or 0.
    int flush()
    {
        if (m_writeError == 0)
            m_writeError = writeStandardOutput(m_out);
        m_out.clear();
        return m_writeError;
    }

    BatchFormat m_format;
    std::string m_out;
    std::u16string m_text; // the row being read
    std::size_t m_line = 0;
    bool m_sawRow = false; // a line that is neither blank nor a comment
    bool m_afterCarriageReturn = false; // the last line ended with CR
    bool m_anyFailed = false;
    int m_writeError = 0;
    bool m_skipping = false; // inside a row too long to keep
};

} // namespace

int runBatch(BatchFormat format)
{
    return Batch(format).run();
}

} // namespace quorrin::cli
