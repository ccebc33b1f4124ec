#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the editor and the tests need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev libgl-dev
  libticonv-dev libtifiles-dev libzip-dev
  librsvg2-bin
  libgtest-dev libgmock-dev libbenchmark-dev
  clang
  xvfb xauth x11-utils openbox xdotool xclip
  libx11-dev
  fonts-dejavu-core fonts-noto-core
  desktop-file-utils appstream libxml2-utils dpkg-dev file help2man man-db lintian binutils bsdextrautils bash-completion
  xdg-utils libglib2.0-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
