// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch.h"

#include "figures.h"
#include "utf8.h"
#include "writers.h"

#include <unistd.h>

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

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits a row into its fields: blanks separate them, and so does one comma
// with any blanks around it; two commas in a row leave an empty field.
// Returns how many fields there are; stores the first three.
std::size_t splitRow(std::string_view text, std::array<std::string_view, 3> &fields)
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
        while (i < text.size() && !isBlank(text[i]) && text[i] != ',')
            ++i;
        if (count < fields.size())
            fields.at(count) = text.substr(start, i - start);
        ++count;
        skipBlanks();
        if (i == text.size())
            return count;
        if (text[i] == ',') {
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

class Batch
{
public:
    explicit Batch(BatchFormat format) : m_format(format) { }

    int run()
    {
        if (m_format == BatchFormat::Csv)
            appendCsvHeader(m_out);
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
    // Hands over every complete row of buffer[0, end), the line breaks being
    // after `from`, and returns where the unfinished row begins.
    std::size_t takeRows(const std::vector<char> &buffer, std::size_t from, std::size_t end)
    {
        std::size_t start = 0;
        for (std::size_t i = from; i < end; ++i) {
            if (buffer[i] != '\n')
                continue;
            if (m_skipping)
                m_skipping = false;
            else if (i - start > kMaxRowBytes)
                tooLong();
            else
                row(std::string_view(buffer.data() + start, i - start));
            start = i + 1;
        }
        return start;
    }

    void row(std::string_view text)
    {
        ++m_line;
        if (m_line == 1 && text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3); // a byte order mark some editors write
        std::array<std::string_view, 3> fields;
        const std::size_t count = splitRow(text, fields);
        if (count == 0)
            return; // blank lines separate nothing and are no rows
        Row result;
        result.line = m_line;
        if (count < 2 || count > 3) {
            result.problem = "expected APERTURE MAGNIFICATION [FIELD], found " + std::to_string(count) +
                (count == 1 ? " field" : " fields");
        } else if (!decodeUtf8(fields[0], m_aperture) || !decodeUtf8(fields[1], m_magnification) ||
                   (count == 3 && !decodeUtf8(fields[2], m_apparentField))) {
            result.problem = "the row is not UTF-8";
        } else {
            result.aperture = fields[0];
            result.magnification = fields[1];
            Inputs inputs{m_aperture, m_magnification, std::nullopt, u'.'};
            if (count == 3) {
                result.apparentField = std::string(fields[2]);
                inputs.apparentField = m_apparentField;
            }
            result.figures = computeFigures(inputs);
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
    std::u16string m_aperture;
    std::u16string m_magnification;
    std::u16string m_apparentField;
    std::size_t m_line = 0;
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
