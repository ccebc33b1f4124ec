#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the code's formatting, builds everything and runs the whole test suite; then the
# GUI-free, window and batch-tool tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the batch tool's two-thread pipeline under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
# The house style first: a file out of it fails the run before anything is built.
bash tools/check-format.sh
jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DGLIMMERDEX_BENCH=ON "${launcher[@]}"
cmake --build build -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"

# No benchmarks: the sanitizers look at what the tests run. -O1 keeps both the build and the
# run short; frame pointers are kept for readable reports.
sanitized() {
  local dir=$1 flags=$2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERDEX_BENCH=OFF "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer" -DCMAKE_C_FLAGS="$flags -fno-omit-frame-pointer"
}

sanitized build-asan "-fsanitize=address,undefined -fno-sanitize-recover=all"
cmake --build build-asan -j"$jobs" --target core_tests formats_tests calc_tests cli_tests glimmerdex-fit \
  form1_tests form2_tests find_window_tests text_search_tests about_tests pictures_window_tests
# libdbus keeps a few blocks for the life of the process on purpose.
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 QT_QPA_PLATFORM=offscreen
for t in core/core_tests formats/formats_tests formats/calculator/calc_tests cli/cli_tests ui/main/form1_tests ui/processed/form2_tests \
  ui/find/find_window_tests ui/find/text_search_tests ui/about/about_tests ui/pictures/pictures_window_tests; do
  echo "== $t under ASan and UBSan"
  "build-asan/tests/$t" > "build-asan/$(basename "$t").log" 2>&1 || { cat "build-asan/$(basename "$t").log"; exit 1; }
done
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

sanitized build-tsan "-fsanitize=thread"
cmake --build build-tsan -j"$jobs" --target cli_tests glimmerdex-fit
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" -R '^(Pipeline|ReadAndFitTest|Tool|ToolFaults)\.'
