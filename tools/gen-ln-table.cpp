// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Writes calc/ln_table.h, the table behind quorrin::Ln (calc/ln.cpp), with
// every logarithm in it worked out by GNU MPFR:
//   quorrin-gen-ln-table > calc/ln_table.h
//   quorrin-gen-ln-table --check calc/ln_table.h   (exit status 1 if it differs)
//
// The significand m in [1, 2) of the argument is split into 256 intervals by
// its first 8 bits after the point. Interval i gets a reciprocal r = R / 1024
// close to 1/m, chosen so that |m·r − 1| is as small as it can be over the
// whole interval; the first interval takes r = 1 and the last r = 1/2, so
// that arguments next to 1 (on either side) have no table term at all. From
// the interval around √2 on, r is below 1/√2 and the table holds
// ln(1/r) − ln 2 instead, with the exponent raised by one: the table term is
// then at most about ln √2 in magnitude, and it never cancels with k·ln 2.
#include <mpfr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// mpfr_get_ui reads one whole limb.
static_assert(sizeof(unsigned long) == sizeof(std::uint64_t));

constexpr int kIndexBits = 8;
constexpr int kEntries = 1 << kIndexBits;
constexpr int kReciprocalBits = 10; // r = R / 2^10
constexpr int kFixedBits = 192; // fractional bits of the fixed-point values
constexpr int kLimbs = 3;
constexpr int kLimbBits = 64;
constexpr int kWorkingPrecision = 400; // bits, far beyond what the table keeps
constexpr int kLn2HiBits = 42; // k·hi stays exact for every |k| < 2^11

struct Mpfr
{
    Mpfr() { mpfr_init2(value, kWorkingPrecision); }
    ~Mpfr() { mpfr_clear(value); }
    Mpfr(const Mpfr &) = delete;
    Mpfr &operator=(const Mpfr &) = delete;
    mpfr_t value;
};

template<typename... Args> std::string format(const char *pattern, Args... args)
{
    std::array<char, kLimbBits> buffer{};
    std::snprintf(buffer.data(), buffer.size(), pattern, args...);
    return buffer.data();
}

std::string hexDouble(double value)
{
    return format("%a", value);
}

// value as hi + lo, each rounded to nearest.
void splitDouble(const mpfr_t value, double &hi, double &lo)
{
    Mpfr rest;
    hi = mpfr_get_d(value, MPFR_RNDN);
    mpfr_sub_d(rest.value, value, hi, MPFR_RNDN);
    lo = mpfr_get_d(rest.value, MPFR_RNDN);
}

// |value| · 2^192 rounded to the nearest integer, as three 64-bit limbs,
// least significant first; |value| < 2^63 · 2^-128 is enough room here.
std::string fixedLimbs(const mpfr_t value)
{
    Mpfr scaled;
    mpfr_abs(scaled.value, value, MPFR_RNDN);
    mpfr_mul_2si(scaled.value, scaled.value, kFixedBits, MPFR_RNDN);
    mpfr_rint(scaled.value, scaled.value, MPFR_RNDN);
    std::string text = "{";
    for (int limb = 0; limb < kLimbs; ++limb) {
        // floor(scaled / 2^(64·limb)) mod 2^64
        Mpfr part;
        mpfr_div_2si(part.value, scaled.value, static_cast<long>(kLimbBits) * limb, MPFR_RNDN);
        mpfr_rint_trunc(part.value, part.value, MPFR_RNDN);
        Mpfr high;
        mpfr_div_2si(high.value, part.value, kLimbBits, MPFR_RNDN);
        mpfr_rint_trunc(high.value, high.value, MPFR_RNDN);
        mpfr_mul_2si(high.value, high.value, kLimbBits, MPFR_RNDN);
        mpfr_sub(part.value, part.value, high.value, MPFR_RNDN);
        text += format("0x%016llx", static_cast<unsigned long long>(mpfr_get_ui(part.value, MPFR_RNDN)));
        text += limb < kLimbs - 1 ? ", " : "}";
    }
    return text;
}

// The largest |m·R/1024 − 1| over m in [low, high).
double reducedBound(double low, double high, int reciprocal)
{
    const double r = reciprocal / 1024.0;
    return std::max(std::abs(low * r - 1.0), std::abs(high * r - 1.0)); // both exact: few bits
}

// Interval i's reciprocal, chosen as described at the top.
int reciprocalFor(int i)
{
    if (i == 0)
        return 1 << kReciprocalBits;
    if (i == kEntries - 1)
        return 1 << (kReciprocalBits - 1);
    const double low = 1.0 + i / double(kEntries);
    const double high = 1.0 + (i + 1) / double(kEntries);
    const double ideal = 2.0 * (1 << kReciprocalBits) / (low + high);
    const int down = int(std::floor(ideal));
    const int up = down + 1;
    return reducedBound(low, high, down) <= reducedBound(low, high, up) ? down : up;
}

