#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game and starts it in the player's data directory, where it keeps its files.
source "$(dirname "$0")/scripts/setup.sh"
ensure_packages
configure "$top/build"
# Only what it starts: the game and its help.
cmake --build "$top/build" -j "$(nproc)" --target flimmsrund help_pdf
data="${XDG_DATA_HOME:-$HOME/.local/share}/flimmsrund"
mkdir -p "$data"
# The help as built: a newer build replaces the player's copy, whole or not at
# all, and a copy that cannot be made never keeps the game from starting.
help="$top/build/Flimmsrund-Hilfe.pdf"
if [ "$help" -nt "$data/Flimmsrund-Hilfe.pdf" ]; then
    { cp -p "$help" "$data/.Flimmsrund-Hilfe.pdf.part" &&
        mv -fT "$data/.Flimmsrund-Hilfe.pdf.part" "$data/Flimmsrund-Hilfe.pdf"; } 2>/dev/null ||
        rm -f "$data/.Flimmsrund-Hilfe.pdf.part" 2>/dev/null || true
fi
cd "$data"
exec "$top/build/flimmsrund"
