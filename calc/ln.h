// SPDX-FileCopyrightText: 2026 The Quorrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The natural logarithm, correctly rounded, computed the same way on every
// machine: standard C++ only, without the C library's log, long double or
// fused multiply-adds, so that a figure has the same digits wherever it is
// shown.
#pragma once

namespace quorrin {

// The double nearest to the exact natural logarithm of x (ties to even), for
// every positive finite x, subnormals included; ln 1 is +0. Like IEEE 754's
// log: −∞ for ±0, +∞ for +∞, NaN for a negative x or a NaN.
double Ln(double x);

namespace detail {

// The same result through the accurate phase alone (fixed-point arithmetic
// with 192 fractional bits), which Ln uses for the few arguments its fast
// double-double phase cannot decide. For tests: it is far slower.
double LnAccurate(double x);

} // namespace detail
} // namespace quorrin
