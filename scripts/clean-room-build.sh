#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from its source package in a fresh Debian 12 root
# that holds nothing but build-essential and the Build-Depends, so a
# Build-Depends that a developer's machine hides shows here:
#   scripts/clean-room-build.sh [OUTPUT_DIRECTORY [COMMIT]]
# The source package is made from COMMIT (HEAD unless told), the results (the
# source package, the binary packages, the .changes, .buildinfo and the build
# log) go to OUTPUT_DIRECTORY (../clean-room unless told).
# Needs root and mmdebstrap. The root comes from this machine's own apt
# sources: it downloads a whole system, so it is no part of the test command.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
suite=bookworm
fail() {
    echo "clean-room build: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root (mmdebstrap makes the root with chroot and mounts)"
command -v mmdebstrap > /dev/null || fail "needs mmdebstrap: apt-get install mmdebstrap"
mkdir -p "${1:-$top/../clean-room}"
out=$(cd "${1:-$top/../clean-room}" && pwd)
commit=${2:-HEAD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The source package a distribution gets: the upstream tarball, and debian/ beside it.
"$top/scripts/orig-tarball.sh" "$work" "$commit" > /dev/null
tar -xf "$work"/*.orig.tar.xz -C "$work"
tree=("$work"/flimmsrund-*/)
git -C "$top" archive "$commit" debian | tar -x -C "${tree[0]}"
(cd "$work" && dpkg-source --build "$(basename "${tree[0]}")") > "$work/source.log" ||
    { cat "$work/source.log"; fail "dpkg-source failed"; }
rm -rf "${tree[0]}"
dsc=$(basename "$work"/*.dsc)

# Every source this machine's apt reads that serves the suite, as it is written there.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && grep -Eq "^[^#]*\b$suite(-[a-z]+)?\b" "$file" && sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || fail "no apt source of this machine serves $suite"
echo "apt sources: ${sources[*]}"

# In the root: the Build-Depends installed (recommends left out), then the
# source package unpacked and built, source and binaries, by a user of its own.
printf '%s\n' 'set -e' 'cd /build' "dpkg-source --extract $dsc src" 'cd src' 'dpkg-buildpackage -us -uc' \
    > "$work/build.sh"
# The hooks run outside the root, with "$1" its place.
export CLEAN_ROOM_WORK=$work CLEAN_ROOM_OUT=$out CLEAN_ROOM_DSC=$dsc
start=$SECONDS
status=0
mmdebstrap --variant=buildd --format=null \
    --customize-hook='mkdir "$1/build" && cp "$CLEAN_ROOM_WORK"/flimmsrund_* "$CLEAN_ROOM_WORK/build.sh" "$1/build"' \
    --customize-hook='chroot "$1" apt-get build-dep --yes --no-install-recommends "/build/$CLEAN_ROOM_DSC"' \
    --customize-hook='chroot "$1" useradd --create-home builder && chroot "$1" chown -R builder: /build' \
    --customize-hook='chroot "$1" runuser -u builder -- sh /build/build.sh > "$CLEAN_ROOM_OUT/build.log" 2>&1' \
    --customize-hook='rm -rf "$1/build/src" "$1/build/build.sh" && cp "$1"/build/* "$CLEAN_ROOM_OUT"' \
    "$suite" /dev/null "${sources[@]}" > "$work/mmdebstrap.log" 2>&1 || status=$?
echo "clean-room build: $((SECONDS - start)) s"
if [ $status -ne 0 ]; then
    tail -30 "$work/mmdebstrap.log"
    [ -f "$out/build.log" ] && tail -40 "$out/build.log"
    fail "failed (status $status)"
fi
ls -l "$out"
