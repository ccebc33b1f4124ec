#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under a window manager (openbox on a virtual X display): after the main
# window has been brought back to the front, a second PROCESS (F5) must bring the Processed
# Text window in front again and make it the active window.
# Usage: front_window_test.sh EDITOR. Exit 77 (skipped) where Xvfb, openbox or xdotool is missing.
set -uo pipefail
editor=$1
for tool in xvfb-run openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' bash "$0" "$@"
fi

source "$(dirname "$0")/../start_openbox.sh"
QT_QPA_PLATFORM=xcb "$editor" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" "$wm" 2>/dev/null' EXIT

wait_for() {  # NAME: the id of the visible window named NAME
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
active_name() { xdotool getactivewindow getwindowname 2>/dev/null; }

main=$(wait_for "Glimmerdex Information Sizer") || { echo "main window not found"; exit 1; }
xdotool windowactivate --sync "$main"
xdotool type "The keeper climbed the steps"
xdotool key F5
wait_for "Processed Text" >/dev/null || { echo "the first PROCESS showed no window"; exit 1; }

xdotool windowactivate --sync "$main"
[ "$(active_name)" = "Glimmerdex Information Sizer" ] || { echo "could not bring the main window back"; exit 1; }
xdotool key F5
for _ in $(seq 200); do  # a busy machine may take seconds
  [ "$(active_name)" = "Processed Text" ] && { echo "the second PROCESS is in front"; exit 0; }
  sleep 0.1
done
echo "after the second PROCESS the active window is \"$(active_name)\""
exit 1
