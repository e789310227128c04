#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), then configures
# and builds the program into build/. Safe to run again: it only does what is
# still missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config
  libicu-dev nlohmann-json3-dev
  qt6-base-dev libcanberra-dev fonts-dejavu-core fonts-urw-base35
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm-14 locales
)
# The window icon is an SVG drawing, read through Qt's image plugin.
packages+=(libqt6svg6)
# Qt's print and file dialogs in Russian.
packages+=(qt6-translations-l10n)
# Test tools of the install check and the package (scripts/check-install.sh,
# scripts/package.sh) and of the printed sheet's tests.
packages+=(
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl man-db
  dpkg-dev lintian poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build
