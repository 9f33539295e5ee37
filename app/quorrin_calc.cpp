// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// quorrin-calc: the five result lines on standard output, for scripts and
// machines without a display; with --more the four observing figures after
// them, with --json all of it as one JSON object, and with --batch a whole
// table from standard input as CSV or JSON Lines.
//
// Qt only reads the arguments in the locale's encoding and gives the
// locale's decimal separator. The batch rows go from UTF-8 straight to
// calc/, and each row is written as soon as it is computed, so that a table
// of any length runs in the same small memory.
#include "calctext.h"
#include "observing.h"
#include "telescope.h"

#include <QLocale>
#include <QString>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kFailureStatus = 1;
constexpr int kUsageStatus = 2;

constexpr const char *kUsage =
    "Usage: quorrin-calc [--more] [--field DEGREES] [--json] [--] APERTURE MAGNIFICATION\n"
    "       quorrin-calc --batch [--json] < TABLE\n"
    "       quorrin-calc --help | --version\n"
    "Prints the maximum and minimum useful magnification, the limiting visual\n"
    "magnitude, the resolving angle and the plate scale of a telescope with the\n"
    "given effective aperture (mm) at the given magnification.\n"
    "\n"
    "  --more           also the exit pupil, the magnification per mm of aperture,\n"
    "                   the light grasp and, with --field, the true field\n"
    "  --field DEGREES  the eyepiece's apparent field, for the true field (implies --more)\n"
    "  --json           every figure as a number and every line as a text, in one\n"
    "                   JSON object; a failure names the figure that failed\n"
    "  --batch          reads rows of APERTURE MAGNIFICATION [FIELD] from standard\n"
    "                   input (separated by blanks or commas, \".\" as the decimal\n"
    "                   point) and writes CSV with a header, or JSON Lines with --json;\n"
    "                   a bad row is reported in its own row and the run goes on\n";

// The figures in the order they are computed: the five result lines, then
// the observing figures. Their names in JSON and CSV.
constexpr std::size_t kLineCount = quorrin::kResultLines.size();
constexpr std::size_t kFigureCount = kLineCount + quorrin::kObservingFigures.size();
constexpr std::array<std::string_view, kFigureCount> kFigureNames{
    "max_magnification",
    "min_magnification",
    "limiting_magnitude",
    "resolving_angle_arcsec",
    "plate_scale_arcsec_per_mm",
    "exit_pupil_mm",
    "magnification_per_mm",
    "light_grasp",
    "true_field_deg",
};

// UTF-8 and UTF-16, for the batch rows and the output.
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr unsigned kSurrogateBits = 10; // each surrogate carries as many bits
constexpr char32_t kSurrogateMask = 0x3FF;
constexpr char32_t kSupplementaryFirst = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr unsigned kContinuationBits = 6;
constexpr char32_t kContinuationMask = 0x3F;
constexpr unsigned kContinuationTag = 0x80;
constexpr unsigned kContinuationTagMask = 0xC0;
constexpr std::size_t kLongestForm = 4;
// By length of the form (1 to 4 bytes): the lead byte's tag, the bits of the
// lead byte that are not the tag, and the first code point that needs it.
constexpr std::array<unsigned, kLongestForm + 1> kLeadTag{0, 0x00, 0xC0, 0xE0, 0xF0};
constexpr std::array<unsigned, kLongestForm + 1> kLeadTagMask{0, 0x80, 0xE0, 0xF0, 0xF8};
constexpr std::array<char32_t, kLongestForm + 1> kFirstOfLength{0, 0x00, 0x80, 0x800, 0x10000};

bool isSurrogate(char32_t c)
{
    return c >= kHighSurrogateFirst && c <= kSurrogateLast;
}

bool isHighSurrogate(char32_t c)
{
    return c >= kHighSurrogateFirst && c < kLowSurrogateFirst;
}

