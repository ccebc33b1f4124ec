#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's pictures of the main window, the processed-text window after PROCESS and
# the About box from the real program, on a virtual X server, into docs/images/.
# Usage: bash tools/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: bash tools/deps.sh installs it" >&2; exit 1; }
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target glimmerdex-screenshots

# A fixed screen size and DPI, so that pictures taken on different machines match; xcb, not
# offscreen, so that the pictures show what an X desktop shows.
QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 \
  xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -dpi 96" \
  "$build/tools/screenshots/glimmerdex-screenshots" docs/images
