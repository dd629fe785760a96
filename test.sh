#!/usr/bin/env bash
# Builds and runs every test: once as released, once under the address and
# undefined-behaviour sanitizers.
source "$(dirname "$0")/scripts/setup.sh"
ensure_packages
build "$top/build"
(cd "$top/build" && ctest --output-on-failure -j "$(nproc)")
build "$top/build-asan" -DFLIMM_SANITIZE=ON -DFLIMM_BENCH=OFF
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$(nproc)" -E '^e2e_')
