# SPDX-License-Identifier: GPL-3.0-or-later
"""Watches the ball and the disc's test point on the X screen, fast enough to
see every tick: the ball's top in the band it falls and rises in (by comparison
with the table before the game started) and the colour at the test point."""
import subprocess
import sys
import time

import xscreen


LEFT, TOP, WIDTH, HEIGHT = 370, 200, 70, 440  # the ball's column and the test point (401, 208)
BAND = 330  # below the jackpot banner, only the ball moves here


def grab():
    data, stride = xscreen.grab(LEFT, TOP, WIDTH, HEIGHT)
    return [data[y * stride:y * stride + WIDTH * 4] for y in range(HEIGHT)]


def colour(rows, x, y):
    b, g, r = rows[y - TOP][(x - LEFT) * 4:(x - LEFT) * 4 + 3]
    return "%02x%02x%02x" % (r, g, b)


empty = grab()  # the ball is hidden while the dialog is up
subprocess.run(["xdotool", "type", "--delay", "30", "Eva"], check=True)
subprocess.run(["xdotool", "key", "Return"], check=True)

tops, colours = [], []
end = time.monotonic() + float(sys.argv[1])
while time.monotonic() < end:
    rows = grab()
    changed = [y for y in range(BAND - TOP, HEIGHT) if rows[y] != empty[y]]
    tops.append(TOP + changed[0] if changed else -1)
    colours.append(colour(rows, 401, 208))
    time.sleep(0.01)

print("ball tops:", " ".join(map(str, tops)))
lowest, risen = 0, False
for top in tops:
    lowest = max(lowest, top)
    risen = risen or (lowest > 560 and 0 < top < lowest - 150)
print("lowest top", lowest, "risen", risen)

names = {"ff0000": "r", "ffff00": "y", "008000": "g", "ffffff": "w"}
order = ""
for c in colours:
    m = names.get(c)
    if m and not order.endswith(m):
        order += m
print("marker order:", order)
cycle = any(turn in order for turn in ("rygw", "ygwr", "gwry", "wryg"))
sys.exit(0 if risen and cycle else 1)
