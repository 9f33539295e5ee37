#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quorrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a fuzz target for a bounded time and fails on any finding.
# Usage: run-fuzzer.sh FUZZER FUZZ_SOURCE_DIR WORK_DIR SECONDS [CORPUS DICT MAX_LEN]
# The checked-in corpus and dictionary are FUZZ_SOURCE_DIR/CORPUS and
# FUZZ_SOURCE_DIR/DICT (corpus and numbers.dict, inputs of at most 4096
# bytes, unless given). New inputs go to WORK_DIR/corpus (the checked-in
# corpus is only read), findings to WORK_DIR/findings, the whole log to
# WORK_DIR/fuzz.log.
set -eu
fuzzer=$1 source_dir=$2 work=$3 seconds=$4
corpus=${5:-corpus} dict=${6:-numbers.dict} max_len=${7:-4096}
name=$(basename "$fuzzer")

mkdir -p "$work/corpus" "$work/findings"
rm -f "$work"/findings/*
log=$work/fuzz.log

status=0
"$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$source_dir/$dict" -artifact_prefix="$work/findings/" \
    "$work/corpus" "$source_dir/$corpus" >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/findings")" ]; then
    tail -n 80 "$log"
    echo "$name: finding(s) in $work/findings:"
    ls -l "$work/findings"
    exit 1
fi
grep -E '^(Done |stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)' "$log" || true
echo "$name: no findings in ${seconds} s (log: $log)"
