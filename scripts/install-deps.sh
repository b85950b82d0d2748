#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Idempotent and quick when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qtbase5-dev qtbase5-dev-tools
    libqt5websockets5-dev
    qtwebengine5-dev libqt5webchannel5-dev
    qtmultimedia5-dev libqt5multimedia5-plugins
    libqt5x11extras5-dev
    qttools5-dev qttools5-dev-tools clang-format
    libxcb1-dev libxcb-ewmh-dev
    xvfb xauth xdotool x11-utils procps
    openbox  # a window manager for the tests that need one
    fonts-wqy-microhei
    qttranslations5-l10n
    libbenchmark-dev
    openssl
    pulseaudio pulseaudio-utils
    nodejs npm
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

# node and npm may come from outside Debian on some machines; accept those.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
    filtered=()
    for p in "${missing[@]}"; do
        [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p")
    done
    missing=("${filtered[@]}")
fi

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
