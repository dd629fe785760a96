# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the end-to-end tests: a private X server and the real program.
set -euo pipefail

binary=$(readlink -f "$1")
work=$(mktemp -d)
shots=${E2E_SHOTS:-}
pids=()

cleanup() {
    # The games go first, and for good, also one started through a wrapper
    # such as time: a game whose X server goes away still saves into $work.
    for pid in "${pids[@]}"; do
        pkill -KILL -P "$pid" 2>/dev/null || true
        [ "$(ps -o comm= -p "$pid" 2>/dev/null)" == Xvfb ] || kill -KILL "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_x [WIDTHxHEIGHT]: 1280x1024 unless told.
start_x() {
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] && continue
        # -noreset: otherwise the server resets when the probe below
        # disconnects, and a client connecting in that moment fails.
        Xvfb ":$n" -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
        pids+=($!)
        export DISPLAY=":$n"
        for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    done
    fail "no X server"
}

# wait_for SECONDS COMMAND...: until the command succeeds.
wait_for() {
    local limit=$1
    shift
    for _ in $(seq $((limit * 10))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}

# Starts the program in the work directory, timed, and waits for its first dialog.
launch() {
    cd "$work"
    /usr/bin/time -f '%e s elapsed, %U s user, %S s system, %P of one core' -o "$work/time.txt" "$binary" &
    pids+=($!)
    program=$!
    await_dialog
}

# Waits for the table and, half a second after it, the dialog.
await_dialog() {
    wait_for 20 xdotool search --onlyvisible --name '^Flimmsrund 2.5$' || fail "main window never appeared"
    wait_for 20 bash -c '[ "$(xdotool search --onlyvisible --classname flimmsrund | wc -l)" -ge 2 ]' ||
        fail "the dialog never appeared"
    sleep 0.5
}

# Types a name into the dialog and starts the game.
start_game() {
    xdotool type --delay 30 "$1"
    xdotool key Return
}

# Keeps the paddle away from the ball until the dialog comes back.
lose_the_balls() {
    local gone=no
    for _ in $(seq 600); do
        xdotool mousemove 160 650
        xdotool search --onlyvisible --name 'Nochmal die Kugel flimmsen' >/dev/null 2>&1 && { gone=yes; break; }
        sleep 0.1
    done
    [ $gone == yes ] || fail "the dialog did not come back"
}

# Presses a key and waits for the program to end.
end_with() {
    xdotool key "$1"
    wait_for 10 bash -c "! kill -0 $program 2>/dev/null" || fail "the program did not end"
    wait "$program" || true
}

shot() {
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    import -window root "$shots/$1.png"
}

# The expected text with CR LF line ends.
crlf() { printf '%s\r\n' "$@"; }
