#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy's checks (.clang-tidy) over every source file of the project that
# BUILD (default: build) compiles, on OSV_JOBS files at once; a finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${OSV_JOBS:-$(nproc)}
if ! command -v run-clang-tidy >/dev/null; then
  echo "run-clang-tidy is missing (Debian's clang-tidy)" >&2
  exit 77
fi
# The project's own files, not the sources the build generates.
root=$(pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -j "$jobs" -quiet \
  "^$root/(accounts|app|bench|fuzz|packaging|report|sheet|tests|toolkit|workbook)/|^$root/[^/]+\.cpp\$" >"$log" 2>&1 ||
  status=$?
if [ "$status" -ne 0 ]; then
  grep -E -A6 '(error|warning): ' "$log" | grep -v '^clang-tidy' || tail -n 50 "$log"
  echo "clang-tidy found the above" >&2
  exit "$status"
fi
echo "clang-tidy: $(grep -c '^clang-tidy' "$log") files, no finding"
