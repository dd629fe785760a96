#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Random bytes in both files: the real program shows at most its error boxes,
# goes on to its dialog, ends normally on Esc, and the list it wrote reads
# back without an error at the next start.
source "$(dirname "$0")/lib.sh"
start_x
cd "$work"

# Writes random bytes to both files: some lines shaped like the files' own,
# with NULs, lone CRs, broken UTF-8 and Windows-1252 mixed in.
scramble() {
    python3 - "$1" <<'EOF'
import random, sys
r = random.Random(int(sys.argv[1]))
def noise(n):
    return bytes(r.choice([r.randrange(256), 0, 9, 0xC3, 0xFC, 0x80, ord("="), ord("["), ord("]")])
                 for _ in range(n))
def lines(shapes):
    out = shapes[0] + b"\r\n" if r.random() < 0.7 else b""
    if r.random() < 0.5:
        out += shapes[1] + noise(r.randrange(1, 12)) + b"\r\n"
    for _ in range(r.randrange(1, 40)):
        tail = noise(r.randrange(0, 80)) if r.random() < 0.6 else b""
        out += r.choice(shapes) + tail + r.choice([b"\r\n", b"\n", b"\r", b""])
    return out
ini = [b"[Einstellungen]", b"HoechstePunktzahl=", b"[Einstellungen]", b"HoechstePunktzahl=12345           ",
       b"Geschwindigkeit=", b"\xef\xbb\xbf[Einstellungen]", b""]
scores = [b"", b"12.345          ", b"0          ", b"-5 ", b"", b" "]
open("flimmsen.ini", "wb").write(lines(ini) if r.random() < 0.8 else noise(r.randrange(1, 4000)))
open("Punkte.txt", "wb").write(lines(scores) if r.random() < 0.8 else noise(r.randrange(1, 4000)))
EOF
}

# Closes error boxes until the table and the dialog stand alone.
dismiss_errors() {
    for _ in $(seq 10); do
        xdotool search --onlyvisible --name '^Fehler$' >/dev/null 2>&1 || return 0
        xdotool key Return
        sleep 0.3
    done
    fail "seed $1: error boxes kept coming"
}

boxes=0
for seed in $(seq 1 8); do
    scramble "$seed"
    launch
    xdotool search --onlyvisible --name '^Fehler$' >/dev/null 2>&1 && boxes=$((boxes + 1))
    dismiss_errors "$seed"
    kill -0 "$program" 2>/dev/null || fail "seed $seed: the program died"
    [ "$(xdotool search --onlyvisible --classname flimmsrund | wc -l)" -ge 2 ] || fail "seed $seed: no dialog"
    xdotool key Escape
    wait_for 10 bash -c "! kill -0 $program 2>/dev/null" || fail "seed $seed: Escape did not end the program"
    wait "$program" || fail "seed $seed: the program ended with status $?"

    # The list it wrote reads again without a box (the settings file it
    # left alone, so out of the way with it).
    rm -f flimmsen.ini
    launch
    sleep 0.5
    xdotool search --onlyvisible --name '^Fehler$' >/dev/null 2>&1 && fail "seed $seed: what it wrote shows an error"
    xdotool key Escape
    wait_for 10 bash -c "! kill -0 $program 2>/dev/null" || fail "seed $seed: Escape did not end the second run"
    wait "$program" || fail "seed $seed: the second run ended with status $?"
done
echo "8 seeds, $boxes of them with an error box: 1 passed, 0 failed"