void appendUtf8(std::string &out, char32_t c)
{
    std::size_t length = 1;
    while (length < kLongestForm && c >= kFirstOfLength.at(length + 1))
        ++length;
    const auto shift = [](std::size_t bytes) { return static_cast<unsigned>(bytes) * kContinuationBits; };
    out.push_back(static_cast<char>(kLeadTag.at(length) | (c >> shift(length - 1))));
    for (std::size_t k = length - 1; k > 0; --k)
        out.push_back(static_cast<char>(kContinuationTag | ((c >> shift(k - 1)) & kContinuationMask)));
}

// A lone surrogate, which an argument in a broken encoding can bring, becomes U+FFFD.
void appendUtf8(std::string &out, std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool pair = isHighSurrogate(c) && i + 1 < text.size() && isSurrogate(text[i + 1]) &&
            !isHighSurrogate(text[i + 1]);
        if (pair)
            appendUtf8(out,
                       kSupplementaryFirst + ((c - kHighSurrogateFirst) << kSurrogateBits) +
                           (text[++i] - kLowSurrogateFirst));
        else
            appendUtf8(out, isSurrogate(c) ? kReplacementCharacter : c);
    }
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    appendUtf8(out, text);
    return out;
}

void appendUtf16(std::u16string &out, char32_t c)
{
    if (c < kSupplementaryFirst) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= kSupplementaryFirst;
    out.push_back(static_cast<char16_t>(kHighSurrogateFirst + (c >> kSurrogateBits)));
    out.push_back(static_cast<char16_t>(kLowSurrogateFirst + (c & kSurrogateMask)));
}

// Decodes strict UTF-8 (no overlong forms, no surrogates) into `out`;
// returns false, with `out` undefined, for anything else.
bool decodeUtf8(std::string_view text, std::u16string &out)
{
    out.clear();
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned lead = byte(i);
        std::size_t length = 1;
        while (length <= kLongestForm && (lead & kLeadTagMask.at(length)) != kLeadTag.at(length))
            ++length;
        if (length > kLongestForm || i + length > text.size())
            return false;
        char32_t c = lead & ~kLeadTagMask.at(length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & kContinuationTagMask) != kContinuationTag)
                return false;
            c = (c << kContinuationBits) | (byte(i + k) & kContinuationMask);
        }
        if (c < kFirstOfLength.at(length) || c > kLastCodePoint || isSurrogate(c))
            return false;
        appendUtf16(out, c);
        i += length;
    }
    return true;
}

// One row's texts, or the arguments': what every figure is computed from.
using Inputs = quorrin::ObservingTexts;

// Every figure of one row: those computed before the first failure, which
// `failed` names (kFigureCount when none did). Without an apparent field
// there is no true field, and that is no failure.
struct Figures
{
    std::array<std::optional<double>, kFigureCount> values;
    std::size_t failed = kFigureCount;
};

Figures computeFigures(const Inputs &inputs)
{
    Figures figures;
    std::size_t next = 0;
    try {
        quorrin::RunResultNumbers(inputs.aperture, inputs.magnification, inputs.decimalSeparator,
                                  [&](std::size_t index, double value) {
                                      figures.values.at(index) = value;
                                      next = index + 1;
                                  });
        quorrin::RunObservingFigures(inputs, [&](std::size_t index, double value) {
            figures.values.at(kLineCount + index) = value;
            next = kLineCount + index + 1;
        });
    } catch (const quorrin::CalculationFailure &) {
        // The failed figure is the first one not handed over, skipping the
        // true field only when it was left out (it is last).
        figures.failed = next;
    }
    return figures;
}

// The UTF-8 words around each figure, made once from calc/'s tables.
struct Words
{
    std::string prefix;
    std::string suffix;
};

std::array<Words, kFigureCount> utf8Words()
{
    std::array<Words, kFigureCount> words;
    for (std::size_t i = 0; i < kLineCount; ++i)
        words.at(i) = {toUtf8(quorrin::kResultLines.at(i).prefix),
                       toUtf8(quorrin::kResultLines.at(i).suffix)};
    for (std::size_t i = 0; i < quorrin::kObservingFigures.size(); ++i)
        words.at(kLineCount + i) = {toUtf8(quorrin::kObservingFigures.at(i).prefix),
                                    toUtf8(quorrin::kObservingFigures.at(i).suffix)};
    return words;
}

