// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers.h"

#include "utf8.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace quorrin::cli {

namespace {

// The UTF-8 words around each figure, made once from calc/'s tables.
struct Words
{
    // Written before the number, in UTF-8.
    std::string prefix;
    std::string suffix;
};

// Slot i holds figure i's words: the result lines take the first kLineCount slots and the
// observing figures follow. The same index picks the name in kFigureNames, so the JSON and CSV
// columns and the lines line up.
std::array<Words, kFigureCount> utf8Words()
{
    std::array<Words, kFigureCount> words;
    for (std::size_t i = 0; i < kLineCount; ++i)
        words.at(i) = {toUtf8(kResultLines.at(i).prefix), toUtf8(kResultLines.at(i).suffix)};
    for (std::size_t i = 0; i < kObservingFigures.size(); ++i)
        words.at(kLineCount + i) = {toUtf8(kObservingFigures.at(i).prefix),
                                    toUtf8(kObservingFigures.at(i).suffix)};
    return words;
}

// Built on the first call only, through a function-local static, and reused after that.
const std::array<Words, kFigureCount> &figureWords()
{
    static const std::array<Words, kFigureCount> words = utf8Words();
    return words;
}

// JSON strings escape the characters below it.
constexpr unsigned char kFirstPrintable = 0x20;
// DEL is a control character but is not below kFirstPrintable, so it needs its own test.
constexpr unsigned char kDelete = 0x7F;
// The C1 controls, U+0080 to U+009F, are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1FirstContinuation = 0x80;
constexpr unsigned char kC1LastContinuation = 0x9F;
constexpr std::string_view kReplacement = "\uFFFD";

} // namespace

// WriteNumber fills the zeroed buffer and returns how many characters it wrote; only those are
// appended.
void appendNumber(std::string &out, double value)
{
    std::array<char, kNumberTextSize> text{};
    out.append(text.data(), WriteNumber(value, text.data()));
}

// Bytes of 0x80 and above pass through unchanged, so UTF-8 text stays as it is; only quote,
// backslash and C0 bytes are escaped.
void appendJsonString(std::string &out, std::string_view utf8)
{
    out.push_back('"');
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (static_cast<unsigned char>(c) < kFirstPrintable) {
            constexpr std::size_t kEscapeSize = 8;
            std::array<char, kEscapeSize> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(c));
            out.append(escape.data());
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

namespace {

// A JSON string, or null.
void appendJsonStringOrNull(std::string &out, const std::optional<std::string> &utf8)
{
    if (utf8)
        appendJsonString(out, *utf8);
    else
        out.append("null");
}

} // namespace

// "a,b" is written as "a,b" in quotes, and a"b as "a""b".
void appendCsvField(std::string &out, std::string_view utf8)
{
    // Control characters are replaced, so only these need quotes.
    if (utf8.find_first_of(",\"") == std::string_view::npos) {
        appendTerminalSafe(out, utf8);
        return;
    }
    // The controls are replaced first into a separate string; the replacement adds no quotes, so
    // doubling afterwards stays correct.
    std::string field;
    appendTerminalSafe(field, utf8);
    out.push_back('"');
    for (const char c : field) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void appendTerminalSafe(std::string &out, std::string_view utf8)
{
    // 0xC2 is not treated as plain, even though it also begins printable characters such as 0xC2
    // 0xA0; the slow path decides which pairs are C1.
    const auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= kFirstPrintable && byte != kDelete && byte != kC1Lead;
    };
    // The fast path appends the whole view at once when no byte could need replacing.
    if (std::all_of(utf8.begin(), utf8.end(), plain)) {
        out.append(utf8);
        return;
    }
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const auto next = [&] { return static_cast<unsigned char>(utf8[i + 1]); };
        // A lone 0xC2 at the end, or one followed by a byte outside 0x80 to 0x9F, is copied
        // unchanged.
        const bool c1 = byte == kC1Lead && i + 1 < utf8.size() && next() >= kC1FirstContinuation &&
            next() <= kC1LastContinuation;
        if (byte < kFirstPrintable || byte == kDelete || c1) {
            out.append(kReplacement);
            // A C1 pair becomes a single U+FFFD, so its second byte is skipped.
            i += c1 ? 1 : 0;
        } else {
            out.push_back(utf8[i]);
        }
    }
}

void appendFigureLine(std::string &out, std::size_t figure, double value)
{
    // at() throws for a figure index of kFigureCount or above.
    const Words &words = figureWords().at(figure);
    out.append(words.prefix);
    appendNumber(out, value);
    out.append(words.suffix);
}