// Interval i's row of the table; raises maxReduced to its largest |m·r − 1|.
std::string entryRow(int i, const mpfr_t ln2, double &maxReduced)
{
    const int reciprocal = reciprocalFor(i);
    maxReduced = std::max(
        maxReduced, reducedBound(1.0 + i / double(kEntries), 1.0 + (i + 1) / double(kEntries), reciprocal));
    const bool shift = reciprocal * std::sqrt(2.0) < (1 << kReciprocalBits);

    Mpfr term;
    mpfr_set_ui(term.value, 1 << kReciprocalBits, MPFR_RNDN);
    mpfr_div_ui(term.value, term.value, reciprocal, MPFR_RNDN);
    mpfr_log(term.value, term.value, MPFR_RNDN);
    if (shift)
        mpfr_sub(term.value, term.value, ln2, MPFR_RNDN);
    double hi = 0.0;
    double lo = 0.0;
    splitDouble(term.value, hi, lo);
    return "    {" + std::to_string(reciprocal) + ", " + (shift ? "1" : "0") + ", " + hexDouble(hi) + ", " +
        hexDouble(lo) + ", " + (mpfr_sgn(term.value) < 0 ? "true" : "false") + ", " + fixedLimbs(term.value) +
        "},\n";
}

std::string generate()
{
    std::ostringstream out;
    out << "// SPDX-FileCopyrightText: 2026 The Quorrin developers\n"
           "// SPDX-License-Identifier: GPL-3.0-or-later\n"
           "//\n"
           "// Generated by tools/gen-ln-table.cpp with GNU MPFR; do not edit. The table\n"
           "// test (ln_table_current) fails when this file and the generator disagree.\n"
           "#pragma once\n\n"
           "// clang-format off\n"
           "#include <array>\n"
           "#include <cstdint>\n\n"
           "namespace quorrin::ln_table {\n\n"
           "struct Entry\n"
           "{\n"
           "    std::uint64_t reciprocal; // r = reciprocal / 1024, close to 1 / m\n"
           "    int exponentShift;        // 1 where the term below has ln 2 taken off\n"
           "    double hi;                // the term ln(1/r) - exponentShift·ln 2 as hi + lo\n"
           "    double lo;\n"
           "    bool negative;            // the same term in fixed point: sign and\n"
           "    std::array<std::uint64_t, 3> magnitude; // |term|·2^192, least significant limb first\n"
           "};\n\n";

    Mpfr ln2;
    mpfr_const_log2(ln2.value, MPFR_RNDN);
    Mpfr ln2Hi;
    mpfr_set_prec(ln2Hi.value, kLn2HiBits);
    mpfr_set(ln2Hi.value, ln2.value, MPFR_RNDN);
    Mpfr ln2Rest;
    mpfr_sub(ln2Rest.value, ln2.value, ln2Hi.value, MPFR_RNDN);
    out << "inline constexpr double kLn2Hi = " << hexDouble(mpfr_get_d(ln2Hi.value, MPFR_RNDN)) << ";\n"
        << "inline constexpr double kLn2Lo = " << hexDouble(mpfr_get_d(ln2Rest.value, MPFR_RNDN)) << ";\n"
        << "inline constexpr std::array<std::uint64_t, 3> kLn2Fixed" << fixedLimbs(ln2.value) << ";\n\n";

    double maxReduced = 0.0;
    std::ostringstream rows;
    for (int i = 0; i < kEntries; ++i)
        rows << entryRow(i, ln2.value, maxReduced);
    out << "// The largest |m·r − 1| over all intervals: " << hexDouble(maxReduced) << "\n"
        << "inline constexpr double kMaxReduced = " << hexDouble(maxReduced) << ";\n\n"
        << "inline constexpr int kIndexBits = " << kIndexBits << ";\n"
        << "inline constexpr int kReciprocalBits = " << kReciprocalBits << ";\n\n"
        << "inline constexpr std::array<Entry, " << kEntries << "> kEntries{{\n"
        << rows.str() << "}};\n\n"
        << "} // namespace quorrin::ln_table\n"
        << "// clang-format on\n";
    return out.str();
}

} // namespace

int main(int argc, char **argv)
{
    const std::string table = generate();
    if (argc == 3 && std::string(argv[1]) == "--check") {
        std::ifstream file(argv[2], std::ios::binary);
        std::stringstream current;
        current << file.rdbuf();
        if (current.str() == table)
            return 0;
        std::cerr << argv[2] << " differs from what tools/gen-ln-table.cpp writes; regenerate it\n";
        return 1;
    }
    if (argc != 1) {
        std::cerr << "usage: quorrin-gen-ln-table [--check FILE]\n";
        return 2;
    }
    std::cout << table;
    return 0;
}
