#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A player's evening survives whatever ends it: the desktop's signals, the X
# server going away, a second copy started in the same directory.
source "$(dirname "$0")/lib.sh"
start_x
old_row="1.000          Ute"
passed=0

# fresh CASE: a directory of its own holding one old row, the program started there.
fresh() {
    case=$1
    mkdir -p "$work/$case"
    cd "$work/$case"
    crlf "$old_row" >Punkte.txt
    "$binary" 2>err.txt &
    pids+=($!)
    program=$!
    await_dialog
}

# ended [STATUS]: the program ends (with this status, 0 unless told), leaving no temporary.
ended() {
    wait_for 15 bash -c "! kill -0 $program 2>/dev/null" || fail "$case: the program did not end"
    local status=0
    wait "$program" || status=$?
    [ "$status" -eq "${1:-0}" ] || fail "$case: exit status $status"
    ! ls -A | grep -q '\.tmp-' || fail "$case: a temporary file was left"
}

# list_is PATTERN...: one extended regular expression per line of Punkte.txt.
list_is() {
    local lines=()
    mapfile -t lines < <(tr -d '\r' <Punkte.txt)
    [ ${#lines[@]} -eq $# ] || { cat -A Punkte.txt; fail "$case: ${#lines[@]} rows instead of $#"; }
    local i=0
    for pattern in "$@"; do
        [[ "${lines[$i]}" =~ ^$pattern$ ]] || { cat -A Punkte.txt; fail "$case: row $((i + 1))"; }
        i=$((i + 1))
    done
    passed=$((passed + 1))
}

game_row="[0-9.]+ {10}Eva"

# A finished game is on disk at once, whatever ends the evening then.
for how in TERM HUP; do
    fresh "game over, then SIG$how"
    start_game Eva
    lose_the_balls
    wait_for 5 grep -q Eva Punkte.txt || fail "$case: the finished game is not on disk"
    list_is "$game_row" "$old_row"
    kill -"$how" "$program"
    ended
    list_is "$game_row" "$old_row"
done

fresh "game over, then the X server gone"
start_game Eva
lose_the_balls
kill -KILL "${pids[0]}"
ended 1
rm -f "/tmp/.X${DISPLAY#:}-lock" "/tmp/.X11-unix/X${DISPLAY#:}"  # what a killed server leaves behind
grep -q "^Flimmsrund: Die Verbindung zum X-Server ist abgebrochen" err.txt || { cat err.txt; fail "$case: no word on stderr"; }
list_is "$game_row" "$old_row"
start_x

# The running game is recorded as Esc would record it.
fresh "SIGTERM during a game"
start_game Eva
sleep 1
kill -TERM "$program"
ended
list_is "$old_row" "$game_row"

fresh "SIGTERM with the pause question open"
start_game Eva
sleep 0.5
xdotool key p
wait_for 10 xdotool search --onlyvisible --name '^Bestätigung$' || fail "$case: no question"
kill -TERM "$program"
kill -TERM "$program"  # a second one changes nothing
ended
list_is "$old_row" "$game_row"

# One game per directory: a second copy says so, touches neither file and ends.
fresh "a second copy"
printf '[Einstellungen]\nHoechstePunktzahl=500 Ute\n' >flimmsen.ini
cp -p Punkte.txt flimmsen.ini "$work/"
first=$program
"$binary" 2>err2.txt &
pids+=($!)
program=$!
wait_for 10 xdotool search --onlyvisible --name '^Flimmsrund$' || fail "$case: no box"
box=$(xdotool search --onlyvisible --name '^Flimmsrund$' | head -1)
shot second-copy
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + WIDTH - 52)) $((Y + HEIGHT - 24)) click 1  # its OK button
ended 1
cmp Punkte.txt "$work/Punkte.txt" && cmp flimmsen.ini "$work/flimmsen.ini" || fail "$case: a file was touched"
kill -0 "$first" || fail "$case: the first copy ended"
passed=$((passed + 1))

case="a start after the first was killed"
kill -KILL "$first"
wait "$first" || true
"$binary" 2>err3.txt &
pids+=($!)
program=$!
await_dialog
end_with Escape
cmp flimmsen.ini "$work/flimmsen.ini" || fail "$case: the record changed"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
