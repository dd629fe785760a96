# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays the table as a player would, through xdotool, and reads the table
from the X screen with Xlib.

  play_table.py play SECONDS NAME       plays until the score holds obstacle
                                        points and the warning sign was seen
                                        beside the mirror at a few places
  play_table.py shots SECONDS NAME DIR  plays and saves the first frames that
                                        show a lit bumper, the leaning balloon
                                        and the tunnel banner
  play_table.py catch SECONDS NAME N    checks that the pointer is held at the
                                        paddle's stops, then plays until the
                                        paddle has caught the ball N times

The game is started here: the program must show its first dialog. Under
QT_SCALE_FACTOR (a whole number) every table pixel is that many screen pixels
across; the table is read one screen pixel per table pixel."""
import os
import random
import struct
import subprocess
import sys
import time
import zlib

import xscreen


SCALE = round(float(os.environ.get("QT_SCALE_FACTOR") or 1))
TABLE_W, TABLE_H = 800, 760
BALL_W, BALL_H = 32, 30
SERVE = (386, 234)          # where every ball is served
PADDLE_TOP, PADDLE_W = 650, 112
PADDLE_MIN, PADDLE_MAX = 152, 529
MIRROR_ROW = 255 + 28       # the mirror's middle row: its rim is two dark strokes 116 pixels apart
MIRROR_W, MIRROR_H, MIRROR_HOME = 121, 57, 466
SIGN_TOP, SIGN_W, SIGN_H = 233, 56, 19
SIGN_OFFSET = 30
MIRROR_STEPS = (20, -30)


class Frame:
    """BGRX pixels of a screen rectangle."""

    def __init__(self, left, top, width, height):
        self.data, self.stride = xscreen.grab(left * SCALE, top * SCALE, width * SCALE, height * SCALE)
        if SCALE > 1:
            # The top-left screen pixel of each table pixel: wherever the game
            # draws a picture, it shows the same pixels.
            words, per_row = memoryview(self.data).cast("I"), self.stride // 4
            self.data = b"".join(words[y * SCALE * per_row:y * SCALE * per_row + width * SCALE:SCALE].tobytes()
                                 for y in range(height))
            self.stride = 4 * width
        self.left, self.top, self.width, self.height = left, top, width, height

    def row(self, y, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        base = (y - self.top) * self.stride
        return self.data[base + 4 * (x0 - self.left):base + 4 * (x1 - self.left)]

    def rgb(self, x, y):
        i = (y - self.top) * self.stride + 4 * (x - self.left)
        b, g, r = self.data[i:i + 3]
        return r, g, b

    def find(self, pattern, start=0):
        """(x, y) of the first pixel-aligned copy of pattern inside one row, from byte start."""
        i = self.data.find(pattern, start)
        while i >= 0:
            y, offset = divmod(i, self.stride)
            if offset % 4 == 0 and offset + len(pattern) <= 4 * self.width:
                return self.left + offset // 4, self.top + y
            i = self.data.find(pattern, i + 1)
        return None

    def count(self, colour, x0, y0, x1, y1):
        pixel = bgrx(colour)
        return sum(self.row(y, x0, x1).count(pixel) for y in range(y0, y1))

    def save_png(self, path):
        raw = bytearray()
        for y in range(self.top, self.top + self.height):
            row = self.row(y)
            rgb = bytearray(3 * self.width)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            raw += b"\0" + rgb

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def bgrx(colour):
    return bytes((colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16, 0xFF))


def table():
    return Frame(0, 0, TABLE_W, TABLE_H)


def near(rgb, colour, tolerance=8):
    return all(abs(c - ((colour >> shift) & 0xFF)) <= tolerance for c, shift in zip(rgb, (16, 8, 0)))


def overlaps(a, b):
    """Rectangles (left, top, width, height)."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def mousemove(x, y):
    """To a table pixel."""
    xdotool("mousemove", x * SCALE, y * SCALE)


