#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The batch benchmark: a table of a million rows through `quorrin-calc
# --batch` against the same table computed with numpy
# (bench/numpy_figures.py), alternating, and quorrin-calc's peak memory for
# 10^6 and 10^7 rows. Prints its rows in bench/run's table format on
# standard output, its progress on standard error.
#
# Run by bench/run, or alone: bench/run batch
# Settings (environment):
#   QUORRIN_BENCH_BATCH_RUNS   timed runs of each (5)
#   QUORRIN_BENCH_BATCH_ROWS   rows of the timed table (1000000)
#   QUORRIN_BENCH_BUILD_DIR    build folder (build/bench), bench/run's
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${QUORRIN_BENCH_BATCH_RUNS:-5}
rows=${QUORRIN_BENCH_BATCH_ROWS:-1000000}
build=${QUORRIN_BENCH_BUILD_DIR:-build/bench}
numpy=(/usr/bin/python3 bench/numpy_figures.py)

calc=$build/app/quorrin-calc # built by bench/run

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ROWS rows of typical telescopes: aperture, magnification, apparent field,
# the same every run.
table() {
    awk -v rows="$1" 'BEGIN {
        srand(1)
        for (i = 0; i < rows; i++)
            printf "%.5g %.4g %.3g\n", 50 + rand() * 450, 10 + rand() * 300, 40 + rand() * 60
    }'
}

# measure NAME INPUT COMMAND...: wall-clock seconds and peak memory (KiB) of
# one run, its output thrown away, appended to $work/NAME.seconds and .kib.
measure() {
    local name=$1 input=$2
    shift 2
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" <"$input" >/dev/null
    read -r seconds kib <"$work/time"
    echo "$seconds" >>"$work/$name.seconds"
    echo "$kib" >>"$work/$name.kib"
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
m() { median <"$work/$1"; }
mib() { awk -v k="$(m "$1")" 'BEGIN { print k / 1024 }'; }

echo "Batch: $rows rows through quorrin-calc --batch and through numpy, $runs runs of each, alternating" >&2
table "$rows" >"$work/table.txt"
# The two tables agree in size and in their first figures before anything is timed.
"$calc" --batch <"$work/table.txt" | tail -n +2 | cut -d, -f5-13 >"$work/calc.csv"
"${numpy[@]}" <"$work/table.txt" >"$work/numpy.csv"
[[ $(wc -l <"$work/calc.csv") == "$rows" && $(wc -l <"$work/numpy.csv") == "$rows" ]] ||
    { echo "bench/batch.sh: the tables differ in length" >&2; exit 1; }
cmp -s <(head -100 "$work/calc.csv" | cut -d, -f1,2,4,5,6,7,8,9) \
    <(head -100 "$work/numpy.csv" | cut -d, -f1,2,4,5,6,7,8,9) ||
    { echo "bench/batch.sh: quorrin-calc and numpy compute different figures" >&2; exit 1; }
for ((i = 1; i <= runs; i++)); do
    measure calc "$work/table.txt" "$calc" --batch
    measure numpy "$work/table.txt" "${numpy[@]}"
done

echo "Batch: peak memory for 10^6 and 10^7 rows" >&2
rm "$work/calc.csv" "$work/numpy.csv"
table 1000000 >"$work/table6.txt"
table 10000000 >"$work/table7.txt"
measure memory6 "$work/table6.txt" "$calc" --batch
measure memory7 "$work/table7.txt" "$calc" --batch

row() {
    awk -v figure="$1" -v a="$2" -v b="$3" -v max_ratio="$4" -v target="$5" 'BEGIN {
        ratio = a / b
        met = max_ratio == "" ? "-" : ratio <= max_ratio ? "yes" : "no"
        printf "%-38s %12.4g %12.4g %7.3f  %-24s %s\n", figure, a, b, ratio, target, met
    }'
}
row "batch, $rows rows (s; anchor: numpy)" "$(m calc.seconds)" "$(m numpy.seconds)" 0.5 "<= 0.5x (2x faster)"
row "  peak memory (MiB; anchor: numpy)" "$(mib calc.kib)" "$(mib numpy.kib)" "" "(for reading)"
row "batch peak memory (MiB), 10^7 / 10^6" "$(mib memory7.kib)" "$(mib memory6.kib)" 1.1 "<= 1.1x (flat)"
echo "batch: program = quorrin-calc --batch, anchor = bench/numpy_figures.py (numpy $(/usr/bin/python3 -c \
'import numpy; print(numpy.__version__)')); times $(sort -g "$work/calc.seconds" | paste -sd' ') s /" \
    "$(sort -g "$work/numpy.seconds" | paste -sd' ') s"
