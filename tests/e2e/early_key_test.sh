#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Esc while the first serve still waits for the dialog: no game has started,
# so none is listed, and the list that was there is kept.
source "$(dirname "$0")/lib.sh"
start_x

crlf "12.345          Hans" "500          Eva" > "$work/Punkte.txt"
cd "$work"
"$binary" &
pids+=($!)
program=$!
wait_for 20 xdotool search --onlyvisible --name '^Flimmsrund 2.5$' || fail "main window never appeared"
xdotool key Escape
wait_for 10 bash -c "! kill -0 $program 2>/dev/null" || fail "Escape did not end the program"
expected=$(crlf "12.345          Hans" "500          Eva"; echo x)
actual=$(cat "$work/Punkte.txt"; echo x)
[ "$actual" == "$expected" ] || { od -c "$work/Punkte.txt" | head; fail "Punkte.txt lost its rows"; }
echo "1 passed, 0 failed"
