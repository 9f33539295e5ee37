#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The anchor of the batch benchmark: the table that `quorrin-calc --batch`
computes, computed with numpy instead. Reads rows of APERTURE MAGNIFICATION
FIELD (blank-separated numbers) from standard input and writes the nine
figures of each row as CSV with "%.15g", vectorised: loadtxt, whole-column
arithmetic in the program's order of operations, savetxt."""

import sys

import numpy as np

ARCSECONDS_PER_RADIAN = 206265.0
DARK_ADAPTED_PUPIL = 7.0


def figures(table):
    d, m, a = table[:, 0], table[:, 1], table[:, 2]
    ln10 = np.log(10.0)
    return np.column_stack((
        np.floor(d * (240.0 / 140.0)),
        np.floor(d / 6.0),
        (np.log(d / 6.0) * 5.0) / ln10 + 6.5 + (np.log(0.6) * 2.5) / ln10,
        140.0 / d,
        np.floor(ARCSECONDS_PER_RADIAN / (m * 50.0)),
        d / m,
        m / d,
        (d / DARK_ADAPTED_PUPIL) ** 2,
        a / m,
    ))


def main():
    table = np.loadtxt(sys.stdin, ndmin=2)
    np.savetxt(sys.stdout, figures(table), fmt="%.15g", delimiter=",")


if __name__ == "__main__":
    main()
