#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build needs (when missing), then configures
# and builds into build/. Safe to run again: it only does what is still
# missing.
#
#   bash scripts/setup.sh          what building and running the program needs
#   bash scripts/setup.sh --test   that, and the tools the tests need
#   bash scripts/setup.sh --bench  that, and Google Benchmark for bench/
#   bash scripts/setup.sh --package  that, and what scripts/package.sh uses;
#                                    installs only (the package builds in build-deb/)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=run
case "${1:-}" in
  "") ;;
  --test) mode=test ;;
  --bench) mode=bench ;;
  --package) mode=package ;;
  *) echo "usage: bash scripts/setup.sh [--test|--bench|--package]" >&2; exit 2 ;;
esac

packages=(
  g++ cmake ninja-build pkg-config
  libicu-dev nlohmann-json3-dev
  qt6-base-dev qt6-translations-l10n libcanberra-dev fonts-dejavu-core fonts-urw-base35
)
# The window icon is an SVG drawing, read through Qt's image plugin.
packages+=(libqt6svg6)
# osv-report's workbooks (--format xlsx).
packages+=(libxlsxwriter-dev)
cmake_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
case "$mode" in
  test)
    packages+=(libgtest-dev libgmock-dev clang libclang-rt-14-dev llvm-14 locales clang-format git)
    # clang-tidy over the tree (scripts/tidy.sh).
    packages+=(clang-tidy)
    # The JSON report is checked against its schema, the workbooks read back.
    packages+=(python3-jsonschema python3-openpyxl)
    # A screen reader in the file dialogs (tests/accessibility_stress.py).
    packages+=(xvfb openbox xdotool dbus-daemon at-spi2-core python3-pyatspi)
    # The install check and the package (scripts/check-install.sh,
    # scripts/package.sh) and the printed sheet's tests.
    packages+=(
      desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl man-db
      dpkg-dev lintian poppler-utils
    )
    cmake_options+=(-DOSV_TESTS=ON)
    ;;
  package)
    packages+=(dpkg-dev lintian)
    ;;
  bench)
    # ledger, hyperfine and GNU time for bench/compare_ledger.sh
    packages+=(libbenchmark-dev ledger hyperfine time)
    cmake_options+=(-DOSV_BENCH=ON)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "These packages are missing: ${missing[*]}" >&2
      echo "Installing them needs root, and sudo is not installed. Either run as root:" >&2
      echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
      echo "or install sudo, then run this script again." >&2
      exit 1
    fi
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Packaging would otherwise build build/ for nothing and turn a developer's
# Debug build there into RelWithDebInfo.
[ "$mode" = package ] && exit 0

cmake -S . -B build -G Ninja "${cmake_options[@]}" >/dev/null
ninja -C build ${OSV_JOBS:+-j "$OSV_JOBS"}