def pointer():
    """Where the pointer is, in screen pixels."""
    out = subprocess.run(["xdotool", "getmouselocation", "--shell"], stdout=subprocess.PIPE, text=True,
                         check=True).stdout
    place = dict(line.split("=", 1) for line in out.split())
    return int(place["X"]), int(place["Y"])


def dialog_shown():
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Nochmal die Kugel flimmsen"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


# --- the ball -------------------------------------------------------------------------------------

def capture_ball(empty):
    """The ball's middle row as drawn, read at the serve: the first change of the
    serve place after the game starts, checked against the place once the ball
    has fallen away. None when the serve was missed."""
    box = (SERVE[0], SERVE[1], BALL_W, BALL_H)
    seen = None
    end = time.monotonic() + 4
    while time.monotonic() < end:
        now = Frame(*box)
        if now.data != empty.data:
            seen = now
            break
        time.sleep(0.002)
    if seen is None:
        return None
    time.sleep(0.6)
    after = Frame(*box)
    mid, top_row, bottom_row = SERVE[1] + BALL_H // 2, SERVE[1] + 1, SERVE[1] + BALL_H - 2
    differs = lambda y, x0, x1: sum(seen.rgb(SERVE[0] + x, y) != after.rgb(SERVE[0] + x, y) for x in range(x0, x1))
    # The whole ball, not a ball already one fall step lower.
    if differs(mid, 4, 28) < 20 or differs(top_row, 13, 19) < 4 or differs(bottom_row, 13, 19) < 4:
        return None
    return seen.row(mid, SERVE[0] + 4, SERVE[0] + 28)


