#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need.
# Only what is missing is installed; on a machine that has everything this
# is a quick no-op. Runs as root, or through sudo otherwise.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libpng-dev zlib1g-dev
  libogg-dev libvorbis-dev libfontconfig-dev libfreetype-dev
  fonts-ipafont-gothic fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-apps
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
