#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test, warnings as errors: once as released, once under
# the address (with leak checks) and undefined-behaviour sanitizers.
source "$(dirname "$0")/scripts/setup.sh"
ensure_packages
check_format
build "$top/build" -DFLIMM_WERROR=ON -DFLIMM_BENCH=ON
(cd "$top/build" && ctest --output-on-failure -j "$(nproc)")
build "$top/build-asan" -DFLIMM_WERROR=ON -DFLIMM_SANITIZE=ON
# Leaks that belong to the system's libraries are listed, each with its reason, in the suppressions.
(cd "$top/build-asan" &&
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$top/tests/leaks.supp:print_suppressions=0" \
        ctest --output-on-failure -j "$(nproc)" -E '^(e2e_|install_)')
# The Debian package, built from HEAD in a directory of its own, installed, played and purged (needs root).
bash "$top/tests/package/package_test.sh"