const std::string &failureMessage()
{
    static const std::string message = toUtf8(kFailureMessage);
    return message;
}

void appendJsonRow(std::string &out, const Row &row)
{
    out.push_back('{');
    // A line number of 0 leaves the "line" key out.
    if (row.line > 0) {
        out.append("\"line\":");
        out.append(std::to_string(row.line));
        out.push_back(',');
    }
    out.append("\"aperture\":");
    appendJsonStringOrNull(out, row.aperture);
    out.append(",\"magnification\":");
    appendJsonStringOrNull(out, row.magnification);
    out.append(",\"apparent_field\":");
    appendJsonStringOrNull(out, row.apparentField);
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        out.append(",\"");
        out.append(kFigureNames.at(i));
        out.append("\":");
        if (const std::optional<double> &value = row.figures.values.at(i))
            appendNumber(out, *value);
        else
            out.append("null");
    }
    // Only figures that have a value appear in "lines", each comma placed before every entry
    // except the first.
    out.append(",\"lines\":[");
    bool first = true;
    std::string line;
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        if (const std::optional<double> &value = row.figures.values.at(i)) {
            if (!first)
                out.push_back(',');
            first = false;
            line.clear();
            appendFigureLine(line, i, *value);
            appendJsonString(out, line);
        }
    }
    out.append(R"(],"error":)");
    // A row problem takes precedence over a failed figure and names no figure.
    if (!row.problem.empty()) {
        out.append(R"({"figure":null,"message":)");
        appendJsonString(out, row.problem);
        out.push_back('}');
    } else if (row.figures.failed < kFigureCount) {
        out.append("{\"figure\":");
        appendJsonString(out, kFigureNames.at(row.figures.failed));
        out.append(",\"message\":");
        appendJsonString(out, failureMessage());
        out.push_back('}');
    } else {
        out.append("null");
    }
    // The newline closes the record, one object per line.
    out.append("}\n");
}

const std::string &csvHeader()
{
    // Its column order is the one appendCsvRow writes: the line, the three texts, each figure,
    // then the error.
    static const std::string header = [] {
        std::string text = "line,aperture,magnification,apparent_field";
        for (const std::string_view name : kFigureNames) {
            text.push_back(',');
            text.append(name);
        }
        text.append(",error");
        return text;
    }();
    return header;
}

void appendCsvRow(std::string &out, const Row &row)
{
    // The line number is always written, unlike JSON's "line".
    out.append(std::to_string(row.line));
    out.push_back(',');
    appendCsvField(out, row.aperture.value_or(std::string()));
    out.push_back(',');
    appendCsvField(out, row.magnification.value_or(std::string()));
    out.push_back(',');
    appendCsvField(out, row.apparentField.value_or(std::string()));
    for (const std::optional<double> &value : row.figures.values) {
        out.push_back(',');
        // An absent figure leaves its cell empty.
        if (value)
            appendNumber(out, *value);
    }
    out.push_back(',');
    if (!row.problem.empty()) {
        appendCsvField(out, row.problem);
    } else if (row.figures.failed < kFigureCount) {
        std::string message(kFigureNames.at(row.figures.failed));
        message.append(": ");
        message.append(failureMessage());
        appendCsvField(out, message);
    }
    out.push_back('\n');
}

int writeStandardOutput(std::string_view text)
{
    while (!text.empty()) {
        // A write can take only part of the text; the loop removes what went out and writes the
        // rest.
        const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // When standard output does not block, this waits for room and then retries instead of
            // failing.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                waitUntilReady(STDOUT_FILENO, POLLOUT);
                continue;
            }
            // Any other error is returned as its errno, and no further bytes are written.
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int standardOutputError()
{
    // F_GETFD fails, with EBADF, only when the descriptor is not open.
    return ::fcntl(STDOUT_FILENO, F_GETFD) == -1 ? errno : 0;
}

void waitUntilReady(int fd, short events)
{
    pollfd descriptor{fd, events, 0};
    // An infinite timeout. Only EINTR is retried; any other poll error returns at once, leaving
    // the caller to try again.
    while (::poll(&descriptor, 1, -1) < 0 && errno == EINTR) { }
}

int cannotWrite(int error)
{
    std::fprintf(stderr, "quorrin-calc: cannot write standard output: %s\n", std::strerror(error));
    return kFailureStatus;
}

} // namespace quorrin::cli
