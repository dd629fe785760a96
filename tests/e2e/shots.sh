#!/usr/bin/env bash
# By hand, not in CTest: plays the real program for up to SECONDS (default 240)
# and saves the first frames showing a lit bumper, the leaning balloon and the
# tunnel banner to $E2E_SHOTS (default /tmp/e2e-shots), with how long each showing
# lasted.  Usage: tests/e2e/shots.sh build/flimmsrund [SECONDS]
here=$(cd "$(dirname "$0")" && pwd)
export E2E_SHOTS=${E2E_SHOTS:-/tmp/e2e-shots}
source "$here/lib.sh"

# As in obstacles_test.sh, until lib.sh starts Xvfb with -noreset.
start_x() {
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        pids+=($!)
        export DISPLAY=":$n"
        for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    done
    fail "no X server"
}

mkdir -p "$shots"
start_x
launch
status=0
python3 "$here/play_table.py" shots "${2:-240}" Eva "$shots" || status=$?
end_with Escape
exit $status
