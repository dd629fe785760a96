#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole game in the real program: three missed balls, the dialog's second
# showing, Abbrechen; then the files it leaves, byte for byte.
source "$(dirname "$0")/lib.sh"
start_x

# A hand-written, messy list from an older run.
printf '12.345   Hans\r\nnurEinWort\n500     \r\n7.000\t Eva Maria  \n1.000          -\r\n' > "$work/Punkte.txt"

launch
shot table
start_game "Eva"
sleep 0.8
shot game-start
lose_the_balls
sleep 0.5
shot game-over
end_with Escape
cat "$work/time.txt"

expected=$(crlf "0          Eva" "12.345          Hans" "500               -" "7.000          Eva Maria" \
    "1.000          -"; echo x)
actual=$(cat "$work/Punkte.txt"; echo x)
[ "$actual" == "$expected" ] || { od -c "$work/Punkte.txt" | head -20; fail "Punkte.txt differs"; }
[ ! -e "$work/flimmsen.ini" ] || fail "a game of 0 points wrote a best score"
echo "1 passed, 0 failed"
