#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A scripted player plays the real program until the score holds points only
# the obstacles give, watching the warning sign follow the mirror; then Esc
# must record that score as the last line of Punkte.txt.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

start_x
launch
python3 "$here/play_table.py" play 60 Eva || fail "the play above found a problem"
shot obstacles
end_with Escape
cat "$work/time.txt"

list="$work/Punkte.txt"
[ -s "$list" ] || fail "Esc left no Punkte.txt"
line=$(tail -n 1 "$list")
if ! [[ $line =~ ^([0-9]{1,3}(\.[0-9]{3})*)\ {10}Eva$'\r'$ ]] || [ "$(tail -c 2 "$list" | od -An -tx1)" != " 0d 0a" ]; then
    tail -n 2 "$list" | od -c
    fail "the last line of Punkte.txt is not the score, ten spaces and Eva, ending in CR LF"
fi
score=${BASH_REMATCH[1]//./}
echo "recorded score $score"
((score % 10000 != 0)) || fail "recorded score $score holds no obstacle points"
echo "1 passed, 0 failed"
