#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the editor and glimmerdex-fit, without the tests, and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh run
# The tests and benchmarks need packages of their own (tools/test.sh installs them and
# switches them back on in the same build tree).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DGLIMMERDEX_BENCH=OFF
cmake --build build -j"$(nproc)" --target glimmerdex-editor glimmerdex-fit
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: the editor needs one. For batch work use build/cli/glimmerdex-fit --help."
  exit 0
fi
exec build/app/glimmerdex-editor "$@"
