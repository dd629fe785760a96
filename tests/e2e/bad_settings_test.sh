#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A best score that is no number: the real program shows the error once it
# stands, over the table, and goes on to its dialog; nothing crashes, and
# the settings file is left as it was.
source "$(dirname "$0")/lib.sh"
start_x

printf '[Einstellungen]\r\nHoechstePunktzahl=abc           Zoe\r\n' > "$work/flimmsen.ini"
cp "$work/flimmsen.ini" "$work/flimmsen.before"

launch
wait_for 10 xdotool search --onlyvisible --name '^Fehler$' || fail "no error box for the broken best score"
shot bad-settings
sleep 2  # the game's timers run behind the box
kill -0 "$program" 2>/dev/null || fail "the program died behind the error box"
xdotool key Return
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Fehler\$'" || fail "the error box stayed"
sleep 1
kill -0 "$program" 2>/dev/null || fail "the program died after the error box"
[ "$(xdotool search --onlyvisible --classname flimmsrund | wc -l)" -ge 2 ] || fail "no dialog after the error box"
xdotool key Escape
wait_for 10 bash -c "! kill -0 $program 2>/dev/null" || fail "Escape in the dialog did not end the program"
cmp -s "$work/flimmsen.ini" "$work/flimmsen.before" || fail "the settings file changed"
echo "1 passed, 0 failed"
