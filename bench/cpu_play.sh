#!/usr/bin/env bash
# Processor use of the real program over a played game under Xvfb:
#   bench/cpu_play.sh build/flimmsrund [seconds]
# The mouse stays where each serve puts it, so the paddle keeps catching the
# ball; then the mouse moves away until the game is over. Prints the figures.
source "$(dirname "$0")/../tests/e2e/lib.sh"
play=${2:-30}
start_x
cd "$work"
/usr/bin/time -f '%e s elapsed, %U s user, %S s system, %P of one core' -o "$work/time.txt" "$binary" &
pids+=($!)
program=$!
wait_for 20 xdotool search --onlyvisible --name '^Flimmsrund 2.5$' || fail "no window"
sleep 1.5
xdotool type --delay 30 "Bench"
xdotool key Return
sleep "$play"
for _ in $(seq 600); do
    xdotool mousemove 160 650
    xdotool search --onlyvisible --name 'Nochmal die Kugel flimmsen' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool key Escape
wait "$program" || true
echo "played ${play} s, then lost the balls:"
cat "$work/time.txt"
tail -n +1 "$work/Punkte.txt"
