#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# By hand, not in CTest: plays the real program for up to SECONDS (default 240)
# and saves the first frames showing a lit bumper, the leaning balloon and the
# tunnel banner to $E2E_SHOTS (default /tmp/e2e-shots), with how long each showing
# lasted.  Usage: tests/e2e/shots.sh build/flimmsrund [SECONDS]
here=$(cd "$(dirname "$0")" && pwd)
export E2E_SHOTS=${E2E_SHOTS:-/tmp/e2e-shots}
source "$here/lib.sh"

mkdir -p "$shots"
start_x
launch
status=0
python3 "$here/play_table.py" shots "${2:-240}" Eva "$shots" || status=$?
end_with Escape
exit $status
