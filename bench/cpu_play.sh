#!/usr/bin/env bash
# Processor use of the real program over a played game under Xvfb:
#   bench/cpu_play.sh build/flimmsrund [seconds]
# The mouse stays where each serve puts it, so the paddle keeps catching the
# ball; then the mouse moves away until the game is over. Prints the figures.
source "$(dirname "$0")/../tests/e2e/lib.sh"
play=${2:-30}
start_x
launch
start_game "Bench"
sleep "$play"
lose_the_balls
end_with Escape
echo "played ${play} s, then lost the balls:"
cat "$work/time.txt"
tail -n +1 "$work/Punkte.txt"
