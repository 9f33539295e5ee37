// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One press's work against the bare conversions it cannot do without.
//
// BM_Press runs the five result lines (RunResultLines) for each pair of a
// table of typical inputs, exactly as the window does on a press: it converts
// each text once, and every line computes, formats its number and builds its
// line. BM_BareConversions does only the bare conversions the lines use,
// fast_float's from_chars of each of the two texts and {fmt}'s compiled
// format of each number the lines write (the same numbers, in the same form:
// general, 15 significant digits). Both report the time of one press; the program prints their ratio
// at the end as
//   formulas_press_ns=... formulas_bare_ns=... formulas_ratio=...
// from the medians of the repetitions (or the means with one repetition).
//
// BM_Ln and BM_CLibraryLog time the program's correctly rounded logarithm
// and the C library's log on the same arguments, for information:
//   ln_ns=... libc_log_ns=... ln_ratio=...
#include "ln.h"
#include "telescope.h"

#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>
#include <fmt/compile.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kLines = quorrin::kResultLines.size();

// Apertures and magnifications as people type them: whole millimetres and
// inches turned into millimetres, low to high powers.
struct TypedPress
{
    const char *aperture;
    const char *magnification;
};
constexpr std::array<TypedPress, 10> kTypicalPresses{{
    {"60", "35"},
    {"70", "41"},
    {"80", "50"},
    {"90", "100"},
    {"100", "41"},
    {"114", "60"},
    {"127", "90"},
    {"150", "75"},
    {"203.2", "120"},
    {"254", "150.5"},
}};

struct Press
{
    std::u16string aperture;
    std::u16string magnification;
    std::string apertureAscii;
    std::string magnificationAscii;
    std::array<double, kLines> numbers{}; // what each line writes
};

std::u16string widened(std::string_view ascii)
{
    return {ascii.begin(), ascii.end()};
}

const std::u16string &inputOf(const Press &press, quorrin::LineInput input)
{
    return input == quorrin::LineInput::Aperture ? press.aperture : press.magnification;
}

// Stops the program unless the bare format of `number` is exactly the number
// that `line` shows: the bare path must do the same conversions, only without
// the rest.
void checkBareFormat(const quorrin::ResultLine &spec, double number, const std::u16string &line)
{
    std::array<char, 32> buffer{};
    const auto written = fmt::format_to_n(buffer.data(), buffer.size() - 1, FMT_COMPILE("{:.15g}"), number);
    const std::string bare(buffer.data(), written.out);
    std::u16string expected(spec.prefix);
    expected.append(widened(bare));
    expected.append(spec.suffix);
    if (expected != line) {
        std::fprintf(stderr, "formulas: the bare format writes %s, which the line does not show\n",
                     bare.c_str());
        std::exit(1);
    }
}

// Builds the table once, each line's number from its formula, checked
// against the line that the run shows.
const std::vector<Press> &presses()
{
    static const std::vector<Press> table = [] {
        std::vector<Press> built;
        for (const TypedPress &typed : kTypicalPresses) {
            Press press;
            press.aperture = widened(typed.aperture);
            press.magnification = widened(typed.magnification);
            press.apertureAscii = typed.aperture;
            press.magnificationAscii = typed.magnification;
            const auto takeNumber = [&press](std::size_t i, const std::u16string &line) {
                const quorrin::ResultLine &spec = quorrin::kResultLines[i];
                press.numbers[i] = spec.formula(quorrin::ParseNumber(inputOf(press, spec.input)));
                checkBareFormat(spec, press.numbers[i], line);
            };
            quorrin::RunResultLines(press.aperture, press.magnification, u'.', takeNumber);
            built.push_back(press);
        }
        return built;
    }();
    return table;
}

// What a press does with a finished line, for the benchmark: keeps it.
void keepLine(std::size_t /*index*/, const std::u16string &line)
{
    benchmark::DoNotOptimize(line);
}

