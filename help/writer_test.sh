#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# help_writer on small sources of our own.
# writer_test.sh HELP_WRITER ART_DIRECTORY CASE, CASE one of: rejects keeps_together reproducible
set -euo pipefail
writer=$1
art=$2
case_=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The page (1, 2, ...) of the first line that holds a word.
page_of() {
    awk -v RS='\f' -v word="$1" '
        { n = split($0, w, /[ \n]+/); for (k = 1; k <= n; ++k) if (w[k] == word) { print NR; exit } }' <<<"$text"
}

page() {  # HTML-BODY [TITLE]
    printf '<html><head><meta charset="utf-8"><title>%s</title></head><body>%s</body></html>' "${2-Probe}" "$1"
}

case $case_ in
rejects)
    # A help with a hole in it is no help: the build must stop, and leave
    # nothing behind that it could take for a finished document.
    while IFS='|' read -r name body title; do
        page "$body" "$title" >"$work/$name.html"
        if "$writer" "$work/$name.html" "$art" "$work/$name.pdf" >"$work/$name.log" 2>&1; then
            fail "$name: accepted"
        fi
        [ ! -e "$work/$name.pdf" ] || fail "$name: left a document"
        [ ! -e "$work/$name.pdf.part" ] || fail "$name: left a partial document"
    done <<'EOF'
missing_drawing|<p><img src="art:GibtEsNicht"></p>|Probe
unknown_source|<p><img src="irgendwo.png"></p>|Probe
no_title|<p>Text</p>|
EOF
    grep -q "GibtEsNicht" "$work/missing_drawing.log" || fail "missing_drawing: the message does not name the picture"
    # And the good case beside them, so the rejections are not a broken writer.
    page '<p>Text <img src="art:Kugel"></p>' >"$work/good.html"
    "$writer" "$work/good.html" "$art" "$work/good.pdf" >"$work/good.log" 2>&1 ||
        fail "good: rejected: $(cat "$work/good.log")"
    # Without a real oblique face Qt would slant the upright one, and the
    # lines would break otherwise than on a machine that has it.
    printf '%s' '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>' \
        '<include ignore_missing="yes">/etc/fonts/fonts.conf</include>' \
        '<selectfont><rejectfont><glob>*Oblique*</glob></rejectfont></selectfont></fontconfig>' >"$work/fonts.conf"
    if FONTCONFIG_FILE="$work/fonts.conf" "$writer" "$work/good.html" "$art" "$work/slanted.pdf" >"$work/slanted.log" 2>&1
    then
        fail "no oblique face: accepted"
    fi
    grep -q "font not installed: DejaVu Sans" "$work/slanted.log" || fail "no oblique face: $(cat "$work/slanted.log")"
    ;;
keeps_together)
    # Units that must not be parted, each after a run of one-line paragraphs
    # of its own length, so that over the pages some unit meets the foot of a
    # page at every height: a heading with the table after it, a picture with
    # its caption, a three-line paragraph. One document for each kind.
    for kind in table picture paragraph; do
        body=""
        for i in $(seq 1 30); do
            for _ in $(seq 1 $((i % 5))); do body+="<p>Füllzeile</p>"; done
            case $kind in
            table) body+="<h2>Erst$i</h2><table border=\"1\"><tr><td>Zelle$i</td></tr><tr><td>Zelle$i</td></tr>"
                   body+="<tr><td>Letzt$i</td></tr></table>" ;;
            picture) body+="<p><img src=\"art:Kugel\" height=\"120\"></p><p>Letzt$i</p>" ;;
            paragraph) body+="<p>Erst$i<br>Mitte$i<br>Letzt$i</p>" ;;
            esac
        done
        page "$body" >"$work/$kind.html"
        "$writer" "$work/$kind.html" "$art" "$work/$kind.pdf" >"$work/$kind.log" 2>&1 ||
            { fail "$kind: rejected: $(cat "$work/$kind.log")"; continue; }
        text=$(pdftotext -enc UTF-8 "$work/$kind.pdf" -)
        pages=$(pdfinfo "$work/$kind.pdf" | sed -n 's/^Pages: *//p')
        [ "$pages" -ge 4 ] || fail "$kind: only $pages pages, the units never meet a page's foot"
        # The pages of the pictures, in the order the pages draw them.
        pictures=$(pdfimages -list "$work/$kind.pdf" | awk 'NR > 2 && $3 == "image" { print $1 }')
        for i in $(seq 1 30); do
            if [ "$kind" = picture ]; then
                from=$(sed -n "${i}p" <<<"$pictures")
            else
                from=$(page_of "Erst$i")
            fi
            to=$(page_of "Letzt$i")
            [ -n "$from" ] && [ -n "$to" ] || { fail "$kind $i: not found"; continue; }
            [ "$from" = "$to" ] || fail "$kind $i: parted, from page $from to page $to"
        done
    done
    ;;
