#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that two builds of glimmerdex-fit give the same bytes for the same books, read from
# a file and from a pipe, written to standard output and with -o: for a change meant to make
# the tool faster and nothing else.
#   tools/same-output.sh OLD/glimmerdex-fit NEW/glimmerdex-fit BOOK... [-- OPTIONS...]
# Prints one line per book and way, and ends with status 1 when any output differs.
set -eu
if [ $# -lt 3 ]; then
    echo "usage: $0 OLD-TOOL NEW-TOOL BOOK... [-- OPTIONS...]" >&2
    exit 2
fi
old=$1 new=$2
shift 2
books=
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    books="$books $1"
    shift
done
[ $# -gt 0 ] && shift  # the options follow the --
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
status=0
compare() {  # WAY BOOK: the two outputs of the way just run
    if cmp -s "$work/old" "$work/new"; then
        echo "same      $2 ($1)"
    else
        echo "DIFFERENT $2 ($1)"
        status=1
    fi
}
for book in $books; do
    "$old" "$@" "$book" > "$work/old" 2>/dev/null || true
    "$new" "$@" "$book" > "$work/new" 2>/dev/null || true
    compare file "$book"
    cat "$book" | "$old" "$@" > "$work/old" 2>/dev/null || true
    cat "$book" | "$new" "$@" > "$work/new" 2>/dev/null || true
    compare pipe "$book"
    cat "$book" | "$old" "$@" | cat > "$work/old" 2>/dev/null || true
    cat "$book" | "$new" "$@" | cat > "$work/new" 2>/dev/null || true
    compare "pipe to pipe" "$book"
    rm -f "$work/old" "$work/new"
    "$old" "$@" -o "$work/old" "$book" 2>/dev/null || true
    "$new" "$@" -o "$work/new" "$book" 2>/dev/null || true
    compare "-o" "$book"
done
exit $status
