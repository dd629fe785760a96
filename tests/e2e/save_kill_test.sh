#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGKILL at random moments while the program saves a list of several
# megabytes: Punkte.txt is always the old list or the new one, never anything
# else, and the next save clears away what a killed one left.
# KILL_ROUNDS (default 12) sets how many times.
source "$(dirname "$0")/lib.sh"
rounds=${KILL_ROUNDS:-12}
start_x
cd "$work"

# About 5 MB, with bare line feeds: a save writes the same rows back with CR LF.
awk 'BEGIN { for (i = 1; i <= 100000; i++) printf "%d          Spielerin Nummer %d mit langem Namen\n", i % 1000, i }' \
    > old.txt
sed 's/$/\r/' old.txt > new.txt

# Esc on the table as soon as it stands: no game runs yet, and the list is saved.
run_once() {
    cp old.txt Punkte.txt
    touch started
    "$binary" 2>/dev/null &
    program=$!
    wait_for 20 xdotool search --onlyvisible --name '^Flimmsrund 2.5$' || fail "main window never appeared"
    xdotool key Escape
}

# One save left alone, to know how long it takes.
run_once
start=$(date +%s%N)
wait_for 30 bash -c "! kill -0 $program 2>/dev/null" || fail "Escape did not end the program"
wait "$program" || true
save_ms=$((($(date +%s%N) - start) / 1000000))
cmp -s Punkte.txt new.txt || fail "a save left alone did not write the new list"

old=0 new=0 torn=0
for round in $(seq "$rounds"); do
    run_once
    # Every other round at any moment from the key on; the others once the
    # temporary file is there, while the bytes are written and synced.
    moment=$(python3 - "$program" "$((round % 2))" "$save_ms" <<'KILL'
import os, random, signal, sys, time
pid, while_writing, save_ms = int(sys.argv[1]), sys.argv[2] == "1", int(sys.argv[3])
start = time.monotonic()
if while_writing:
    def writing():
        for name in os.listdir("."):
            try:
                if name.startswith(".Punkte.txt.tmp-") and os.stat(name).st_mtime >= os.stat("started").st_mtime:
                    return True
            except FileNotFoundError:
                pass  # renamed or cleared away while we looked
        return False
    while time.monotonic() - start < 2 * save_ms / 1000 + 5 and not writing():
        time.sleep(0.0005)
    time.sleep(random.uniform(0, 0.03))
else:
    time.sleep(random.uniform(0, 1.2 * save_ms / 1000))
try:
    os.kill(pid, signal.SIGKILL)
    print(f"{(time.monotonic() - start) * 1000:.0f} ms after the key")
except ProcessLookupError:
    print("never: it had ended")
KILL
)
    wait "$program" 2>/dev/null || true
    # A temporary left behind: killed while writing.
    [ -n "$(find . -maxdepth 1 -name '.Punkte.txt.tmp-*' -newer started)" ] && torn=$((torn + 1))
    if cmp -s Punkte.txt old.txt; then
        old=$((old + 1))
    elif cmp -s Punkte.txt new.txt; then
        new=$((new + 1))
    else
        fail "round $round, killed $moment: Punkte.txt is neither the old list nor the new one ($(stat -c %s Punkte.txt) bytes)"
    fi
done

# A last save, not killed, leaves no temporary behind, its own or a killed one's.
run_once
wait_for 30 bash -c "! kill -0 $program 2>/dev/null" || fail "Escape did not end the program"
cmp -s Punkte.txt new.txt || fail "the last save did not write the new list"
leftovers=$(find . -maxdepth 1 -name '.Punkte.txt.tmp-*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "$leftovers temporary files left beside the list"

echo "$rounds rounds, a save taking $save_ms ms: $old left the old list, $new the new one, none anything else;" \
    "$torn of them in the middle of writing"
echo "1 passed, 0 failed"
