// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// ln x = k·ln 2 + ln(1/r) + ln(1 + z), where x = 2^k·m, r is a short
// reciprocal of m taken from a table (calc/ln_table.h) and z = m·r − 1 is
// exact and at most 2^-8 in magnitude.
//
// The fast phase evaluates this in double-double arithmetic with a relative
// error below 2^-66 and returns its result when that error cannot change the
// rounding: the rounding test costs two additions. The rest (about one
// argument in a thousand) goes to the accurate phase, which redoes the sum in
// fixed point with 192 fractional bits, far more than the 2^-118 that the
// hardest-to-round arguments of the logarithm are known to need.
//
// Built with -ffp-contract=off: the exact products below (Dekker's, with
// Veltkamp's splitting) rely on every operation being rounded by itself.
#include "ln.h"

#include "ln_table.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quorrin {
namespace {

// Only a typedef takes __extension__, which keeps -Wpedantic quiet about __int128.
__extension__ typedef unsigned __int128 Wide; // NOLINT(modernize-use-using)

// std::bit_cast, which the libc++ of Debian's emscripten 3.1.6 does not have yet.
template<typename To, typename From> To bitCast(const From &from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

using ln_table::Entry;
using ln_table::kEntries;

constexpr int kSignificandBits = 52;
constexpr int kExponentBias = 1023;
constexpr int kMinNormalExponent = -1022;
constexpr int kLimbBits = 64;
// z = m·r − 1 is held as an integer count of 2^-61: at most 2^53 of them,
// so it converts to a double exactly.
constexpr int kReducedBits = kSignificandBits + ln_table::kReciprocalBits;
constexpr double kReducedLimit = 0x1p-8;
static_assert(ln_table::kMaxReduced <= kReducedLimit,
              "the polynomial and the error bounds assume |z| <= 2^-8");

struct Reduced
{
    int exponent; // k
    const Entry *entry;
    std::int64_t z; // m·r − 1 in units of 2^-61
};

// x positive and finite, subnormals included.
Reduced reduce(double x)
{
    const auto bits = bitCast<std::uint64_t>(x);
    constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kSignificandBits) - 1;
    std::uint64_t significand = bits & kFractionMask;
    int exponent = static_cast<int>(bits >> kSignificandBits) - kExponentBias;
    if (exponent == -kExponentBias) { // subnormal: shift the first set bit into the place of the hidden one
        const int shift = std::countl_zero(significand) - (kLimbBits - 1 - kSignificandBits);
        significand <<= shift;
        exponent = kMinNormalExponent - shift;
    } else {
        significand |= std::uint64_t{1} << kSignificandBits;
    }
    constexpr int kIndexShift = kSignificandBits - ln_table::kIndexBits;
    const Entry &entry = kEntries[(significand >> kIndexShift) & (kEntries.size() - 1)];
    // Below 2^53 · 2^9, so the product and the difference are exact.
    const auto product = static_cast<std::int64_t>(significand * entry.reciprocal);
    return {exponent + entry.exponentShift, &entry, product - (std::int64_t{1} << kReducedBits)};
}

double special(double x)
{
    if (x == 0.0)
        return -std::numeric_limits<double>::infinity();
    if (x > 0.0)
        return x; // +inf
    return std::numeric_limits<double>::quiet_NaN();
}

// ---- Accurate phase: unsigned fixed point in four 64-bit limbs, least significant first.

using Limbs = std::array<std::uint64_t, 4>;

Limbs add(const Limbs &a, const Limbs &b)
{
    Limbs sum{};
    Wide carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        carry += Wide{a[i]} + b[i];
        sum[i] = static_cast<std::uint64_t>(carry);
        carry >>= kLimbBits;
    }
    return sum;
}

Limbs negate(const Limbs &a)
{
    Limbs complement{};
    for (std::size_t i = 0; i < a.size(); ++i)
        complement[i] = ~a[i];
    return add(complement, {1, 0, 0, 0});
}

Limbs subtract(const Limbs &a, const Limbs &b)
{
    return add(a, negate(b));
}

// a·n; the callers keep the product below 2^256.
Limbs multiply(const Limbs &a, std::uint64_t n)
{
    Limbs product{};
    Wide carry = 0;
    for (std::size_t i = 0; i < product.size(); ++i) {
        carry += Wide{a[i]} * n;
        product[i] = static_cast<std::uint64_t>(carry);
        carry >>= kLimbBits;
    }
    return product;
}

// floor(a / 2^bits) for 0 < bits < 64.
Limbs shiftRight(const Limbs &a, int bits)
{
    Limbs shifted{};
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t above = i + 1 < a.size() ? a[i + 1] : 0;
        shifted[i] = (a[i] >> bits) | (above << (kLimbBits - bits));
    }
    return shifted;
}

