#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the growing-windows tests on a 1366x768 virtual X display under openbox, once with the
# usual 96 dpi type and once with 144 dpi type.
# Usage: growing_windows_test.sh TESTS. Exit 77 (skipped) where Xvfb or openbox is missing.
set -uo pipefail
tests=$1
for tool in xvfb-run openbox; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s '-screen 0 1366x768x24 -dpi 96' bash "$0" "$@"
fi

source "$(dirname "$0")/../start_openbox.sh"
trap 'kill "$wm" 2>/dev/null' EXIT
status=0
for dpi in 96 144; do
  echo "== $dpi dpi"
  QT_QPA_PLATFORM=xcb QT_FONT_DPI=$dpi "$tests" || status=1
done
exit "$status"
