# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the real-window tests: starts openbox on the virtual display and returns once it
# manages the screen (its pid in $wm). A window mapped while the window manager is still
# starting up can be left unmapped, so the editor starts only after this.
ready=$(mktemp -u)
openbox --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 200); do
  [ -e "$ready" ] && break
  sleep 0.1
done
rm -f "$ready"
