#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a distribution and a player get it: the source package
# made from the committed tree's upstream tarball, built twice in different
# surroundings to the same bytes, clean for lintian, installed with apt,
# started from its menu entry, then removed and purged without a trace, the
# player's files kept; and its as-installed test run as a distribution runs it.
# Needs root (apt-get); a machine that already has the package is refused.
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
package=flimmsrund
version=2.5-1
deb=${package}_${version}_amd64.deb

if [ "$(id -u)" -ne 0 ]; then
    echo "package test SKIPPED: it installs with apt-get and needs root"
    exit 0
fi
if status=$(dpkg-query -W -f='${db:Status-Abbrev} ${Version}' "$package" 2>/dev/null) && [[ $status != un* ]]; then
    echo "FAIL: $package is on this machine already ($status). This test installs, removes and" >&2
    echo "purges it and restores nothing: run 'apt-get purge $package' first if you can spare it." >&2
    exit 1
fi

source "$top/tests/e2e/lib.sh" "/usr/games/$package"
installed=no
finish() {
    # Only what this test installed is taken away again.
    if [ $installed == yes ]; then apt-get purge -y -qq "$package" > /dev/null 2>&1 || true; fi
    cleanup
}
trap finish EXIT
chmod 755 "$work"  # apt reads the package as its own user

