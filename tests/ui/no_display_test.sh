#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The editor started where there is no display (an empty environment: no DISPLAY,
# WAYLAND_DISPLAY or QT_QPA_PLATFORM) says so in one line and ends with status 1 instead of
# aborting in Qt; --help and --version still answer, as help2man and packagers need.
# Usage: no_display_test.sh EDITOR
set -uo pipefail
editor=$1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for args in "" "book.txt"; do
  # shellcheck disable=SC2086 # the file name is a word of its own or none
  out=$(env -i "$editor" $args 2>&1)
  status=$?
  [ "$status" -eq 1 ] || fail "'glimmerdex-editor $args' without a display ends with status $status, not 1"
  [ "$out" = "glimmerdex-editor needs a graphical display; for batch work use glimmerdex-fit" ] \
    || fail "'glimmerdex-editor $args' without a display prints: $out"
done

out=$(env -i "$editor" --version 2>&1) || fail "--version without a display fails: $out"
grep -qE '^GlimmerdexEditor [0-9]+\.[0-9]+\.[0-9]+$' <<<"$out" || fail "--version prints: $out"
out=$(env -i "$editor" --help 2>&1) || fail "--help without a display fails: $out"
grep -qF '[FILE]' <<<"$out" || fail "--help does not name [FILE]: $out"

[ "$failures" -eq 0 ] || exit 1
echo "no-display checks passed"
