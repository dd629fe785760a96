#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# help_writer on small sources of our own.
# writer_test.sh HELP_WRITER ART_DIRECTORY CASE, CASE one of: rejects keeps_together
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
*)
    echo "unknown case $case_"
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] && echo "ok: $case_"
exit $((failures > 0))
