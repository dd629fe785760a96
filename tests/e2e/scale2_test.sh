#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# At QT_SCALE_FACTOR=2 on a screen that holds the table twice over, the
# pointer is held at the paddle's stops in the screen's pixels and a scripted
# player catches the ball with the paddle; then Esc records the game.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

start_x 1800x1700
export QT_SCALE_FACTOR=2
launch
python3 "$here/play_table.py" catch 90 Eva 3 || fail "the paddle did not follow the pointer at scale 2"
shot scale2
end_with Escape
cat "$work/time.txt"
[ "$(tail -n 1 "$work/Punkte.txt" | tr -d '\r' | sed 's/.* //')" == Eva ] || fail "Esc did not record Eva's game"
echo "1 passed, 0 failed"
