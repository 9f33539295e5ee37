// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text <-> number conversions for the calculator, and the one failure that
// every calculation step reports. Texts are UTF-16; nothing here depends on
// a locale: the caller passes in its locale's decimal separator.
#pragma once

#include <cmath>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace quorrin {

// The single kind of calculation failure. It deliberately carries no detail:
// the user is told the same thing whatever went wrong.
class CalculationFailure : public std::exception
{
public:
    [[nodiscard]] const char *what() const noexcept override { return "calculation failure"; }
};

// Every intermediate result of a formula goes through here: a division by
// zero, an overflow and an invalid operation all leave a non-finite value
// behind, which fails the calculation.
inline double Checked(double value)
{
    if (!std::isfinite(value))
        throw CalculationFailure{};
    return value;
}

// Reads a typed number: an optional sign, digits with an optional fraction and
// an optional exponent, blanks around it allowed. Full-width forms typed by
// Chinese input methods read as their plain forms. "." is always a decimal
// point; `decimalSeparator`, the caller's locale's own, is accepted too.
// Digit grouping, "inf", "nan" and anything left over are refused. A number
// too large for a double fails; one too small reads as zero or a subnormal.
// Throws CalculationFailure when the text is not a usable number.
double ParseNumber(std::u16string_view text, char16_t decimalSeparator = u'.');

// An input of a run: its text, read by ParseNumber the first time its value
// is asked for and never again, so that a run reads each text once, and only
// once a formula needs it. The text must outlive it.
class NumberOnDemand
{
public:
    NumberOnDemand(std::u16string_view text, char16_t decimalSeparator)
        : text_(text), decimalSeparator_(decimalSeparator)
    { }

    // Throws CalculationFailure, as ParseNumber, when the text is no number.
    double value()
    {
        if (!read_) {
            value_ = ParseNumber(text_, decimalSeparator_);
            read_ = true;
        }
        return value_;
    }

private:
    std::u16string_view text_;
    char16_t decimalSeparator_;
    // Not a std::optional: GCC 12 then warns that the value may be used
    // uninitialized where the runs are inlined.
    double value_ = 0.0;
    bool read_ = false;
};

// Writes a number in the general form with 15 significant digits ("171",
// "12.0546218740409", "1.71428571428571e+20"), with "." as the decimal point
// whatever the locale, and never "-0".
std::u16string FormatNumber(double value);

// Room for any text FormatNumber writes: the longest, such as
// "-1.23456789012345e-308", takes 22 characters.
inline constexpr std::size_t kNumberTextSize = 32;

// FormatNumber's text in ASCII, written to `out`, which has room for
// kNumberTextSize characters; returns the end. For callers that write bytes.
char *WriteNumber(double value, char *out);

// prefix + FormatNumber(value) + suffix, built in a single allocation: how
// every result line is written.
std::u16string FormatNumberBetween(std::u16string_view prefix, double value, std::u16string_view suffix);

} // namespace quorrin
