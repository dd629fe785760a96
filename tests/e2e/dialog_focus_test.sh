#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# After a side trip out of the dialog, clicked with the mouse as a player
# does, a typed name and Enter start the game: "Liste löschen" answered
# Nein, and Hilfe with no help file.
source "$(dirname "$0")/lib.sh"
start_x

# The window's place, as X, Y, WIDTH and HEIGHT.
place() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

# Our visible windows other than the table and the dialog: the box.
box_window() {
    local id
    for id in $(xdotool search --onlyvisible --classname flimmsrund); do
        [ "$(xdotool getwindowname "$id")" == "Flimmsrund 2.5" ] || [ "$id" == "$dialog" ] || echo "$id"
    done
}

# Launches the program and notes its dialog, the one window beside the table.
launch_dialog() {
    launch
    dialog=
    dialog=$(box_window)
    [ -n "$dialog" ] || fail "no dialog"
}

# click_in_dialog X Y: a point in the dialog's own coordinates.
click_in_dialog() {
    place "$dialog"
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}

# box_is open|gone: waits up to 10 s for it.
box_is() {
    for _ in $(seq 100); do
        local box
        box=$(box_window)
        if [ "$1" == open ]; then [ -n "$box" ] && return 0; else [ -z "$box" ] && return 0; fi
        sleep 0.1
    done
    fail "the box never was $1"
}

# click_box_button: the last button at the bottom right of the box.
click_box_button() {
    box_is open
    place "$(box_window)"
    xdotool mousemove $((X + WIDTH - 51)) $((Y + HEIGHT - 23)) click 1
    box_is gone
}

# Types the name and Enter; the game starts when the dialog closes.
start_game_after() {
    start_game "$2"
    wait_for 5 bash -c '[ "$(xdotool search --onlyvisible --classname flimmsrund | wc -l)" -eq 1 ]' ||
        fail "after $1, the typed name and Enter started no game"
    end_with Escape
}

printf '100          Anna\r\n' > "$work/Punkte.txt"

launch_dialog
click_in_dialog 52 450  # Liste löschen
click_box_button  # Nein
start_game_after "Liste löschen and Nein" Eva

launch_dialog
click_in_dialog 197 450  # Hilfe
click_box_button  # OK
start_game_after "Hilfe without its file" Udo

expected=$(crlf "100          Anna" "0          Eva" "0          Udo"; echo x)
actual=$(cat "$work/Punkte.txt"; echo x)
[ "$actual" == "$expected" ] || { od -c "$work/Punkte.txt" | head -20; fail "Punkte.txt differs"; }
echo "1 passed, 0 failed"
