#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the built help document as a reader's tools see it.
# pdf_test.sh PDF CHECK, CHECK one of: metadata fonts text pictures
set -euo pipefail
pdf=$1
check=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -s "$pdf" ] || { echo "FAIL: no document at $pdf"; exit 1; }

text=$(pdftotext -enc UTF-8 "$pdf" -)
# The page (1, 2, ...) whose text holds a phrase, line breaks read as spaces.
page_of() {
    awk -v RS='\f' -v phrase="$1" '{ gsub(/[ \n]+/, " ") } index($0, phrase) { print NR; exit }' <<<"$text"
}

case $check in
metadata)
    title=$(pdfinfo -enc UTF-8 "$pdf" | sed -n 's/^Title: *//p')
    [ "$title" = "Flimmsrund 2.5 – Hilfe" ] || fail "title is '$title'"
    creator=$(pdfinfo -enc UTF-8 "$pdf" | sed -n 's/^Creator: *//p')
    [ -n "$creator" ] || fail "no creator"
    pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
    [ "$pages" -ge 1 ] || fail "no pages"
    # Every page, not only the first: A4 is 595.28 x 841.89 points.
    while read -r page width height; do
        awk -v w="$width" -v h="$height" 'BEGIN { exit !(w > 594.5 && w < 596 && h > 841.5 && h < 842.5) }' ||
            fail "page $page is $width x $height pt"
    done < <(pdfinfo -f 1 -l "$pages" "$pdf" | awk '/^Page +[0-9]+ size:/ { print $2, $4, $6 }')
    [ "$(pdfinfo -f 1 -l "$pages" "$pdf" | grep -c '^Page .* size:')" -eq "$pages" ] || fail "page sizes not listed"
    ;;
fonts)
    # Columns from the right: emb sub uni object generation.
    fonts=$(pdffonts "$pdf" | tail -n +3)
    [ -n "$fonts" ] || fail "no fonts"
    while read -r line; do
        name=${line%% *}
        emb=$(awk '{ print $(NF-4) }' <<<"$line")
        [ "$emb" = yes ] || fail "font $name is not embedded"
        case $line in *"Type 3"*) fail "font $name is a Type 3 stand-in" ;; esac
        case $name in DejaVu*) ;; *) fail "font $name is not DejaVu" ;; esac
    done <<<"$fonts"
    ;;
text)
    # The title's en dash, umlauts and ß as letters, "ff" as two letters (no
    # ligature glyph), and the names a player looks for.
    for phrase in "Flimmsrund 2.5 – Hilfe" "Punkte.txt" "flimmsen.ini" "HoechstePunktzahl" "Höchstpunktzahl" \
        "drücken" "Stoß" "öffnet" "trifft" "Rückfrage" "Über das Spiel" "~/.local/share/flimmsrund" \
        "Liste löschen" "Abbrechen" "10.000 Punkte" "Seite 1 von"; do
        grep -qF -- "$phrase" <<<"$text" || fail "text lacks '$phrase'"
    done
    # U+FFFD, or a ligature glyph U+FB00..U+FB06, byte for byte.
    if LC_ALL=C grep -q $'\xef\xbf\xbd\|\xef\xac[\x80-\x86]' <<<"$text"; then
        fail "replacement or ligature characters in the text"
    fi
    ;;
pictures)
    # page, type, width of every picture (masks are not pictures).
    images=$(pdfimages -list "$pdf" | awk 'NR > 2 && $3 == "image" { print $1, $4 }')
    has_picture() {  # PAGE [WIDTH]
        awk -v p="$1" -v w="${2:-}" '$1 == p && (w == "" || $2 == w) { found = 1 } END { exit !found }' <<<"$images"
    }
    # A phrase, and the picture its page must show: the table and the dialog
    # pixel for pixel as the game draws them, the pieces beside their rows.
    while IFS='|' read -r phrase width; do
        page=$(page_of "$phrase")
        if [ -z "$page" ]; then fail "no page with '$phrase'"; continue; fi
        has_picture "$page" "$width" || fail "page $page ('$phrase') lacks its picture${width:+ $width wide}"
    done <<'EOF'
Der Spieltisch während eines Spiels|800
Zwischen den Spielen erscheint dieser Dialog|392
die Löcher an beiden Enden des Bogens|
Unterer Bumper|
Obere Bumper|
das Schild „Rutschig!“ mit ihm|
Langer Kicker|
Drehscheibe oben in der Mitte|
Die Scheibe über der Mitte des Tisches|
EOF
    ;;
*)
    echo "unknown check $check"
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] && echo "ok: $check"
exit $((failures > 0))
