#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The pause question answered with the mouse. Its buttons lie right of the
# paddle's stop, where the paddle's timer would pull the pointer back.
source "$(dirname "$0")/lib.sh"
start_x
launch
start_game Eva
sleep 1

# Clicks this far left of the question's right edge, on its row of buttons.
click_in_question() {
    wait_for 10 xdotool search --onlyvisible --name '^Bestätigung$' || fail "no question"
    local box
    box=$(xdotool search --onlyvisible --name '^Bestätigung$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$box")"
    xdotool mousemove $((X + WIDTH - $1)) $((Y + HEIGHT - 24))
    sleep 0.3
    xdotool click 1
}

xdotool key p
click_in_question 138 # Ja
wait_for 5 bash -c '! xdotool search --onlyvisible --name "^Bestätigung$"' || fail "Ja did not close the question"
kill -0 "$program" 2>/dev/null || fail "the game ended on Ja"

xdotool key p
click_in_question 52 # Nein
wait_for 10 bash -c "! kill -0 $program 2>/dev/null" || fail "Nein did not end the game"
wait "$program" || true
grep -q "Eva" "$work/Punkte.txt" || fail "the game was not recorded"
echo "2 passed, 0 failed"