# build NAME DIRECTORY [dpkg-buildpackage options...], in the surroundings the caller sets.
build() {
    local name=$1 dir=$2 start=$SECONDS
    shift 2
    (cd "$dir" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" \
        nice -n 10 /usr/bin/time -f '%U %S' -o "$work/$name.time" dpkg-buildpackage -us -uc "$@") \
        > "$work/$name.log" 2>&1 || { tail -40 "$work/$name.log"; fail "dpkg-buildpackage failed ($name)"; }
    # Processor time too: on a busy machine the time it took says little.
    echo "$name built in $((SECONDS - start)) s ($(awk '{ printf "%d", $1 + $2 }' "$work/$name.time") s of processor time)"
}

# The source package: the upstream tarball the script makes from HEAD, and debian/ beside it.
[ -z "$(git -C "$top" status --porcelain)" ] || echo "note: uncommitted changes are not in the package (it is built from HEAD)"
mkdir "$work/a"
orig=$("$top/scripts/orig-tarball.sh" "$work/a" 2> /dev/null)
[ "$orig" == "$work/a/${package}_${version%-*}.orig.tar.xz" ] || fail "the tarball script made $orig"
cmp -s "$orig" "$("$top/scripts/orig-tarball.sh" "$work" 2> /dev/null)" ||
    fail "the upstream tarball came out different the second time"
tar -xf "$orig" -C "$work/a"
tree="$work/a/$package-${version%-*}"
[ -d "$tree" ] && [ ! -e "$tree/debian" ] || fail "the upstream tarball does not hold the tree without debian/"
git -C "$top" archive HEAD debian | tar -x -C "$tree"
(umask 022 && TZ=UTC LC_ALL=C.UTF-8 build "source and binary packages" "$tree")
changes="$work/a/${package}_${version}_amd64.changes"
[ -f "$work/a/$deb" ] && [ -f "$work/a/${package}_$version.dsc" ] && [ -f "$changes" ] || fail "not built: $(ls "$work/a")"

# The same source package unpacked and built again later, in a deeper
# directory, a day ahead (UTC+14), in German, with another umask, and without
# its tests, which must leave the packages as they are.
mkdir -p "$work/b/deeper/place" "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" || fail "no German locale to build in"
(
    umask 002
    export TZ=Pacific/Kiritimati LOCPATH="$work/locale" DEB_BUILD_OPTIONS=nocheck
    export LC_ALL=de_DE.UTF-8 2> /dev/null  # bash itself cannot see the locale: its programs can
    dpkg-source --extract "$work/a/${package}_$version.dsc" "$work/b/deeper/place/tree" > "$work/extract.log" 2>&1 ||
        { cat "$work/extract.log"; fail "dpkg-source cannot unpack the source package"; }
    build "binary packages again" "$work/b/deeper/place/tree" -b
)
for built in "$work"/a/*.deb; do
    again="$work/b/deeper/place/$(basename "$built")"
    if ! cmp -s "$built" "$again"; then
        # diffoscope, where it is installed, names what differs; else the files that do.
        if command -v diffoscope > /dev/null; then
            diffoscope --text "$work/diffoscope.txt" "$built" "$again" > /dev/null 2>&1 || true
            head -60 "$work/diffoscope.txt"
        else
            dpkg-deb --raw-extract "$built" "$work/built" && dpkg-deb --raw-extract "$again" "$work/again"
            diff -r "$work/built" "$work/again" || true
            diff <(cd "$work/built" && find . -mindepth 1 -printf '%M %u %g %T@ %p\n' | sort) \
                <(cd "$work/again" && find . -mindepth 1 -printf '%M %u %g %T@ %p\n' | sort) || true
        fi
        fail "$(basename "$built") is not reproducible"
    fi
done
echo "reproducible: $(cd "$work/a" && ls ./*.deb | xargs -n1 basename | paste -sd' ') the same byte for byte"

# Every tag of severity error or warning fails, on the source package, the binary packages and the upload alike.
lintian "$changes" > "$work/lintian.txt" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian.txt" || echo "lintian: no error, no warning"
! grep -q '^[EW]:' "$work/lintian.txt" || fail "lintian reports errors or warnings"
grep -q " ${package}_$version.dsc$" "$changes" || fail "the upload holds no source package for lintian"

# apt ARGS...: quiet, its output shown only when it fails.
apt() {
    (cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get -y -qq "$@") > "$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; fail "apt-get $* failed"; }
}
installed=yes
apt install "./a/$deb"
dpkg -L "$package" | sort > "$work/files"

# What a player, a desktop and a software centre look for.
id=de.flimmsrund.flimmsrund
expected=(/usr/games/flimmsrund /usr/games/flimmsrund-start
          /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml
          /usr/share/icons/hicolor/scalable/apps/$id.svg
          /usr/share/flimmsrund/Flimmsrund-Hilfe.pdf /usr/share/flimmsrund/about.html
          /usr/share/man/man6/flimmsrund.6.gz /usr/share/man/man6/flimmsrund-start.6.gz
          /usr/share/doc/flimmsrund/copyright)
for size in 16 22 24 32 48 64 128 256 512; do
    expected+=("/usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -s "$file" ] && grep -qxF "$file" "$work/files" || fail "$file is not installed by the package"
done
[ -x /usr/games/flimmsrund ] && [ -x /usr/games/flimmsrund-start ] || fail "the programs are not executable"
pdfinfo /usr/share/flimmsrund/Flimmsrund-Hilfe.pdf > /dev/null || fail "the help is not a readable PDF"
grep -q '^License: GPL-3.0-or-later' /usr/share/doc/flimmsrund/copyright || fail "the copyright file names no licence"

# A player's session: a home of its own, the menu entry's command as the desktop runs it.
entries=(/usr/share/applications/*flimmsrund*.desktop)
[ ${#entries[@]} -eq 1 ] || fail "not one desktop entry: ${entries[*]}"
command=$(sed -n 's/^Exec=//p' "${entries[0]}" | sed 's/ *%[fFuUick]//g')
eval "words=($command)"
grep -qxF "${words[0]}" "$work/files" || fail "the entry starts ${words[0]}, which the package does not install"
home="$work/home"
data="$home/.local/share/flimmsrund"
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
start_x
(cd "$home" && env -i DISPLAY="$DISPLAY" HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$work/runtime" \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games "${words[@]}" > "$work/game.log" 2>&1) &
pids+=($!)
await_dialog
table=$(xdotool search --onlyvisible --name '^Flimmsrund 2.5$' | head -1)
program=$(xdotool getwindowpid "$table")
pids+=("$program")
[ "$(readlink "/proc/$program/exe")" == /usr/games/flimmsrund ] || fail "the window is not the installed game's"
shot package
start_game Eva
sleep 1
xdotool key Escape
wait_for 10 bash -c "! kill -0 $program 2>/dev/null" || fail "the program did not end"
[ "$(cat "$data/Punkte.txt"; echo x)" == "$(crlf "0          Eva"; echo x)" ] || fail "no game recorded in $data"
cmp -s /usr/share/flimmsrund/Flimmsrund-Hilfe.pdf "$data/Flimmsrund-Hilfe.pdf" || fail "the help is not in $data"

# Removing and purging take every file of the package and leave the player's alone.
snapshot() { (cd "$home" && find . -printf '%p %y %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }
snapshot > "$work/home.before"
left_over() {
    while read -r path; do
        if [ "$path" == /. ]; then
            continue
        elif [ -d "$path" ] && [ ! -L "$path" ]; then
            # A directory may stay while another package still owns it.
            dpkg -S "$path" > /dev/null 2>&1 || echo "$path"
        elif [ -e "$path" ] || [ -L "$path" ]; then
            echo "$path"
        fi
    done < "$work/files"
}
apt remove "$package"
[ -z "$(left_over)" ] || fail "left after apt-get remove: $(left_over)"
snapshot | diff "$work/home.before" - || fail "apt-get remove changed the player's files"
# A package with nothing to keep is gone after remove: purge it as installed.
apt install "./a/$deb"
apt purge "$package"
installed=no
[ -z "$(left_over)" ] || fail "left after apt-get purge: $(left_over)"
[[ $(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || echo un) == un* ]] ||
    fail "dpkg still knows $package after the purge"
snapshot | diff "$work/home.before" - || fail "apt-get purge changed the player's files"

# The as-installed test, run as a distribution runs it against the built packages.
installed=yes
start=$SECONDS
autopkgtest "$changes" -- null > "$work/autopkgtest.log" 2>&1 || { tail -40 "$work/autopkgtest.log"; fail "the autopkgtest failed"; }
grep -qE '^play +PASS' "$work/autopkgtest.log" || { tail -40 "$work/autopkgtest.log"; fail "the autopkgtest did not pass"; }
echo "autopkgtest: play passed in $((SECONDS - start)) s"
apt purge "$package"
installed=no
[ -z "$(left_over)" ] || fail "left after the autopkgtest's purge: $(left_over)"
echo "1 passed, 0 failed"
