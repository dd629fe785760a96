#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A run ends once, whatever the player or the desktop does while it ends:
# Esc held through the wait before the next ball, Abbrechen while the
# starting serve waits, Esc after the desktop's SIGTERM, the window
# manager's close; and a seeded storm of keys, moves and clicks anywhere.
# The list must hold each game once, byte for byte.
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
start_x
old_row="1.000          Ute"
passed=0

# Whatever the game opens (help, web page) is noted instead of started.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >> "%s/opened.txt"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH" BROWSER="$work/bin/xdg-open"

# fresh CASE: a directory of its own with one old row, the program started there.
fresh() {
    case=$1
    mkdir -p "$work/$case"
    cd "$work/$case"
    crlf "$old_row" > Punkte.txt
    "$binary" 2> err.txt &
    pids+=($!)
    program=$!
    await_dialog
    table=$(xdotool search --onlyvisible --name '^Flimmsrund 2.5$' | head -1)
}

# ended: the program ends with status 0 (Esc holds the key down meanwhile).
ended() {
    wait_for 15 bash -c "! kill -0 $program 2>/dev/null" || fail "$case: the program did not end"
    local status=0
    wait "$program" || status=$?
    [ "$status" -eq 0 ] || { cat err.txt; fail "$case: exit status $status"; }
}

# list_is ROW...: Punkte.txt byte for byte, each row with CR LF.
list_is() {
    local expected actual
    expected=$(crlf "$@"; echo x)
    actual=$(cat Punkte.txt; echo x)
    [ "$actual" == "$expected" ] || { cat -A Punkte.txt; fail "$case: the list differs"; }
    passed=$((passed + 1))
}

# The score of the game on the table as the list will show it: read off
# the file once the program has ended, and checked for its form there.
game_row() {
    local row
    row=$(sed -n 2p Punkte.txt | tr -d '\r')
    [[ "$row" =~ ^[0-9]{1,3}(\.[0-9]{3})*\ {10}Eva$ ]] || { cat -A Punkte.txt; fail "$case: no game row"; }
    echo "$row"
}

# Esc pressed over and over for a while (what key repeat sends), then released.
hold_escape() {
    xdotool keydown Escape
    for _ in $(seq "$1"); do
        xdotool key Escape 2> /dev/null || true
        sleep 0.03
    done
    xdotool keyup Escape 2> /dev/null || true
}

# The first ball lost with the paddle at rest far left; the next one waits for its serve.
into_the_wait() {
    start_game Eva
    for _ in $(seq 30); do
        xdotool mousemove 160 650
        sleep 0.1
    done
}

fresh "Esc held through the wait"
into_the_wait
hold_escape 60
ended
list_is "$old_row" "$(game_row)"

fresh "Abbrechen while the starting serve waits, then Esc"
for id in $(xdotool search --onlyvisible --classname flimmsrund); do
    [ "$id" == "$table" ] || eval "$(xdotool getwindowgeometry --shell "$id")"
done
xdotool type --delay 30 Eva
xdotool key Return mousemove $((X + 340)) $((Y + 450)) click 1
hold_escape 30
ended
list_is "$old_row"

fresh "SIGTERM during the wait, then Esc"
into_the_wait
kill -TERM "$program"
hold_escape 30
ended
list_is "$old_row" "$(game_row)"

fresh "the window manager closes the table"
start_game Eva
sleep 1
python3 "$here/wm_close.py" "$table"
hold_escape 10
ended
list_is "$old_row" "$(game_row)"
[ ! -s "$work/opened.txt" ] || fail "something was opened: $(cat "$work/opened.txt")"

# A seeded storm: keys (P, Return, letters, Tab, space), moves and clicks
# anywhere on the screen, boxes and the dialog included; then Esc until the
# program has ended. Nothing may crash, and it must end.
seed=${STORM_SEED:-$RANDOM}
fresh "a storm of input, seed $seed"
python3 - "$seed" << 'STORM'
import random, subprocess, sys, time
rng = random.Random(int(sys.argv[1]))
keys = ["p", "Return", "Tab", "space", "a", "e", "BackSpace", "Escape"]
end = time.monotonic() + 20
while time.monotonic() < end:
    r = rng.random()
    if r < 0.45:
        cmd = ["mousemove", str(rng.randrange(1280)), str(rng.randrange(1024))]
    elif r < 0.75:
        cmd = ["click", rng.choice(["1", "1", "1", "3", "--repeat", "2"])]
        if cmd[1] == "--repeat":
            cmd = ["click", "--repeat", "2", "1"]
    else:
        key = rng.choice(keys)
        # Esc ends the run; keep it rare, so that the storm goes on.
        if key == "Escape" and rng.random() < 0.9:
            key = "p"
        cmd = ["key", key]
    subprocess.run(["xdotool"] + cmd, stderr=subprocess.DEVNULL)
    time.sleep(rng.uniform(0, 0.08))
STORM
for _ in $(seq 40); do
    kill -0 "$program" 2> /dev/null || break
    xdotool key Escape 2> /dev/null || true
    sleep 0.25
done
ended
# Whatever was typed and played, each row has the list's form, and the old one is there at most once.
rows=$(tr -d '\r' < Punkte.txt | wc -l)
! tr -d '\r' < Punkte.txt | grep -Ev '^[0-9]{1,3}(\.[0-9]{3})* {10}' || fail "$case: a row out of form"
[ "$(grep -c "^$old_row" Punkte.txt || true)" -le 1 ] || fail "$case: the old row twice"
passed=$((passed + 1))
echo "storm (seed $seed): $rows rows, opened: $(wc -l < "$work/opened.txt" 2> /dev/null || echo 0)"

echo "$passed passed, 0 failed"
