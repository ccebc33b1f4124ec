#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under a window manager (openbox on a virtual X display): a file dropped on
# the text the way a file manager drops it opens as Open Text opens it. The text is then
# copied to the clipboard and read back: the file's words, not its address.
# Usage: drop_file_test.sh EDITOR DROPPER. Exit 77 (skipped) where Xvfb, openbox, xdotool
# or xclip is missing.
set -uo pipefail
editor=$1
dropper=$2
for tool in xvfb-run openbox xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' bash "$0" "$@"
fi

work=$(mktemp -d)
source "$(dirname "$0")/../start_openbox.sh"
QT_QPA_PLATFORM=xcb "$editor" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" "$wm" 2>/dev/null; rm -rf "$work"' EXIT

printf 'The keeper climbed the dropped steps\r\n' > "$work/dropped chapter.txt"
# Inside the text box, below the menu bar and the Insert rows, whatever the font.
"$dropper" "Glimmerdex Information Sizer" 280 200 "file://$work/dropped%20chapter.txt"$'\r\n' \
  || { echo "the drop did not go through"; exit 1; }

main=$(xdotool search --onlyvisible --name "^Glimmerdex Information Sizer$" | head -n 1)
[ -n "$main" ] || { echo "main window not found"; exit 1; }
xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 280 200 click 1  # the focus starts on the calculator choice
for _ in $(seq 100); do  # the file opens once the drop has been answered
  xdotool key ctrl+a ctrl+c
  text=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
  case $text in
    "The keeper climbed the dropped steps"*) echo "the dropped file opened"; exit 0 ;;
    file://*) echo "the drop typed the file's address: $text"; exit 1 ;;
  esac
  sleep 0.2
done
echo "after the drop the text is \"$text\""
exit 1