void BM_Press(benchmark::State &state)
{
    const std::vector<Press> &table = presses();
    for ([[maybe_unused]] auto _ : state) {
        for (const Press &press : table) {
            quorrin::RunResultLines(press.aperture, press.magnification, u'.', keepLine);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(table.size()));
}

void BM_BareConversions(benchmark::State &state)
{
    const std::vector<Press> &table = presses();
    for ([[maybe_unused]] auto _ : state) {
        for (const Press &press : table) {
            for (const std::string *text : {&press.apertureAscii, &press.magnificationAscii}) {
                double value = 0.0;
                fast_float::from_chars(text->data(), text->data() + text->size(), value);
                benchmark::DoNotOptimize(value);
            }
            for (size_t i = 0; i < kLines; ++i) {
                std::array<char, 32> buffer;
                const auto written =
                    fmt::format_to_n(buffer.data(), buffer.size(), FMT_COMPILE("{:.15g}"), press.numbers[i]);
                benchmark::DoNotOptimize(buffer.data());
                benchmark::DoNotOptimize(written.out);
                benchmark::ClobberMemory();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(table.size()));
}

// For information only, outside the ratio: the same press typed with
// full-width digits, as a Chinese input method in full-width mode gives them.
void BM_PressFullWidth(benchmark::State &state)
{
    const std::u16string aperture = u"１００";
    const std::u16string magnification = u"４１";
    for ([[maybe_unused]] auto _ : state) {
        quorrin::RunResultLines(aperture, magnification, u'.', keepLine);
    }
    state.SetItemsProcessed(state.iterations());
}

// Arguments of the logarithm: D ÷ 6 for apertures of 1 mm to 10 m, spread
// evenly on a logarithmic scale, and the same number from the whole range of
// doubles, in a fixed pseudo-random order.
const std::vector<double> &lnArguments()
{
    static const std::vector<double> arguments = [] {
        std::mt19937_64 random(41);
        std::uniform_real_distribution<double> apertureExponent(0.0, 4.0);
        std::uniform_int_distribution<int> binaryExponent(-1074, 1023);
        std::uniform_real_distribution<double> significand(1.0, 2.0);
        std::vector<double> built;
        built.reserve(1024);
        for (int i = 0; i < 512; ++i)
            built.push_back(std::pow(10.0, apertureExponent(random)) / 6.0);
        for (int i = 0; i < 512; ++i)
            built.push_back(std::ldexp(significand(random), binaryExponent(random)));
        return built;
    }();
    return arguments;
}

template<double (*Log)(double)> void timeLogarithm(benchmark::State &state)
{
    const std::vector<double> &arguments = lnArguments();
    for ([[maybe_unused]] auto _ : state) {
        for (const double x : arguments) {
            double result = Log(x);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(arguments.size()));
}

double cLibraryLog(double x)
{
    return std::log(x);
}

void BM_Ln(benchmark::State &state)
{
    timeLogarithm<&quorrin::Ln>(state);
}

void BM_CLibraryLog(benchmark::State &state)
{
    timeLogarithm<&cLibraryLog>(state);
}

BENCHMARK(BM_Press);
BENCHMARK(BM_BareConversions);
BENCHMARK(BM_PressFullWidth);
BENCHMARK(BM_Ln);
BENCHMARK(BM_CLibraryLog);

// Keeps the time of one press of each benchmark, from the median of the
// repetitions when there are several.
class PressTimes : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so that the figures can be read from a pipe.
    PressTimes() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) { }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            const double perPress =
                run.GetAdjustedCPUTime() * nanosecondsPer(run.time_unit) / pressesPerIteration(name);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_median[name] = perPress;
            else if (run.run_type == Run::RT_Iteration) {
                m_sum[name] += perPress;
                ++m_count[name];
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    [[nodiscard]] double perPressNs(const std::string &name) const
    {
        if (const auto it = m_median.find(name); it != m_median.end())
            return it->second;
        const auto count = m_count.find(name);
        return count == m_count.end() ? 0.0 : m_sum.at(name) / count->second;
    }

private:
    static double nanosecondsPer(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1.0;
        case benchmark::kMicrosecond:
            return 1e3;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kSecond:
            return 1e9;
        }
        return 1.0;
    }
    static double pressesPerIteration(const std::string &name)
    {
        if (name == "BM_Ln" || name == "BM_CLibraryLog")
            return static_cast<double>(lnArguments().size()); // per call
        return name == "BM_PressFullWidth" ? 1.0 : static_cast<double>(kTypicalPresses.size());
    }

    std::map<std::string, double> m_median;
    std::map<std::string, double> m_sum;
    std::map<std::string, int> m_count;
};

} // namespace

// A failed check or formula ends the run with its message.
int main(int argc, char **argv)
try {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    presses(); // builds and checks the table before anything is timed
    PressTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double press = reporter.perPressNs("BM_Press");
    const double bare = reporter.perPressNs("BM_BareConversions");
    if (press > 0.0 && bare > 0.0)
        std::printf("formulas_press_ns=%.1f formulas_bare_ns=%.1f formulas_ratio=%.3f\n", press, bare,
                    press / bare);
    if (const double fullWidth = reporter.perPressNs("BM_PressFullWidth"); fullWidth > 0.0)
        std::printf("formulas_full_width_press_ns=%.1f\n", fullWidth);
    const double ln = reporter.perPressNs("BM_Ln");
    const double libcLog = reporter.perPressNs("BM_CLibraryLog");
    if (ln > 0.0 && libcLog > 0.0)
        std::printf("ln_ns=%.2f libc_log_ns=%.2f ln_ratio=%.3f\n", ln, libcLog, ln / libcLog);
    return 0;
} catch (const std::exception &error) {
    std::fprintf(stderr, "formulas: %s\n", error.what());
    return 1;
}