const std::array<Words, kFigureCount> &figureWords()
{
    static const std::array<Words, kFigureCount> words = utf8Words();
    return words;
}

// The number as the lines write it (ASCII: digits, sign, ".", "e").
void appendNumber(std::string &out, double value)
{
    std::array<char, quorrin::kNumberTextSize> text{};
    out.append(text.data(), quorrin::WriteNumber(value, text.data()));
}

// JSON strings escape the characters below it.
constexpr unsigned char kFirstPrintable = 0x20;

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

// Quoted only when it has to be (RFC 4180).
void appendCsvField(std::string &out, std::string_view utf8)
{
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(utf8);
        return;
    }
    out.push_back('"');
    for (const char c : utf8) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

const std::string &failureMessage()
{
    static const std::string message = toUtf8(quorrin::kFailureMessage);
    return message;
}

// One row's outcome, in both output forms. `line` is the input line number in
// batch mode, 0 for the arguments. A row that could not be read at all has
// no inputs, no figures and a `problem`.
struct Row
{
    std::size_t line = 0;
    std::string aperture;
    std::string magnification;
    std::optional<std::string> apparentField;
    Figures figures;
    std::string problem;

    [[nodiscard]] bool failed() const { return !problem.empty() || figures.failed < kFigureCount; }
};

void appendJson(std::string &out, const Row &row)
{
    out.push_back('{');
    if (row.line > 0) {
        out.append("\"line\":");
        out.append(std::to_string(row.line));
        out.push_back(',');
    }
    out.append("\"aperture\":");
    appendJsonString(out, row.aperture);
    out.append(",\"magnification\":");
    appendJsonString(out, row.magnification);
    out.append(",\"apparent_field\":");
    if (row.apparentField)
        appendJsonString(out, *row.apparentField);
    else
        out.append("null");
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        out.append(",\"");
        out.append(kFigureNames.at(i));
        out.append("\":");
        if (const std::optional<double> &value = row.figures.values.at(i))
            appendNumber(out, *value);
        else
            out.append("null");
    }
    out.append(",\"lines\":[");
    bool first = true;
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        if (const std::optional<double> &value = row.figures.values.at(i)) {
            if (!first)
                out.push_back(',');
            first = false;
            std::string line = figureWords().at(i).prefix;
            appendNumber(line, *value);
            line.append(figureWords().at(i).suffix);
            appendJsonString(out, line);
        }
    }
    out.append(R"(],"error":)");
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
    out.append("}\n");
}

void appendCsvHeader(std::string &out)
{
    out.append("line,aperture,magnification,apparent_field");
    for (const std::string_view name : kFigureNames) {
        out.push_back(',');
        out.append(name);
    }
    out.append(",error\n");
}

