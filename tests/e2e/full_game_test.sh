#!/usr/bin/env bash
# A whole game in the real program: three missed balls, the dialog's second
# showing, Abbrechen; then the files it leaves, byte for byte.
source "$(dirname "$0")/lib.sh"
start_x

# A hand-written, messy list from an older run.
printf '12.345   Hans\r\nnurEinWort\n500     \r\n7.000\t Eva Maria  \n1.000          -\r\n' > "$work/Punkte.txt"

cd "$work"
/usr/bin/time -f '%e s elapsed, %U s user, %S s system, %P CPU' -o "$work/time.txt" "$binary" &
pids+=($!)
program=$!

wait_for 20 xdotool search --onlyvisible --name '^Flimmsrund 2.5$' || fail "main window never appeared"
sleep 1.5
shot table
xdotool type --delay 30 "Eva"
xdotool key Return
sleep 0.8
shot game-start

# Keep the paddle away from the ball until the dialog comes back.
for _ in $(seq 400); do
    xdotool mousemove 160 650
    xdotool search --onlyvisible --name 'Nochmal die Kugel flimmsen' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --onlyvisible --name 'Nochmal die Kugel flimmsen' >/dev/null || fail "the dialog did not come back"
sleep 0.5
shot game-over
xdotool key Escape

wait_for 10 bash -c "! kill -0 $program 2>/dev/null" || fail "the program did not end"
wait "$program" || true
cat "$work/time.txt"

expected=$(crlf "0          Eva" "12.345          Hans" "500               -" "7.000          Eva Maria" \
    "1.000          -"; echo x)
actual=$(cat "$work/Punkte.txt"; echo x)
[ "$actual" == "$expected" ] || { od -c "$work/Punkte.txt" | head -20; fail "Punkte.txt differs"; }
[ ! -e "$work/flimmsen.ini" ] || fail "a game of 0 points wrote a best score"
echo "1 passed, 0 failed"
