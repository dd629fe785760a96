#!/usr/bin/env bash
# Builds the game and starts it in the player's data directory, where it keeps its files.
source "$(dirname "$0")/scripts/setup.sh"
ensure_packages
build "$top/build"
data="${XDG_DATA_HOME:-$HOME/.local/share}/flimmsrund"
mkdir -p "$data"
[ -e "$data/Flimmsrund-Hilfe.pdf" ] || cp "$top/art/Flimmsrund-Hilfe.pdf" "$data/" 2>/dev/null || true
cd "$data"
exec "$top/build/flimmsrund"
