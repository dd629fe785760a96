#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktops players start the game from: with no X server it says so in
# one German line and fails at once; on a Wayland session it goes to the X
# server (XWayland) and never tries Wayland itself.
source "$(dirname "$0")/lib.sh"
cd "$work"

needs="Flimmsrund braucht einen X-Server (X11 oder XWayland);"
unset QT_QPA_PLATFORM XDG_SESSION_TYPE WAYLAND_DISPLAY DISPLAY
# what | environment | the line on stderr
cases=(
    "no desktop at all||$needs keiner ist erreichbar, DISPLAY ist nicht gesetzt."
    "Wayland without XWayland|WAYLAND_DISPLAY=wayland-9 XDG_SESSION_TYPE=wayland|$needs keiner ist erreichbar, DISPLAY ist nicht gesetzt."
    "X chosen, its server gone|QT_QPA_PLATFORM=xcb DISPLAY=:999|$needs unter DISPLAY=:999 ist keiner erreichbar."
)
for c in "${cases[@]}"; do
    IFS='|' read -r what environment line <<<"$c"
    status=0
    # shellcheck disable=SC2086  # the environment splits into its assignments
    env $environment timeout 10 "$binary" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -ne 0 ] || fail "$what: the program succeeded"
    [ "$status" -ne 124 ] || fail "$what: the program did not end"
    [ "$(cat "$work/err")" == "$line" ] || { cat "$work/err"; fail "$what: stderr is not the one line"; }
    [ ! -s "$work/out" ] || fail "$what: something on stdout"
done

start_x
WAYLAND_DISPLAY=wayland-9 XDG_SESSION_TYPE=wayland "$binary" 2>"$work/err" &
pids+=($!)
program=$!
wait_for 20 xdotool search --onlyvisible --name '^Flimmsrund 2.5$' || fail "on Wayland the table never appeared on X"
! grep -i wayland "$work/err" || fail "Qt tried Wayland"
end_with Escape
echo "1 passed, 0 failed"
