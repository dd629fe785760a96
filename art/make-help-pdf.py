#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Erzeugt die Hilfe zu Flimmsrund 2.5 als PDF (Version 1.4).

Nur Standardbibliothek. Das PDF wird von Hand aufgebaut (Objekte,
xref-Tabelle, Trailer) und nutzt die Standardschriften Helvetica und
Helvetica-Bold mit WinAnsiEncoding, damit Umlaute korrekt erscheinen.

Aufruf:  python3 make-help-pdf.py [ZIELDATEI]
Ohne Argument wird Flimmsrund-Hilfe.pdf neben dieses Skript geschrieben.
"""

import os
import sys

# ---------------------------------------------------------------------------
# Seitenmaße (A4) und Layout
# ---------------------------------------------------------------------------
PAGE_W, PAGE_H = 595, 842
MARGIN_L, MARGIN_R = 62, 62
MARGIN_T, MARGIN_B = 70, 70
TEXT_W = PAGE_W - MARGIN_L - MARGIN_R

TITLE_SIZE = 22
HEAD_SIZE = 13.5
BODY_SIZE = 10.5
BODY_LEAD = 14.5          # Zeilenabstand Fließtext
PARA_GAP = 5              # Abstand nach Absatz
BULLET_INDENT = 16        # Einzug für Aufzählungen

# Schriftnamen im Ressourcen-Dictionary
REG, BOLD = "F1", "F2"

# ---------------------------------------------------------------------------
# Zeichenbreiten (1/1000 em) für Helvetica und Helvetica-Bold
# ---------------------------------------------------------------------------
_ASCII = "".join(chr(c) for c in range(32, 127))

_W_REG = [
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,
    278, 278, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278,
    584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778, 722, 278,
    500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944,
    667, 667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556,
    278, 556, 556, 222, 222, 500, 222, 833, 556, 556, 556, 556, 333, 500,
    278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,
]
_W_BOLD = [
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333,
    278, 278, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333,
    584, 584, 584, 611, 975, 722, 722, 722, 722, 667, 611, 778, 722, 278,
    556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944,
    667, 667, 611, 333, 278, 333, 584, 556, 333, 556, 611, 556, 611, 556,
    333, 611, 611, 278, 278, 556, 278, 889, 611, 611, 611, 611, 389, 556,
    333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584,
]
_EXTRA_REG = {"ä": 556, "ö": 556, "ü": 556, "Ä": 667, "Ö": 778, "Ü": 722,
              "ß": 611, "–": 556, "„": 333, "“": 333, "•": 350, "×": 584}
_EXTRA_BOLD = {"ä": 556, "ö": 611, "ü": 611, "Ä": 722, "Ö": 778, "Ü": 722,
               "ß": 611, "–": 556, "„": 500, "“": 500, "•": 350, "×": 584}

WIDTHS = {
    REG: dict(zip(_ASCII, _W_REG), **_EXTRA_REG),
    BOLD: dict(zip(_ASCII, _W_BOLD), **_EXTRA_BOLD),
}


def text_width(text, font, size):
    table = WIDTHS[font]
    return sum(table.get(ch, 556) for ch in text) * size / 1000.0


# ---------------------------------------------------------------------------
# Inhalt der Hilfe
# ---------------------------------------------------------------------------
# Ein Absatz ist eine Liste von Läufen (Schrift, Text). "**...**" markiert
# fetten Text; ("bullet", text) erzeugt einen Aufzählungspunkt.

TITLE = "Flimmsrund 2.5 – Hilfe"

SECTIONS = [
    ("Das Spiel", [
        ("para", "Eine Kugel rollt auf einem schräg stehenden Spieltisch, den "
                 "du in Perspektive siehst, nach unten. Halte sie mit dem "
                 "Balken im Spiel und sammle möglichst viele Punkte."),
        ("para", "Jedes Spiel beginnt mit **drei Kugeln**. Fällt eine Kugel "
                 "über den unteren Rand, ist sie verloren. Ist die letzte "
                 "Kugel verloren, endet das Spiel."),
    ]),
    ("Steuerung", [
        ("bullet", "**Maus:** bewegt den Balken am unteren Rand nach links "
                   "und rechts."),
        ("bullet", "**Linke Maustaste gedrückt halten:** hebt den Balken an "
                   "und schickt die Kugel kräftiger nach oben."),
        ("bullet", "**Taste P:** Pause. Eine Pause kostet bis zu 10.000 "
                   "Punkte. Auf die Frage antwortest du mit „Ja“ "
                   "(weiterspielen) oder „Nein“ (Spiel beenden)."),
        ("bullet", "**Esc:** trägt das laufende Spiel ein und beendet es."),
    ]),
    ("Punkte", [
        ("bullet", "**Die drehende Scheibe:** Trifft die Kugel die Scheibe "
                   "oben in der Mitte, während eine farbige Marke unter dem "
                   "Prüfpunkt liegt, gibt es **10.000 Punkte**. Ist die Marke "
                   "rot, gibt es zusätzlich **eine Kugel**."),
        ("bullet", "**Weitere Punkte** bringen die Stoßfänger (Bumper), der "
                   "Ballon, die Spiegel, Fahrten durch die Tunnel und die "
                   "Kicker."),
    ]),
    ("Der Dialog", [
        ("para", "Der Dialog zeigt die Liste der Namen:"),
        ("bullet", "**Name eingeben und Enter drücken** – oder „OK“ "
                   "anklicken oder auf einen Namen in der Liste "
                   "doppelklicken – startet ein Spiel unter diesem Namen."),
        ("bullet", "**Liste löschen:** leert die Liste."),
        ("bullet", "**Hilfe:** zeigt diese Hilfe an."),
        ("bullet", "**Abbrechen:** speichert die Liste und beendet das "
                   "Programm."),
    ]),
    ("Dateien", [
        ("para", "Beide Dateien liegen im Startverzeichnis, also in dem "
                 "Verzeichnis, aus dem das Programm gestartet wurde:"),
        ("bullet", "**flimmsen.ini** – die höchste Punktzahl mit dem Namen "
                   "des Spielers."),
        ("bullet", "**Punkte.txt** – eine Zeile je gespieltem Spiel."),
    ]),
]

FOOTER = "Flimmsrund 2.5 – Hilfe"


def parse_runs(text):
    """'a **b** c' -> [(REG,'a '), (BOLD,'b'), (REG,' c')]"""
    runs, bold = [], False
    for i, part in enumerate(text.split("**")):
        if part:
            runs.append((BOLD if bold else REG, part))
        bold = not bold
    return runs


def wrap_runs(runs, size, width):
    """Bricht eine Folge von Läufen wortweise um.

    Ergebnis: Liste von Zeilen, jede Zeile eine Liste von (Schrift, Text).
    """
    # In Wörter zerlegen; jedes Wort behält seine Schrift(en).
    words = []            # jedes Wort: Liste von (Schrift, Text)
    current = []
    for font, text in runs:
        pieces = text.split(" ")
        for j, piece in enumerate(pieces):
            if j > 0:
                words.append(current)
                current = []
            if piece:
                current.append((font, piece))
    words.append(current)
    words = [w for w in words if w]

    def wwidth(word):
        return sum(text_width(t, f, size) for f, t in word)

    lines, line, line_w = [], [], 0.0
    for word in words:
        w = wwidth(word)
        space = text_width(" ", word[0][0], size) if line else 0.0
        if line and line_w + space + w > width:
            lines.append(line)
            line, line_w, space = [], 0.0, 0.0
        if line:
            line.append((word[0][0], " "))
        line.extend(word)
        line_w += space + w
    if line:
        lines.append(line)

    # Benachbarte Läufe gleicher Schrift zusammenfassen.
    merged = []
    for line in lines:
        out = []
        for font, text in line:
            if out and out[-1][0] == font:
                out[-1] = (font, out[-1][1] + text)
            else:
                out.append((font, text))
        merged.append(out)
    return merged


# ---------------------------------------------------------------------------
# PDF-Hilfsfunktionen
# ---------------------------------------------------------------------------
def pdf_string(text):
    """Text -> PDF-Literalstring in cp1252 mit maskierten ( ) \\."""
    raw = text.encode("cp1252")
    raw = raw.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")
    return b"(" + raw + b")"


def fmt(num):
    s = ("%.2f" % num).rstrip("0").rstrip(".")
    return s if s not in ("", "-0") else "0"


class Page:
    def __init__(self):
        self.ops = []

    def text(self, x, y, runs, size):
        parts = [b"BT", ("%s %s Td" % (fmt(x), fmt(y))).encode("ascii")]
        for font, txt in runs:
            parts.append(("/%s %s Tf" % (font, fmt(size))).encode("ascii"))
            parts.append(pdf_string(txt) + b" Tj")
        parts.append(b"ET")
        self.ops.append(b" ".join(parts))

    def color(self, r, g, b):
        self.ops.append(("%s %s %s rg %s %s %s RG" % tuple(
            fmt(v) for v in (r, g, b, r, g, b))).encode("ascii"))

    def line(self, x1, y1, x2, y2, w):
        self.ops.append(("%s w %s %s m %s %s l S" % (
            fmt(w), fmt(x1), fmt(y1), fmt(x2), fmt(y2))).encode("ascii"))

    def rect(self, x, y, w, h):
        self.ops.append(("%s %s %s %s re f" % (
            fmt(x), fmt(y), fmt(w), fmt(h))).encode("ascii"))

    def stream(self):
        return b"\n".join(self.ops) + b"\n"


# Farben
C_TEXT = (0.12, 0.12, 0.14)
C_ACCENT = (0.10, 0.33, 0.62)
C_MUTED = (0.45, 0.45, 0.50)


# ---------------------------------------------------------------------------
# Layout
# ---------------------------------------------------------------------------
def layout():
    pages = [Page()]
    y = PAGE_H - MARGIN_T

    def need(height):
        nonlocal y
        if y - height < MARGIN_B:
            pages.append(Page())
            y = PAGE_H - MARGIN_T

    # Titel
    pg = pages[-1]
    pg.color(*C_ACCENT)
    pg.text(MARGIN_L, y - TITLE_SIZE, [(BOLD, TITLE)], TITLE_SIZE)
    y -= TITLE_SIZE + 10
    pg.line(MARGIN_L, y, PAGE_W - MARGIN_R, y, 1.2)
    y -= 22

    for heading, blocks in SECTIONS:
        # Überschrift nicht allein am Seitenende stehen lassen
        need(HEAD_SIZE + 8 + 2 * BODY_LEAD)
        pg = pages[-1]
        pg.color(*C_ACCENT)
        pg.rect(MARGIN_L, y - HEAD_SIZE + 1, 4, HEAD_SIZE - 1)
        pg.text(MARGIN_L + 11, y - HEAD_SIZE + 2, [(BOLD, heading)], HEAD_SIZE)
        y -= HEAD_SIZE + 9

        for kind, text in blocks:
            indent = BULLET_INDENT if kind == "bullet" else 0
            lines = wrap_runs(parse_runs(text), BODY_SIZE, TEXT_W - indent)
            for i, runs in enumerate(lines):
                need(BODY_LEAD)
                pg = pages[-1]
                base = y - BODY_SIZE
                if kind == "bullet" and i == 0:
                    pg.color(*C_ACCENT)
                    pg.text(MARGIN_L + 4, base, [(REG, "•")], BODY_SIZE)
                pg.color(*C_TEXT)
                pg.text(MARGIN_L + indent, base, runs, BODY_SIZE)
                y -= BODY_LEAD
            y -= PARA_GAP
        y -= 10

    # Fußzeilen
    total = len(pages)
    for n, pg in enumerate(pages, 1):
        pg.color(*C_MUTED)
        pg.line(MARGIN_L, MARGIN_B - 28, PAGE_W - MARGIN_R, MARGIN_B - 28, 0.5)
        pg.text(MARGIN_L, MARGIN_B - 42, [(REG, FOOTER)], 8.5)
        label = "Seite %d von %d" % (n, total)
        pg.text(PAGE_W - MARGIN_R - text_width(label, REG, 8.5),
                MARGIN_B - 42, [(REG, label)], 8.5)
    return pages


# ---------------------------------------------------------------------------
# PDF schreiben
# ---------------------------------------------------------------------------
def build_pdf(pages):
    # Objektnummern: 1 Katalog, 2 Seitenbaum, 3/4 Schriften, 5 Info,
    # danach je Seite: Seitenobjekt, Inhaltsstrom.
    objs = {}
    n_pages = len(pages)
    page_ids = [6 + 2 * i for i in range(n_pages)]

    objs[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
    kids = " ".join("%d 0 R" % p for p in page_ids)
    objs[2] = ("<< /Type /Pages /Kids [%s] /Count %d >>"
               % (kids, n_pages)).encode("ascii")
    objs[3] = (b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
               b"/Encoding /WinAnsiEncoding >>")
    objs[4] = (b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold "
               b"/Encoding /WinAnsiEncoding >>")
    objs[5] = (b"<< /Title " + pdf_string(TITLE) +
               b" /Subject " + pdf_string("Spielanleitung") +
               b" /Producer " + pdf_string("make-help-pdf.py") + b" >>")

    for pid, pg in zip(page_ids, pages):
        cid = pid + 1
        objs[pid] = ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] "
                     "/Resources << /Font << /%s 3 0 R /%s 4 0 R >> "
                     "/ProcSet [/PDF /Text] >> /Contents %d 0 R >>"
                     % (PAGE_W, PAGE_H, REG, BOLD, cid)).encode("ascii")
        data = pg.stream()
        objs[cid] = (("<< /Length %d >>\nstream\n" % len(data)).encode("ascii")
                     + data + b"endstream")

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    count = max(objs)
    for num in range(1, count + 1):
        offsets[num] = len(out)
        out += b"%d 0 obj\n" % num + objs[num] + b"\nendobj\n"

    xref_pos = len(out)
    out += b"xref\n0 %d\n" % (count + 1)
    out += b"0000000000 65535 f \n"
    for num in range(1, count + 1):
        out += b"%010d 00000 n \n" % offsets[num]
    out += (b"trailer\n<< /Size %d /Root 1 0 R /Info 5 0 R >>\n"
            b"startxref\n%d\n%%%%EOF\n" % (count + 1, xref_pos))
    return bytes(out)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    target = argv[1] if len(argv) > 1 else os.path.join(
        here, "Flimmsrund-Hilfe.pdf")
    pages = layout()
    data = build_pdf(pages)
    with open(target, "wb") as fh:
        fh.write(data)
    print("%s geschrieben (%d Seite(n), %d Bytes)" % (
        target, len(pages), len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