def find_ball(frame, template):
    if template is None:
        return None
    at = frame.find(template)
    return None if at is None else (at[0] - 4, at[1] - BALL_H // 2)


# --- the score ------------------------------------------------------------------------------------

SCORE_BOX = (545, 41, 255, 19)  # right of the tunnel banner, above the line under the labels


def score_glyphs(frame):
    """The score label's glyphs, left to right, each as the set of its bright pixels."""
    x0, y0, w, h = SCORE_BOX
    ink = lambda x, y: min(frame.rgb(x, y)) > 60
    columns = [any(ink(x, y) for y in range(y0, y0 + h)) for x in range(x0, x0 + w)]
    glyphs, start = [], None
    for i, on in enumerate(columns + [False]):
        if on and start is None:
            start = i
        elif not on and start is not None:
            glyphs.append(frozenset((x - start, y - y0) for x in range(x0 + start, x0 + i)
                                    for y in range(y0, y0 + h) if min(frame.rgb(x, y)) > 160))
            start = None
    return glyphs


def holds_obstacle_points(glyphs, zero):
    """True once the label shows a score that is not a multiple of 10.000 (0 or "N0.000")."""
    if not glyphs or glyphs == [zero]:
        return False
    return not (len(glyphs) >= 6 and glyphs[-3:] == [zero] * 3 and glyphs[-5] == zero)


# --- the mirror and its warning sign --------------------------------------------------------------

def find_mirror(frame):
    row = MIRROR_ROW
    for x in range(100, TABLE_W - MIRROR_W):
        if near(frame.rgb(x + 2, row), 0x5A6674) and near(frame.rgb(x + 118, row), 0x5A6674) and \
                near(frame.rgb(x + 1, row), 0x5C6976) and near(frame.rgb(x + 119, row), 0x5C6976):
            return x
    return None


SIGN_FILL = bgrx(0xF8D418)


def find_sign(frame):
    """Left of the sign: its yellow starts two pixels in, inside a dark frame."""
    row = frame.row(SIGN_TOP + 3)
    i = row.find(SIGN_FILL * 40)
    while i >= 0 and i % 4:
        i = row.find(SIGN_FILL * 40, i + 1)
    if i < 0:
        return None
    left = i // 4 - 2
    frame_ok = all(near(frame.rgb(x, SIGN_TOP + 9), 0x1A1A1A, 2) for x in (left, left + SIGN_W - 1))
    return left if frame_ok else None


class MirrorWatch:
    """Sign and mirror in the same frame: the sign 30 pixels right of the
    mirror's left edge, the mirror moving by its steps or back home at a serve.
    A mismatch must last two frames: one flush may show one of them moved and
    not yet the other."""

    def __init__(self):
        self.mirror = None          # last place and when
        self.mirror_at = 0.0
        self.sign_places = set()
        self.pairs = 0
        self.steps = 0
        self.suspect = None
        self.errors = []

    def see(self, frame, ball, now):
        mirror, sign = find_mirror(frame), find_sign(frame)
        if ball is not None:
            if mirror is not None and overlaps((mirror, 255, MIRROR_W, MIRROR_H), (*ball, BALL_W, BALL_H)):
                mirror = None
            if sign is not None and overlaps((sign, SIGN_TOP, SIGN_W, SIGN_H), (*ball, BALL_W, BALL_H)):
                sign = None
        if mirror is not None:
            if self.mirror is not None and mirror != self.mirror:
                step = mirror - self.mirror
                if now - self.mirror_at < 0.9 and step not in MIRROR_STEPS and mirror != MIRROR_HOME:
                    self.errors.append("the mirror jumped from %d to %d" % (self.mirror, mirror))
                self.steps += 1
            self.mirror, self.mirror_at = mirror, now
        if sign is not None:
            self.sign_places.add(sign)
        if mirror is None or sign is None:
            return
        # After a serve the mirror is home and the sign waits for the next step.
        if sign == mirror + SIGN_OFFSET or mirror == MIRROR_HOME:
            self.suspect = None
            self.pairs += sign == mirror + SIGN_OFFSET
            return
        if self.suspect == (mirror, sign):
            self.errors.append("the sign at %d, the mirror at %d: not %d apart" % (sign, mirror, SIGN_OFFSET))
        self.suspect = (mirror, sign)

    def enough(self):
        return len(self.sign_places) >= 3 and self.pairs >= 3 and self.steps >= 3

    def summary(self):
        return "mirror steps seen %d, sign places %s, frames with both %d" % (
            self.steps, sorted(self.sign_places), self.pairs)


# --- the brief pictures ---------------------------------------------------------------------------

# Where each bumper's lit picture can be; bumper 2 wanders sideways.
BUMPER_AREAS = {"lit-bumper1": (610, 305, 690, 377), "lit-bumper2": (150, 341, 610, 413),
                "lit-bumper3": (480, 436, 560, 508)}


def lit_bumper(area):
    return lambda frame: frame.count(0xFFB400, *BUMPER_AREAS[area]) >= 20


def leaning_balloon(frame):
    """The hit picture's "40" is turned, so its cream text stands taller than the upright "80"."""
    rows = [y for y in range(300, 530) if bgrx(0xFFF4C8) in frame.row(y, 170, 440)]
    return bool(rows) and rows[-1] - rows[0] >= 22


def tunnel_banner(frame):
    return frame.count(0xFFE14A, 272, 33, 537, 71) >= 30


# --- the player -----------------------------------------------------------------------------------

class Player:
    """Keeps the paddle under the falling ball, a random bit off its middle so
    the ball goes up in different directions, and pushes the paddle up when the
    ball is about to land. Without the ball's picture it sweeps and presses now and then."""

    def __init__(self, name):
        self.name = name
        self.template = None
        self.x = None
        self.aim = 0
        self.pressed_at = None
        self.last_ball = None
        self.sweep = 0
        self.dialog_checked = 0.0
        self.games = 0
        self.presses = 0

    def start_game(self, first):
        if not first:
            xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "30", self.name)
        before = Frame(SERVE[0], SERVE[1], BALL_W, BALL_H)
        xdotool("key", "Return")
        self.games += 1
        if self.template is None:
            self.template = capture_ball(before)
            print("ball template", "read at the serve" if self.template else "missed: sweeping")

    def move(self, x):
        x = max(PADDLE_MIN, min(PADDLE_MAX, x))
        if x != self.x:
            mousemove(x, PADDLE_TOP)
            self.x = x

    def step(self, ball, now):
        if self.pressed_at is not None and now - self.pressed_at > 0.15:
            xdotool("mouseup", "1")
            self.pressed_at = None
        if ball is None:
            if self.template is None:
                span = PADDLE_MAX - PADDLE_MIN
                self.sweep = (self.sweep + 9) % (2 * span)
                self.move(PADDLE_MIN + min(self.sweep, 2 * span - self.sweep))
                if self.pressed_at is None and random.random() < 0.05:
                    self.press(now)
            return
        if self.last_ball is not None and ball[1] < self.last_ball[1] - 40:
            self.aim = random.randint(-45, 45)  # going up: choose where the next landing meets the paddle
        self.last_ball = ball
        centre = ball[0] + BALL_W // 2
        self.move(centre - PADDLE_W // 2 - self.aim)
        bottom = ball[1] + BALL_H
        if self.pressed_at is None and 595 <= bottom <= PADDLE_TOP + 10:
            self.press(now)

    def press(self, now):
        xdotool("mousedown", "1")
        self.pressed_at = now
        self.presses += 1

    def release(self):
        if self.pressed_at is not None:
            xdotool("mouseup", "1")
            self.pressed_at = None

    def restart_if_over(self, now):
        if now - self.dialog_checked < 0.7:
            return False
        self.dialog_checked = now
        if not dialog_shown():
            return False
        self.release()
        time.sleep(0.3)
        self.start_game(first=False)
        return True


def play(seconds, name):
    zero_frame = table()  # the label shows 0 before the first game
    zero = score_glyphs(zero_frame)
    if len(zero) != 1:
        sys.exit("play_table: the score label does not show one glyph before the game")
    zero = zero[0]
    player = Player(name)
    player.start_game(first=True)
    watch = MirrorWatch()
    scored = False
    start = time.monotonic()
    frames = 0
    while time.monotonic() - start < seconds:
        now = time.monotonic()
        frame = table()
        frames += 1
        ball = find_ball(frame, player.template)
        watch.see(frame, ball, now)
        if frames % 5 == 0:
            scored = holds_obstacle_points(score_glyphs(frame), zero)
        if scored and watch.enough() and not dialog_shown():
            break
        player.step(ball, now)
        if player.restart_if_over(now):
            scored = False
    player.release()
    print("played %.1f s, %d frames, %d games, %d presses; %s" % (
        time.monotonic() - start, frames, player.games, player.presses, watch.summary()))
    problems = list(dict.fromkeys(watch.errors))
    if not scored:
        problems.append("no obstacle points on the score label within %d s" % seconds)
    if not watch.enough():
        problems.append("the sign and the mirror were not seen moving together within %d s" % seconds)
    for p in problems:
        print("problem:", p)
    return 0 if not problems else 1


def shots(seconds, name, directory):
    """Saves the first frame of each kind of picture, one with the ball in
    sight where there is one, and reports how long each showing lasted and
    where the ball was drawn meanwhile."""
    kinds = {area: lit_bumper(area) for area in BUMPER_AREAS}
    kinds.update({"leaning-balloon": leaning_balloon, "tunnel-banner": tunnel_banner})
    wanted = ("leaning-balloon", "tunnel-banner")
    saved = {}
    showings = {kind: [] for kind in kinds}  # per showing: its length, and the ball in each frame
    current = {kind: None for kind in kinds}
    player = Player(name)
    player.start_game(first=True)
    start = time.monotonic()

    def done():
        bumper = any(kind in saved for kind in BUMPER_AREAS)
        return bumper and all(kind in saved for kind in wanted) and time.monotonic() - start > 60

    while time.monotonic() - start < seconds and not done():
        now = time.monotonic()
        frame = table()
        ball = find_ball(frame, player.template)
        for kind, shown in kinds.items():
            if shown(frame):
                if current[kind] is None:
                    current[kind] = (now, [])
                current[kind][1].append((now - current[kind][0], ball))
                if kind not in saved or (saved[kind][1] is None and ball is not None):
                    saved[kind] = (frame, ball, now - start)  # written at the end: writing takes a while
            elif current[kind] is not None:
                showings[kind].append((now - current[kind][0], current[kind][1]))
                current[kind] = None
        player.step(ball, now)
        player.restart_if_over(now)
    player.release()
    for kind, (frame, ball, at) in sorted(saved.items()):
        frame.save_png("%s/%s.png" % (directory, kind))
        print("%5.1f s  %s/%s.png, ball at %s" % (at, directory, kind, ball))
    for kind in kinds:
        print("%-16s shown %d times" % (kind, len(showings[kind])))
        for lasted, balls in showings[kind][:8]:
            print("    %4.0f ms, ball: %s" % (1000 * lasted, " ".join("%s,%s" % b if b else "-" for _, b in balls[:16])))
    # The ball is drawn all through a ride, apart from its first 20 ms out of the right entry.
    rides = showings["tunnel-banner"]
    blinks = sum(any(b is None for t, b in balls[1:-1] if t > 0.03) for _, balls in rides)
    print("tunnel rides with a frame missing the ball mid-ride: %d of %d" % (blinks, len(rides)))
    missing = [kind for kind in wanted if kind not in saved]
    if not any(kind in saved for kind in BUMPER_AREAS):
        missing.append("lit bumper")
    if missing:
        print("not seen:", ", ".join(missing))
    return 0 if not missing else 1


def held_at_stops(player):
    """Pushed past either stop, the pointer is put back at the paddle's end
    there, in screen pixels: the table's times the scale."""
    problems = []
    for push, stop in ((TABLE_W, PADDLE_MAX), (0, PADDLE_MIN)):
        mousemove(push, PADDLE_TOP)
        time.sleep(0.2)
        at, expected = pointer(), (stop * SCALE, PADDLE_TOP * SCALE)
        if at != expected:
            problems.append("pushed to %d, the pointer stands at %s, not at %s" % (push, at, expected))
    player.x = None
    return problems


def catch(seconds, name, wanted):
    """A catch: the ball seen on the paddle, then higher within a second. A
    new serve comes only after three seconds without a ball."""
    player = Player(name)
    player.start_game(first=True)
    if player.template is None:
        print("problem: the ball was not seen at the serve")
        return 1
    problems = held_at_stops(player)
    catches, frames, landed = 0, 0, None  # when and how low the ball last lay on the paddle
    start = time.monotonic()
    while time.monotonic() - start < seconds and catches < wanted:
        now = time.monotonic()
        ball = find_ball(table(), player.template)
        frames += 1
        if ball is not None:
            centre = ball[0] + BALL_W // 2
            on_paddle = player.x is not None and player.x <= centre <= player.x + PADDLE_W
            if on_paddle and ball[1] + BALL_H >= PADDLE_TOP - 10:
                landed = (now, ball[1])
            elif landed is not None and now - landed[0] < 1.0 and ball[1] < landed[1] - 100:
                catches += 1
                landed = None
        player.step(ball, now)
        if player.restart_if_over(now):
            landed = None
    player.release()
    print("played %.1f s at scale %d, %d frames, %d games, %d presses, %d catches" % (
        time.monotonic() - start, SCALE, frames, player.games, player.presses, catches))
    if catches < wanted:
        problems.append("%d catches in %d s, not %d" % (catches, seconds, wanted))
    for p in problems:
        print("problem:", p)
    return 0 if not problems else 1


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "play":
        sys.exit(play(float(sys.argv[2]), sys.argv[3]))
    if mode == "catch":
        sys.exit(catch(float(sys.argv[2]), sys.argv[3], int(sys.argv[4])))
    sys.exit(shots(float(sys.argv[2]), sys.argv[3], sys.argv[4]))
