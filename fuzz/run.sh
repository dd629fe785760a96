#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run.sh BINARY NAME RUNS [WORKDIR]
# Runs one fuzz target for RUNS inputs from its seeds, with a fixed seed so a
# short run is the same every time. The inputs it finds go to WORKDIR/corpus/
# NAME, kept for the next run, or without WORKDIR to a fresh directory that is
# removed afterwards. An input that breaks a property is kept in
# WORKDIR/crashes (or beside BINARY) and fails the run. LEAKS=1 also checks
# for leaks.
set -euo pipefail
binary=$1 name=$2 runs=$3 work=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "$work" ]; then
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
    crashes=$(dirname "$binary")/crashes
else
    corpus=$work/corpus/$name
    crashes=$work/crashes
fi
mkdir -p "$corpus" "$crashes"
set +e
"$binary" -seed=1 -runs="$runs" -dict="$here/files.dict" -detect_leaks="${LEAKS:-0}" -print_final_stats=1 \
    -artifact_prefix="$crashes/$name-" "$corpus" "$here/seeds/$name" 2>&1 |
    grep -v -E '^#[0-9]+\s+(NEW|REDUCE|pulse)|^INFO: |^\s+NEW_FUNC|^"'
status=${PIPESTATUS[0]}
exit "$status"
