#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed game with the source and build trees out of reach, started
# through its desktop entry from an empty directory, as a desktop starts it: it
# runs in the player's data directory, draws its own pictures, not the
# placeholders, and finds the help and keeps its files there; the link strip
# and Hilfe open the installed about page and that help.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
top=$(cd "$here/../.." && pwd)
build=$(dirname "$binary")

prefix="$work/installed game"  # a space, as in many a home directory
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
data="$work/data home/flimmsrund"
mkdir "$work/start" "$work/bin"
entry=("$prefix"/share/applications/*.desktop)
[ ${#entry[@]} -eq 1 ] && [ -f "${entry[0]}" ] || fail "not one desktop entry installed: ${entry[*]}"

# The opener the game calls through Qt notes what it was asked to open.
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> %q\n' "$work/opened" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

# Empty, read-only file systems over the trees, in a mount namespace the game
# inherits; as a user, in a user namespace that owns it.
hidden=("$top")
[[ $build/ == "$top"/* ]] || hidden+=("$build")
if [ "$(id -u)" -eq 0 ]; then private=(unshare --mount); else private=(unshare --map-root-user --mount); fi
"${private[@]}" true || fail "cannot make a mount namespace (${private[*]}) to hide the source tree"
{
    echo 'set -euo pipefail'
    printf 'for dir in %s; do mount -t tmpfs -o ro hidden "$dir"; done\n' "$(printf '%q ' "${hidden[@]}")"
    printf '[ -z "$(ls -A %q)" ] || { echo "the source tree is still there" >&2; exit 1; }\n' "$top"
    printf 'cd %q\n' "$work/start"
    printf 'export XDG_DATA_HOME=%q PATH=%q\n' "$work/data home" "$work/bin:$PATH"
    printf 'exec gio launch %q\n' "${entry[0]}"
} > "$work/inside.sh"

start_x
"${private[@]}" bash "$work/inside.sh" || fail "the desktop entry did not launch"
wait_for 20 xdotool search --onlyvisible --name '^Flimmsrund 2.5$' || fail "main window never appeared"
wait_for 20 bash -c '[ "$(xdotool search --onlyvisible --classname flimmsrund | wc -l)" -ge 2 ]' ||
    fail "the dialog never appeared"
sleep 0.5
table=$(xdotool search --onlyvisible --name '^Flimmsrund 2.5$' | head -1)
program=$(xdotool getwindowpid "$table")
pids+=("$program")
[ "$(readlink "/proc/$program/cwd")" == "$data" ] || fail "the game runs in $(readlink "/proc/$program/cwd"), not in $data"
eval "$(xdotool getwindowgeometry --shell "$table")"
shot installed
# The placeholder draws every picture white with a magenta frame and diagonal.
read -r magenta white < <(python3 - "$X" "$Y" "$WIDTH" "$HEIGHT" <<PY
import sys
sys.path.insert(0, "$here")
import xscreen
left, top, width, height = map(int, sys.argv[1:])
data, stride = xscreen.grab(left, top, width, height)
pixels = [data[y * stride + x * 4:y * stride + x * 4 + 3] for y in range(height) for x in range(width)]
print(pixels.count(b"\xff\x00\xff"), round(1000 * pixels.count(b"\xff\xff\xff") / len(pixels)))
PY
)
echo "table ${WIDTH}x$HEIGHT: $magenta magenta pixels, $white per mille white"
[ "$magenta" -lt 50 ] && [ "$white" -lt 100 ] || fail "the table shows placeholders, not the pictures"

cmp -s "$prefix/share/flimmsrund/Flimmsrund-Hilfe.pdf" "$data/Flimmsrund-Hilfe.pdf" ||
    fail "the help is not in the data directory"

# Our visible window beside the table: the dialog.
dialog=$(xdotool search --onlyvisible --classname flimmsrund | grep -vx "$table" | head -1)
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + 196)) $((Y + 496)) click 1  # the link strip
wait_for 10 grep -q about "$work/opened" || fail "the link strip opened nothing"
xdotool mousemove $((X + 197)) $((Y + 450)) click 1  # Hilfe
wait_for 10 grep -q Hilfe "$work/opened" || fail "Hilfe opened nothing"
start_game Eva
sleep 1
xdotool key Escape
wait_for 10 bash -c "! kill -0 $program 2>/dev/null" || fail "the program did not end"

# What was opened, as file names.
opened=$(python3 -c 'import sys, urllib.parse
for line in open(sys.argv[1]): print(urllib.parse.unquote(urllib.parse.urlparse(line.strip()).path))' "$work/opened")
expected=$(printf '%s\n' "$prefix/share/flimmsrund/about.html" "$data/Flimmsrund-Hilfe.pdf")
[ "$opened" == "$expected" ] || fail "opened:"$'\n'"$opened"$'\n'"expected:"$'\n'"$expected"

[ "$(cat "$data/Punkte.txt"; echo x)" == "$(crlf "0          Eva"; echo x)" ] || fail "the game's list is not in the data directory"
[ -z "$(ls -A "$work/start")" ] || fail "the game wrote into the directory it was started from: $(ls -A "$work/start")"
echo "1 passed, 0 failed"