void appendCsv(std::string &out, const Row &row)
{
    out.append(std::to_string(row.line));
    out.push_back(',');
    appendCsvField(out, row.aperture);
    out.push_back(',');
    appendCsvField(out, row.magnification);
    out.push_back(',');
    appendCsvField(out, row.apparentField.value_or(std::string()));
    for (const std::optional<double> &value : row.figures.values) {
        out.push_back(',');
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

bool writeOut(const std::string &text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

int writeFailure()
{
    std::fprintf(stderr, "quorrin-calc: cannot write standard output: %s\n", std::strerror(errno));
    return kFailureStatus;
}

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
    explicit Batch(bool json) : m_json(json) { }

    int run()
    {
        if (!m_json)
            appendCsvHeader(m_out);
        std::vector<char> buffer(kReadBufferSize);
        std::size_t held = 0;
        while (true) {
            // What is computed is shown before the program waits for more.
            if (!flush())
                return writeFailure();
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
        if (!flush() || std::fflush(stdout) != 0)
            return writeFailure();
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
        if (m_json)
            appendJson(m_out, result);
        else
            appendCsv(m_out, result);
        if (m_out.size() >= kReadBufferSize && !flush())
            m_writeFailed = true;
    }

    bool flush()
    {
        const bool written = !m_writeFailed && writeOut(m_out);
        m_out.clear();
        return written && std::fflush(stdout) == 0;
    }

    bool m_json;
    std::string m_out;
    std::u16string m_aperture;
    std::u16string m_magnification;
    std::u16string m_apparentField;
    std::size_t m_line = 0;
    bool m_anyFailed = false;
    bool m_writeFailed = false;
    bool m_skipping = false; // inside a row too long to keep
};

void printLine(std::string_view utf8, FILE *stream)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream); // each line is shown as soon as it exists
}

void printLine(std::u16string_view text, FILE *stream)
{
    printLine(toUtf8(text), stream);
}

int failure()
{
    printLine(failureMessage(), stderr);
    return kFailureStatus;
}

// The lines as they come, then with `more` the observing figures.
int printLines(const Inputs &inputs, bool more)
{
    try {
        quorrin::RunResultLines(
            inputs.aperture, inputs.magnification, inputs.decimalSeparator,
            [](std::size_t /*index*/, const std::u16string &line) { printLine(line, stdout); });
        if (more) {
            quorrin::RunObservingFigures(inputs, [](std::size_t index, double value) {
                printLine(quorrin::FormatObservingFigure(quorrin::kObservingFigures.at(index), value),
                          stdout);
            });
        }
    } catch (const quorrin::CalculationFailure &) {
        return failure();
    }
    return 0;
}

int printJson(const Inputs &inputs)
{
    Row row;
    row.aperture = toUtf8(inputs.aperture);
    row.magnification = toUtf8(inputs.magnification);
    if (inputs.apparentField)
        row.apparentField = toUtf8(*inputs.apparentField);
    row.figures = computeFigures(inputs);
    std::string out;
    appendJson(out, row);
    if (!writeOut(out) || std::fflush(stdout) != 0)
        return writeFailure();
    return row.failed() ? failure() : 0;
}

struct Options
{
    bool more = false;
    bool json = false;
    bool batch = false;
    std::optional<QString> apparentField;
    std::vector<QString> operands;
};

// The options may stand anywhere before "--"; every other argument is an
// operand as it is given, so that "-5" is a number. Returns nothing for a
// usage error.
std::optional<Options> parseArguments(std::span<char *const> arguments)
{
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool option = !optionsEnded &&
            (argument == "--" || argument == "--more" || argument == "--json" || argument == "--batch" ||
             argument == "--field");
        if (!option) {
            options.operands.push_back(QString::fromLocal8Bit(arguments[i]));
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--more") {
            options.more = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--batch") {
            options.batch = true;
        } else { // --field
            if (i + 1 == arguments.size() || options.apparentField)
                return std::nullopt;
            options.apparentField = QString::fromLocal8Bit(arguments[++i]);
            options.more = true;
        }
    }
    // A table brings its own apparent fields.
    const std::size_t operandCount = options.batch ? 0 : 2;
    if (options.operands.size() != operandCount || (options.batch && options.apparentField))
        return std::nullopt;
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("quorrin-calc " QUORRIN_VERSION "\n", stdout);
        return 0;
    }
    const std::optional<Options> options = parseArguments({argv, static_cast<std::size_t>(argc)});
    if (!options) {
        std::fputs(kUsage, stderr);
        return kUsageStatus;
    }
    if (options->batch)
        return Batch(options->json).run();

    const QString &aperture = options->operands[0];
    const QString &magnification = options->operands[1];
    Inputs inputs{quorrin::toCalcText(aperture), quorrin::toCalcText(magnification), std::nullopt,
                  quorrin::decimalSeparatorOf(QLocale())};
    if (options->apparentField)
        inputs.apparentField = quorrin::toCalcText(*options->apparentField);
    return options->json ? printJson(inputs) : printLines(inputs, options->more);
}
