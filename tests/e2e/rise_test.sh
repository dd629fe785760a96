#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The paddle catches the first ball where the serve left the mouse, the ball
# rises, and the disc's test point shows the markers in their cycle.
source "$(dirname "$0")/lib.sh"
start_x
launch
python3 "$(dirname "$0")/watch_rise.py" 10 || fail "no rise from the paddle, or the markers out of order"
shot rise
echo "1 passed, 0 failed"
