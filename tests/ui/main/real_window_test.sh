#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built editor on a virtual X display with the xcb platform, finds its window by
# its caption, closes it as a window manager would, and expects the program to end cleanly.
# Usage: real_window_test.sh EDITOR CLOSER. Exit 77 (skipped) where Xvfb is missing.
set -uo pipefail
editor=$1
closer=$2
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }

if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' bash "$0" "$@"
fi

QT_QPA_PLATFORM=xcb "$editor" &
pid=$!
size=$("$closer" "Glimmerdex Information Sizer" 20) || { kill "$pid"; echo "window not found"; exit 1; }
echo "window found, $size"
width=${size%x*}
[ "$width" -eq 562 ] || { kill "$pid"; echo "window is $width pixels wide, not 562"; exit 1; }

for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  echo "the editor did not end after its window was closed"
  exit 1
fi
wait "$pid"
status=$?
echo "the editor ended with status $status"
exit "$status"
