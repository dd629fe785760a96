#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/fuzz.sh [RUNS]
# Runs each fuzz target of the file layer for RUNS inputs (default 10 million),
# one after the other, with leak checks. The corpus grows in build/fuzz-long/
# corpus and is reused by the next run; inputs that break a property land in
# build/fuzz-long/crashes. Prints the executions and crashes of every target.
source "$(dirname "$0")/../scripts/setup.sh"
runs=${1:-10000000}
ensure_packages
dir="$top/build/fuzz-long"
cmake -S "$top/fuzz/targets" -B "$dir" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" >/dev/null
failed=0
summary=()
for name in settings score_list decode; do
    log="$dir/$name.log"
    start=$SECONDS
    if LEAKS=1 bash "$top/fuzz/run.sh" "$dir/fuzz_$name" "$name" "$runs" "$dir" >"$log"; then
        result=ok
    else
        result=FAILED
        failed=1
    fi
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    crashes=$(find "$dir/crashes" -name "$name-*" | wc -l)
    summary+=("$name: ${executed:-?} inputs in $((SECONDS - start)) s, $crashes crash files, $result")
done
printf '%s\n' "${summary[@]}"
exit "$failed"
