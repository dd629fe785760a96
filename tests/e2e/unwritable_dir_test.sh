#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started in a directory the player may not write: the game is played, Esc
# shows why the list could not be saved, and the program still ends, with
# the list as it was. Root may write anywhere, so as root the program runs
# as the user nobody.
source "$(dirname "$0")/lib.sh"
start_x

dir="$work/readonly"
mkdir "$dir"
crlf "12.345          Hans" > "$dir/Punkte.txt"
chmod 0555 "$dir"
chmod 0755 "$work"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
    as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
    player_home=$(mktemp -d)
    chown nobody "$player_home"
    export HOME=$player_home
fi

cd "$dir"
"${as_player[@]}" env DISPLAY="$DISPLAY" HOME="$HOME" "$binary" 2>/dev/null &
pids+=($!)
program=$!
await_dialog
start_game "Eva"
sleep 1
xdotool key Escape
wait_for 10 xdotool search --onlyvisible --name '^Fehler$' || fail "no error box for the list that cannot be saved"
shot unwritable-dir
kill -0 "$program" 2>/dev/null || fail "the program died behind the error box"
xdotool key Return
wait_for 10 bash -c "! kill -0 $program 2>/dev/null" || fail "the program did not end after the error box"
wait "$program" || fail "the program ended with status $?"
[ "$(cat "$dir/Punkte.txt")" == "$(crlf "12.345          Hans")" ] || fail "the list changed"
[ -z "$(find "$dir" -name '.Punkte.txt.tmp-*')" ] || fail "a temporary file was left"
echo "1 passed, 0 failed"
