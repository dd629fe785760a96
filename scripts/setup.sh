# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by play.sh and test.sh: the Debian packages the game needs, and the build.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(cmake g++ make pkg-config qt6-base-dev qt6-svg-dev libgl-dev libcanberra-dev libasound2-dev
          libx11-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-dejavu-extra sound-theme-freedesktop
          xvfb xdotool x11-utils imagemagick python3 time clang-14 libclang-rt-14-dev
          desktop-file-utils appstream hicolor-icon-theme libglib2.0-bin mount
          poppler-utils qt6-wayland clang-format-14
          build-essential debhelper dpkg-dev fakeroot lintian autopkgtest locales xauth)

ensure_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "Missing packages. Install them with:"
        echo "  sudo apt-get install ${missing[*]}"
        exit 1
    fi
}

# configure DIR [cmake options...]
configure() {
    local dir=$1
    shift
    cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# build DIR [cmake options...]: everything.
build() {
    configure "$@"
    cmake --build "$1" -j "$(nproc)"
}

# The layout .clang-format describes: checked, never rewritten here. And the
# licence line every source file carries.
check_format() {
    (cd "$top" && find src tests tools bench fuzz help desktop \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 clang-format-14 --dry-run -Werror)
    local unmarked
    unmarked=$(cd "$top" && git ls-files -- '*.cpp' '*.h' '*.sh' '*.py' '*.svg' '*.html' '*CMakeLists.txt' |
        xargs -d '\n' grep -L 'SPDX-License-Identifier: GPL-3.0-or-later' || true)
    [ -z "$unmarked" ] || { echo "No licence line in:" $unmarked; return 1; }
}
