#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a release build of its own (build-deb/), with
# Debian's hardening flags, and checks it with lintian. The .deb is left in
# build-deb/; install it with `sudo apt install ./build-deb/osv_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --package >/dev/null

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Reproducible: the file times of the last commit, whenever it is built.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)}
export SOURCE_DATE_EPOCH
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSV_TESTS=OFF -DOSV_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
ninja -C build-deb -j "${JOBS:-$(nproc)}"
(cd build-deb && cpack -G DEB)
deb=$(ls -t build-deb/osv_*.deb | head -1)
tags=initial-upload-closes-no-bugs
# A maintainer taken from the login (no DEBEMAIL, no git identity) has no
# address lintian takes; such a package is for installing on this machine.
if [ -f "build-deb/package-maintainer-guessed" ]; then
  tags+=,bogus-mail-host,bogus-mail-host-in-debian-changelog,root-in-contact,maintainer-address-is-on-localhost
  echo "package $(basename "$deb"): maintainer $(cat "build-deb/package-maintainer-guessed") (set DEBFULLNAME and DEBEMAIL to name another)"
fi
lintian --fail-on error --suppress-tags "$tags" "$deb"
echo "$deb"