reproducible)
    # Builds of one source in other time zones and locales give the same
    # bytes: dated from SOURCE_DATE_EPOCH, never from the clock, and identified by
    # their content.
    epoch=1797416708
    utc=$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%S)
    # Several fonts: Qt writes them in an order of its own choosing.
    page '<p>Text <b>fett</b> <i>schräg</i> <code>fest</code> <img src="art:Kugel"></p>' >"$work/text.html"
    page '<p>Anderer Text</p>' >"$work/other.html"
    write() {  # NAME SOURCE [VARIABLE=VALUE...]
        local name=$1 source=$2
        shift 2
        env "$@" "$writer" "$work/$source.html" "$art" "$work/$name.pdf" >"$work/$name.log" 2>&1 ||
            fail "$name: rejected: $(cat "$work/$name.log")"
    }
    write utc text SOURCE_DATE_EPOCH=$epoch TZ=UTC LC_ALL=C.UTF-8
    write ahead text SOURCE_DATE_EPOCH=$epoch TZ=Pacific/Kiritimati LC_ALL=de_DE.UTF-8
    write behind text SOURCE_DATE_EPOCH=$epoch TZ=America/St_Johns
    write later text SOURCE_DATE_EPOCH=$((epoch + 86400 * 400)) TZ=UTC
    write now text
    write other other SOURCE_DATE_EPOCH=$epoch TZ=UTC
    cmp -s "$work/utc.pdf" "$work/ahead.pdf" || fail "a day ahead: other bytes"
    cmp -s "$work/utc.pdf" "$work/behind.pdf" || fail "hours behind: other bytes"
    created() { pdfinfo -isodates "$work/$1.pdf" | sed -n 's/^CreationDate: *//p'; }
    [ "$(created ahead)" = "${utc}Z" ] || fail "dated $(created ahead), not ${utc}Z"
    [ "$(created later)" = "$(date -u -d "@$((epoch + 86400 * 400))" +%Y-%m-%dT%H:%M:%SZ)" ] ||
        fail "a later SOURCE_DATE_EPOCH dates it $(created later)"
    now=$(date -d "$(created now)" +%s)
    [ $((now - $(date +%s))) -le 0 ] && [ $((now - $(date +%s))) -gt -60 ] ||
        fail "without SOURCE_DATE_EPOCH dated $(created now), not now"
    # The id: two equal halves, the same for the same text whenever it is
    # made, another for another text.
    id() { tr '\n' ' ' <"$work/$1.pdf" | grep -ao '/ID \[<[0-9A-F]\{32\}> <[0-9A-F]\{32\}>\]' | sed 's/[^0-9A-F<]//g'; }
    [ -n "$(id utc)" ] && [ "$(id utc | cut -d'<' -f2)" = "$(id utc | cut -d'<' -f3)" ] ||
        fail "no document id: $(id utc)"
    [ "$(id utc)" = "$(id later)" ] && [ "$(id utc)" = "$(id now)" ] || fail "the id follows the date"
    [ "$(id utc)" != "$(id other)" ] || fail "another text has the same id"
    # Every object where the cross-reference table says, in every document.
    for name in utc ahead behind later now; do
        python3 - "$work/$name.pdf" <<'EOF' || fail "$name: the cross-reference table is wrong"
import re, sys
pdf = open(sys.argv[1], "rb").read()
start = int(re.search(rb"startxref\s+(\d+)\s+%%EOF\s*$", pdf).group(1))
assert pdf[start:start + 5] == b"xref\n", "startxref"
first, count = map(int, pdf[start + 5:].split(b"\n", 1)[0].split())
table = start + 5 + len(pdf[start + 5:].split(b"\n", 1)[0]) + 1
for i in range(count):
    entry = pdf[table + 20 * i:table + 20 * i + 20]
    if entry[17:18] == b"n":
        offset = int(entry[:10])
        assert pdf[offset:].startswith(b"%d 0 obj" % (first + i)), "object %d" % (first + i)
EOF
    done
    # A date that is no date stops the build and leaves nothing behind.
    if SOURCE_DATE_EPOCH=gestern "$writer" "$work/text.html" "$art" "$work/bad.pdf" >"$work/bad.log" 2>&1; then
        fail "SOURCE_DATE_EPOCH=gestern: accepted"
    fi
    grep -q SOURCE_DATE_EPOCH "$work/bad.log" || fail "the message does not name SOURCE_DATE_EPOCH"
    [ ! -e "$work/bad.pdf" ] && [ ! -e "$work/bad.pdf.part" ] || fail "SOURCE_DATE_EPOCH=gestern: left a document"
    ;;
*)
    echo "unknown case $case_"
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] && echo "ok: $case_"
exit $((failures > 0))
