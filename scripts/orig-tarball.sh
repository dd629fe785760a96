#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The upstream tarball of the Debian source package, from a commit of the tree:
#   scripts/orig-tarball.sh [DIRECTORY [COMMIT]]
# writes DIRECTORY/flimmsrund_2.5.orig.tar.xz (DIRECTORY defaults to the
# directory above the tree, COMMIT to HEAD) and prints its path.
# The same commit gives the same bytes on any machine with the same xz:
# git archive stamps every file with the commit's time, as root, in the
# tree's order, with modes of its own (not the user's umask), and xz runs single-threaded with fixed settings and no
# timestamp of its own. debian/ stays out: it travels in the source package's
# own debian.tar.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$top/..}" && pwd)
commit=${2:-HEAD}
version=$(sed -n 's/^project(flimmsrund VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }
tarball="$out/flimmsrund_$version.orig.tar.xz"

[ -z "$(git -C "$top" status --porcelain --untracked-files=no)" ] ||
    echo "note: uncommitted changes are not in the tarball (it is made from $commit)" >&2
git -C "$top" -c tar.umask=0022 archive --format=tar --prefix="flimmsrund-$version/" "$commit" -- . ':(exclude)debian' |
    xz --format=xz --check=crc64 -6 --threads=1 > "$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
