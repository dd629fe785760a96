#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Processor use of the real program against the floor reference:
#   bench/cpu_play.sh BUILD_DIR_OR_BINARY [seconds]     (default 30 s)
# One private Xvfb runs the game and build/bench/floor_reference side by side
# (the reference starts first, so the full-screen table covers it). For each
# mouse pattern both processes' processor time (utime + stime from /proc) is
# taken over the same window:
#   sweep      the paddle's whole range, x 152..529, back and forth
#   left stop  the mouse pushed again and again to x 60, left of the stop
# A game lasts less than a window, so whenever the dialog comes back the
# same name is confirmed with Enter and play goes on; the script counts them.
set -euo pipefail
usage="usage: bench/cpu_play.sh BUILD_DIR_OR_BINARY [seconds]"
target=${1:?$usage}
seconds=${2:-30}
if [ -d "$target" ]; then binary=$target/flimmsrund; else binary=$target; fi
reference=$(dirname "$(readlink -f "$binary")")/bench/floor_reference
[ -x "$binary" ] && [ -x "$reference" ] || { echo "$usage (no $binary or $reference)" >&2; exit 2; }
set -- "$binary"
source "$(dirname "$0")/../tests/e2e/lib.sh"

paddle_y=650  # the paddle's top, in table pixels; the table sits at the screen's origin
hz=$(getconf CLK_TCK)

# cpu_ticks PID: user + system time of the whole process, in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
seconds_of() { awk -v t="$1" -v hz="$hz" 'BEGIN { printf "%.2f", t / hz }'; }

# One xdotool run per round: a fresh process per move would cost more than the game.
sweep_round=""
for x in $(seq 152 5 529) 529 $(seq 529 -5 152); do sweep_round+="mousemove $x $paddle_y sleep 0.01 "; done
stop_round=""
for _ in $(seq 100); do stop_round+="mousemove 60 $paddle_y sleep 0.01 "; done

start_x
"$reference" $((2 * seconds + 120)) >/dev/null 2>&1 &
pids+=($!)
floor=$!
launch
game=$(ps -o pid= --ppid "$program" | tr -d ' ')
[ -n "$game" ] || fail "no game process under $program"
start_game "Bench"

# Confirms the dialog whenever a game is over; one line per new game.
restarts=$work/restarts
: > "$restarts"
touch "$work/watching"
(
    while [ -e "$work/watching" ]; do
        if xdotool search --onlyvisible --name 'Nochmal die Kugel flimmsen' >/dev/null 2>&1; then
            xdotool key Return
            echo again >> "$restarts"
        fi
        sleep 0.5
    done
) &
pids+=($!)
watcher=$!

# measure NAME ROUND: plays ROUND over and over while both processes are timed.
measure() {
    local name=$1 round=$2
    touch "$work/moving"
    # shellcheck disable=SC2086  # the round is a list of xdotool commands
    (while [ -e "$work/moving" ]; do xdotool $round; done) &
    local mouse=$!
    pids+=($mouse)
    sleep 1  # the pattern under way before the window opens
    local games_before load_before game_before floor_before game_after floor_after
    games_before=$(wc -l < "$restarts")
    load_before=$(cat /proc/loadavg)
    game_before=$(cpu_ticks "$game")
    floor_before=$(cpu_ticks "$floor")
    sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
    shot "${name// /-}"  # with E2E_SHOTS=DIR
    sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
    game_after=$(cpu_ticks "$game")
    floor_after=$(cpu_ticks "$floor")
    rm "$work/moving"
    wait "$mouse" || true
    local game_t=$((game_after - game_before)) floor_t=$((floor_after - floor_before))
    printf '%-9s game %5s s  reference %5s s  ratio %s  (%s s, games restarted %d)\n' "$name" \
        "$(seconds_of $game_t)" "$(seconds_of $floor_t)" \
        "$(awk -v g=$game_t -v f=$floor_t 'BEGIN { if (f > 0) printf "%.2f", g / f; else print "n/a" }')" \
        "$seconds" $(($(wc -l < "$restarts") - games_before))
    echo "          loadavg before: $load_before"
    echo "          loadavg after:  $(cat /proc/loadavg)"
}

measure sweep "$sweep_round"
measure "left stop" "$stop_round"
rm "$work/watching"  # nothing may press Enter into the end
wait "$watcher" || true
end_with Escape
