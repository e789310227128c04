#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up and runs every test: the normal build and clang-tidy's
# checks, a Release build, a build under AddressSanitizer and
# UndefinedBehaviorSanitizer, the engine and osv-report under
# ThreadSanitizer, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
# OSV_JOBS limits the parallel jobs of the builds and the tests (default: one per core).
jobs=${OSV_JOBS:-$(nproc)}
export OSV_JOBS=$jobs
bash scripts/setup.sh --test
# What CI runs is built with every warning an error.
cmake -S . -B build -DOSV_WARNINGS_AS_ERRORS=ON >/dev/null
ninja -C build -j "$jobs"

export QT_QPA_PLATFORM=offscreen

# A decimal-comma locale of our own, so the tests that switch the process
# locale run on a machine that has only C and POSIX; and the single-byte
# Russian locales, whose users read the programs' texts in their own sets.
mkdir -p build/locale
for charset in UTF-8 CP1251 KOI8-R; do
  if [ ! -d "build/locale/ru_RU.$charset" ]; then
    localedef -i ru_RU -f "$charset" "build/locale/ru_RU.$charset" || echo "ru_RU.$charset not generated; its tests skip"
  fi
done
export LOCPATH=$PWD/build/locale

echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== clang-tidy over the tree"
bash scripts/tidy.sh build

echo "== Release build, every warning an error"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSV_TESTS=ON -DOSV_BENCH=OFF \
  -DOSV_WARNINGS_AS_ERRORS=ON >/dev/null
ninja -C build-release -j "$jobs"
ctest --test-dir build-release --output-on-failure -j "$jobs"

echo "== staged install and package"
bash scripts/check-install.sh build

echo "== a screen reader in the file dialogs (Xvfb, AT-SPI)"
# OSV_TEST_DISPLAY names the X display to use (default: the first free one).
/usr/bin/python3 tests/accessibility_stress.py build/osv --rounds 20 ${OSV_TEST_DISPLAY:+--display "$OSV_TEST_DISPLAY"}

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSV_SANITIZE=ON -DOSV_BENCH=OFF \
  -DOSV_TESTS=ON -DOSV_WARNINGS_AS_ERRORS=ON >/dev/null
ninja -C build-asan -j "$jobs"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Reports name functions and lines only with a symbolizer at hand.
[ -x /usr/lib/llvm-14/bin/llvm-symbolizer ] && export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== engine tests and osv-report under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSV_TSAN=ON -DOSV_BENCH=OFF \
  -DOSV_TESTS=ON -DOSV_WARNINGS_AS_ERRORS=ON >/dev/null
ninja -C build-tsan -j "$jobs" osv_tests osv-report
# Debian's Qt is not built with ThreadSanitizer (osv-report-pdf, which the
# tests run, loads it): its own locking is left out of the reports.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L engine
# A million journal rows read, opened and written on osv-report's threads:
# under the sanitizer, and byte for byte what the normal build writes.
tsan_dir=$(mktemp -d)
trap 'rm -rf "$tsan_dir"' EXIT
python3 bench/gen_document.py 1000000 "$tsan_dir/1m.осв"
for options in "" "--format json" "--check --format json" "--jobs 3 --format csv"; do
  # shellcheck disable=SC2086 # the options are words
  build-tsan/osv-report $options "$tsan_dir/1m.осв" >"$tsan_dir/tsan.out"
  # shellcheck disable=SC2086
  build/osv-report $options "$tsan_dir/1m.осв" >"$tsan_dir/plain.out"
  cmp "$tsan_dir/tsan.out" "$tsan_dir/plain.out"
  echo "osv-report $options: $(wc -c <"$tsan_dir/tsan.out") bytes, as the normal build writes them"
done
rm -rf "$tsan_dir"

fuzz_seconds=${OSV_FUZZ_SECONDS:-60}
# Two thirds of the time on inputs of up to 4 KiB, which the fuzz build's
# tiny slices already carry through the threaded reading, hundreds a second;
# the rest on large documents, a few a second.
small_seconds=$((fuzz_seconds * 2 / 3))
large_seconds=$((fuzz_seconds - small_seconds))
echo "== fuzzing (${fuzz_seconds} s: ${small_seconds} s small inputs, ${large_seconds} s large)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOSV_FUZZ=ON -DOSV_GUI=OFF -DOSV_BENCH=OFF -DOSV_TESTS=OFF -DOSV_WARNINGS_AS_ERRORS=ON >/dev/null
ninja -C build-fuzz -j "$jobs" osv_fuzz
small=$(mktemp -d)
large=$(mktemp -d)
fuzz_log=$(mktemp)
trap 'rm -rf "$small" "$large" "$fuzz_log"' EXIT
cp examples/*.осв "$small"/
find tests -name '*.осв' -exec cp {} "$small"/ \; 2>/dev/null || true
cp "$small"/* "$large"/
# Large documents too: without them, and without -len_control=0, the fuzzer
# stays with short inputs for hours.
python3 bench/gen_document.py 1000 "$large/generated-1000.осв"
python3 bench/gen_document.py 10000 "$large/generated-10000.осв"
# fuzz SECONDS CORPUS OPTIONS...: one run; its summary, and how many inputs
# it tried a second.
fuzz() {
  local seconds=$1 corpus=$2 status=0
  shift 2
  build-fuzz/fuzz/osv_fuzz -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 "$@" \
    "$corpus" >"$fuzz_log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 150 "$fuzz_log"
    return "$status"
  fi
  grep -E '^(INFO: (Running|Loaded|seed)|Done |stat::)' "$fuzz_log" || true
  echo "executions per second: $(sed -n 's/^stat::average_exec_per_sec: *//p' "$fuzz_log")"
}
# Without the entropic schedule, whose bookkeeping of every feature's
# frequency took a third of the time at a few hundred inputs a second.
fuzz "$small_seconds" "$small" -max_len=4096 -entropic=0
fuzz "$large_seconds" "$large" -max_len=1048576 -len_control=0
echo "== all tests passed"
