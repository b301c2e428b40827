#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Quiet when everything is present; apt-get update only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config lld
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libgl-dev libgl1-mesa-dri libglu1-mesa-dev mesa-utils
  libfreetype-dev libfontconfig-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  zlib1g-dev libluajit-5.1-dev
  fonts-liberation fonts-dejavu-core fonts-wqy-microhei
  zenity
  libcairo2-dev
  libgtest-dev googletest libbenchmark-dev
  xvfb libx11-dev libxtst-dev
  clang
)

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