// floor(a / d).
Limbs divide(const Limbs &a, std::uint64_t d)
{
    Limbs quotient{};
    Wide remainder = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const Wide current = (remainder << kLimbBits) | a[i];
        quotient[i] = static_cast<std::uint64_t>(current / d);
        remainder = current % d;
    }
    return quotient;
}

bool isZero(const Limbs &a)
{
    return (a[0] | a[1] | a[2] | a[3]) == 0;
}

std::uint64_t magnitude(std::int64_t value)
{
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

struct Bounded
{
    Limbs value;
    std::uint64_t error; // at most this many units of the last place
};

constexpr int kSeriesBits = 190;

// ln(1 + z) / z = Σ (−z)^j / (j + 1), j ≥ 0, in units of 2^-190, for
// z = reduced·2^-61. Each power of |z| and each quotient is truncated, so
// every term is off by less than 2 units and the truncated tail by less than
// 2 units more.
Bounded seriesOverZ(std::int64_t reduced)
{
    const std::uint64_t n = magnitude(reduced);
    Limbs power{0, 0, std::uint64_t{1} << (kSeriesBits - 2 * kLimbBits), 0};
    Limbs sum = power;
    std::uint64_t error = 2;
    for (std::uint64_t j = 1;; ++j) {
        power = shiftRight(multiply(power, n), kReducedBits);
        if (isZero(power))
            break;
        const Limbs term = divide(power, j + 1);
        sum = (reduced > 0 && j % 2 == 1) ? subtract(sum, term) : add(sum, term);
        error += 2;
    }
    return {sum, error};
}

int topBit(const Limbs &a)
{
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != 0)
            return static_cast<int>(kLimbBits * i) + kLimbBits - 1 - std::countl_zero(a[i]);
    }
    return -1;
}

// The double nearest to a·2^scale (ties to even); a is not zero and the
// result a normal number.
double nearest(const Limbs &a, int scale)
{
    const int top = topBit(a);
    const int low = top - (kLimbBits - 1); // the 64 bits from `top` down start here
    std::uint64_t window = 0;
    bool sticky = false;
    if (low <= 0) {
        window = a[0] << -low;
    } else {
        const auto limb = static_cast<std::size_t>(low / kLimbBits);
        const int offset = low % kLimbBits;
        window = a[limb] >> offset;
        if (offset != 0 && limb + 1 < a.size())
            window |= a[limb + 1] << (kLimbBits - offset);
        sticky = offset != 0 && (a[limb] & ((std::uint64_t{1} << offset) - 1)) != 0;
        for (std::size_t i = 0; i < limb; ++i)
            sticky = sticky || a[i] != 0;
    }
    constexpr int kDropped = kLimbBits - 1 - kSignificandBits; // 11 bits below the significand
    constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDropped - 1);
    std::uint64_t significand = window >> kDropped;
    const std::uint64_t rest = window & ((std::uint64_t{1} << kDropped) - 1);
    int exponent = top + scale;
    if (rest > kHalf || (rest == kHalf && (sticky || (significand & 1) != 0))) {
        ++significand;
        if (significand >> (kSignificandBits + 1) != 0) {
            significand >>= 1;
            ++exponent;
        }
    }
    const int biased = exponent + kExponentBias;
    return bitCast<double>((static_cast<std::uint64_t>(biased) << kSignificandBits) |
                           (significand & ((std::uint64_t{1} << kSignificandBits) - 1)));
}

// Rounds ±a·2^scale, known to within a.error units, to the nearest double.
// Both ends of the interval round alike unless the logarithm came closer to
// the middle of two doubles than 2^-170 of its size, and no double argument's
// logarithm comes that close: the hardest cases known stay near 2^-118.
double roundBounded(bool negative, const Bounded &a, int scale)
{
    const Limbs error{a.error, 0, 0, 0};
    const double below = nearest(subtract(a.value, error), scale);
    const double above = nearest(add(a.value, error), scale);
    const double result = below == above ? below : nearest(a.value, scale);
    return negative ? -result : result;
}

constexpr int kFixedBits = 192;

