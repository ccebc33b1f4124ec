#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing, with root rights (sudo when not root).
#   deps.sh run    what building and running the editor and glimmerdex-fit need (tools/run.sh)
#   deps.sh test   that and the test, sanitizer and packaging tools (tools/test.sh); the default
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config git
  qt6-base-dev libgl-dev
  libticonv-dev libtifiles-dev libzip-dev libgumbo-dev libxml2-dev libmd4c-dev libmd4c-html0-dev
  librsvg2-bin
  fonts-dejavu-core fonts-noto-core
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format
  xvfb xauth x11-utils openbox xdotool xclip
  libx11-dev
  desktop-file-utils appstream libxml2-utils dpkg-dev file help2man man-db lintian binutils bsdextrautils
  bash-completion xdg-utils libglib2.0-bin
)

case ${1:-test} in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: deps.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "These Debian packages are missing and installing them needs root rights, which sudo is not here to give. As root, run:" >&2
  echo "  apt-get update && ${install[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}"
