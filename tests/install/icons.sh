#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The icons installed into the hicolor theme: each in a directory the theme
# lists and named after the application; each bitmap exactly the size the
# theme gives its directory, opaque and not one flat colour.
# Usage: icons.sh INSTALLED_HICOLOR_DIRECTORY APP_ID
set -euo pipefail
icons=$1
id=$2
theme=/usr/share/icons/hicolor/index.theme
[ -f "$theme" ] || { echo "FAIL: no hicolor theme at $theme"; exit 1; }
directories=$(sed -n 's/^Directories=//p' "$theme" | tr , '\n')

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$icons/scalable/apps/$id.svg" ] || fail "no scalable icon"
pngs=0
while IFS= read -r -d '' file; do
    dir=${file#"$icons/"}
    dir=${dir%/*}
    grep -qxF "$dir" <<<"$directories" || { fail "$dir is no directory of the theme"; continue; }
    name=${file##*/}
    [ "${name%.*}" == "$id" ] || fail "$dir/$name is not named $id"
    [[ $name == *.png ]] || continue
    pngs=$((pngs + 1))
    size=$(awk -v section="[$dir]" '$0 == section { inside = 1; next } /^\[/ { inside = 0 }
                                    inside && sub(/^Size=/, "") { print }' "$theme")
    # Opaque and varied: the icon's SVG fills its square with a picture.
    actual=$(identify -format '%wx%h %[opaque] %[fx:standard_deviation > 0.05]' "$file")
    [ "$actual" == "${size}x$size true 1" ] || fail "$dir/$name: $actual, expected ${size}x$size true 1"
done < <(find "$icons" -type f -print0)
[ $pngs -gt 0 ] || fail "no bitmap sizes"
echo "$pngs bitmap sizes and the scalable icon checked, $failures failed"
[ $failures -eq 0 ]
