#!/usr/bin/env bash
# Installs the Debian packages the project needs.
#   install-deps.sh          what building and running the game needs
#   install-deps.sh --test   that, plus what the tests, benchmarks and fuzzing need
# Quiet when everything is present; apt-get update only when something is missing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config lld
  # engine libraries
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libgl-dev libgl1-mesa-dri libglu1-mesa-dev
  libfreetype-dev libfontconfig-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  zlib1g-dev libluajit-5.1-dev
  # faces the game's fonts fall back on, and the file dialogs
  fonts-liberation fonts-dejavu-core fonts-wqy-microhei
  zenity
  # the demo data's picture generators
  libcairo2-dev
)

case "${1:-}" in
  "") ;;
  --test)
    PACKAGES+=(
      libgtest-dev googletest libbenchmark-dev
      # end-to-end runs through a real X server, some with a window manager on it
      xvfb libx11-dev libxtst-dev openbox
      # fuzz targets are built with clang's libFuzzer
      clang
      # the compiler cache the contributing guide builds with
      ccache
    )
    ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