double accurate(const Reduced &r)
{
    const std::uint64_t n = magnitude(r.z);
    const Bounded series = seriesOverZ(r.z);
    // |ln(1 + z)| in units of 2^-(61 + 190); below 2^244, and its error below 2^59 units.
    const Bounded log1p{multiply(series.value, n), series.error * n};
    constexpr int kLog1pScale = -(kReducedBits + kSeriesBits);

    if (r.exponent == 0 && r.entry->hi == 0.0) { // x next to 1: nothing else to add
        if (n == 0)
            return 0.0;
        return roundBounded(r.z < 0, log1p, kLog1pScale);
    }

    // Two's complement with 192 fractional bits; |ln x| < 2^10 leaves room.
    const std::uint64_t k = magnitude(r.exponent);
    const Limbs ln2{ln_table::kLn2Fixed[0], ln_table::kLn2Fixed[1], ln_table::kLn2Fixed[2], 0};
    Limbs total = multiply(ln2, k);
    if (r.exponent < 0)
        total = negate(total);
    const Limbs term{r.entry->magnitude[0], r.entry->magnitude[1], r.entry->magnitude[2], 0};
    total = r.entry->negative ? subtract(total, term) : add(total, term);
    const Limbs tail = shiftRight(log1p.value, -kLog1pScale - kFixedBits);
    total = r.z < 0 ? subtract(total, tail) : add(total, tail);

    const bool negative = (total[3] >> 63) != 0;
    // ln 2 and the table term are each rounded to half a unit, the shift
    // truncates by less than one, and log1p's own error is below one unit.
    const std::uint64_t error = k + 3;
    return roundBounded(negative, {negative ? negate(total) : total, error}, -kFixedBits);
}

// ---- Fast phase: double-double arithmetic.

struct DoubleDouble
{
    double hi;
    double lo;
};

// a + b exactly (Knuth), whatever their magnitudes.
DoubleDouble twoSum(double a, double b)
{
    const double sum = a + b;
    const double bPart = sum - a;
    const double aPart = sum - bPart;
    return {sum, (a - aPart) + (b - bPart)};
}

// a·b exactly (Dekker), for |a|, |b| far from overflow and underflow.
DoubleDouble twoProduct(double a, double b)
{
    constexpr double kSplitter = 0x1p27 + 1.0;
    auto split = [](double v) {
        const double scaled = kSplitter * v;
        const double hi = scaled - (scaled - v);
        return DoubleDouble{hi, v - hi};
    };
    const double product = a * b;
    const DoubleDouble as = split(a);
    const DoubleDouble bs = split(b);
    const double error = (((as.hi * bs.hi - product) + as.hi * bs.lo) + as.lo * bs.hi) + as.lo * bs.lo;
    return {product, error};
}

// Taylor coefficients of ln(1 + z) from z³ to z⁸; what follows, z⁹/9 and
// beyond, stays below 2^-67·|z| for |z| <= 2^-8.
constexpr double kC3 = 1.0 / 3;
constexpr double kC4 = -1.0 / 4;
constexpr double kC5 = 1.0 / 5;
constexpr double kC6 = -1.0 / 6;
constexpr double kC7 = 1.0 / 7;
constexpr double kC8 = -1.0 / 8;

// The fast phase's relative error stays below 2^-66: the truncated series
// (2^-67), the rounding of its z³ part in double precision (below 2^-68),
// the table's and ln 2's roundings (far below); the result may be half the
// size of ln(1 + z). Deciding with 2^-64 leaves a margin of four.
constexpr double kFastErrorBound = 0x1p-64;

} // namespace

double Ln(double x)
{
    if (!(x > 0.0) || x == std::numeric_limits<double>::infinity())
        return special(x);
    const Reduced r = reduce(x);

    constexpr double kUnit = 0x1p-61; // one unit of Reduced::z
    const double z = static_cast<double>(r.z) * kUnit; // exact

    // ln(1 + z) = z − z²/2 + z³·(1/3 − z/4 + …)
    const DoubleDouble square = twoProduct(z, z);
    // Estrin's scheme: three short chains instead of one long one.
    const double z2 = square.hi;
    const double tail = ((kC3 + kC4 * z) + z2 * (kC5 + kC6 * z)) + (z2 * z2) * (kC7 + kC8 * z);
    const double cube = square.hi * z * tail;
    const DoubleDouble log1p = twoSum(z, -0.5 * square.hi);
    const double log1pLo = log1p.lo + (cube - 0.5 * square.lo);

    // k·ln 2 + ln(1/r): k·kLn2Hi is exact for |k| < 2^11.
    const auto k = static_cast<double>(r.exponent);
    const DoubleDouble base = twoSum(k * ln_table::kLn2Hi, r.entry->hi);
    const double baseLo = base.lo + (r.entry->lo + k * ln_table::kLn2Lo);

    const DoubleDouble sum = twoSum(base.hi, log1p.hi);
    const double lo = sum.lo + (baseLo + log1pLo);
    const double margin = (sum.hi < 0.0 ? -sum.hi : sum.hi) * kFastErrorBound;
    const double below = sum.hi + (lo - margin);
    const double above = sum.hi + (lo + margin);
    if (below == above)
        return below;
    return accurate(r);
}

namespace detail {

double LnAccurate(double x)
{
    if (!(x > 0.0) || x == std::numeric_limits<double>::infinity())
        return special(x);
    return accurate(reduce(x));
}

} // namespace detail
} // namespace quorrin
