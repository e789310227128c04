#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what `cmake --install` puts on a system, staged in a scratch folder:
# the expected files, the desktop entry, the AppStream data and the manual
# pages pass their validators, and the document type and the desktop entry are
# found the way a file manager looks them up. Then packages the build, runs
# lintian on the .deb, and builds the same commit a second time beside the
# first: the two packages must be the same byte for byte.
# Usage: scripts/check-install.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
app_id=org.osv_practice.osv
# The package's file times: those of the last commit, whenever it is built.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)}
export SOURCE_DATE_EPOCH

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

expected="usr/bin/osv
usr/bin/osv-report
usr/libexec/osv/osv-report-pdf
usr/share/applications/$app_id.desktop
usr/share/bash-completion/completions/osv
usr/share/bash-completion/completions/osv-report
usr/share/doc/osv/changelog.Debian.gz
usr/share/doc/osv/copyright
usr/share/doc/osv/examples/romashka-january.осв
usr/share/doc/osv/osv-report.schema.json
usr/share/icons/hicolor/128x128/apps/$app_id.png
usr/share/icons/hicolor/16x16/apps/$app_id.png
usr/share/icons/hicolor/24x24/apps/$app_id.png
usr/share/icons/hicolor/256x256/apps/$app_id.png
usr/share/icons/hicolor/32x32/apps/$app_id.png
usr/share/icons/hicolor/48x48/apps/$app_id.png
usr/share/icons/hicolor/64x64/apps/$app_id.png
usr/share/icons/hicolor/scalable/apps/$app_id.svg
usr/share/man/man1/osv-report.1.gz
usr/share/man/man1/osv.1.gz
usr/share/man/ru/man1/osv-report.1.gz
usr/share/man/ru/man1/osv.1.gz
usr/share/metainfo/$app_id.metainfo.xml
usr/share/mime/packages/$app_id.xml"
actual=$(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  echo "installed files differ from the expected list:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "installed files: as expected"

# Each PNG icon is of the size its folder names.
for png in "$stage"/usr/share/icons/hicolor/*/apps/$app_id.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  actual_size=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
  [ "$actual_size" = "$size" ] || { echo "$png: $actual_size pixels, not $size"; exit 1; }
done
echo "icons: PNGs of their sizes"

desktop-file-validate "$stage/usr/share/applications/$app_id.desktop"
appstreamcli validate "$stage/usr/share/metainfo/$app_id.metainfo.xml"
# The menu and the software centre file the program under the same categories.
desktop_categories=$(sed -n 's/^Categories=//p' "$stage/usr/share/applications/$app_id.desktop" | tr ';' '\n' |
  sed '/^$/d' | LC_ALL=C sort)
metainfo_categories=$(sed -n 's|.*<category>\(.*\)</category>.*|\1|p' "$stage/usr/share/metainfo/$app_id.metainfo.xml" |
  LC_ALL=C sort)
if [ "$desktop_categories" != "$metainfo_categories" ]; then
  echo "categories differ: desktop entry [$desktop_categories], AppStream [$metainfo_categories]"
  exit 1
fi
# No made-up address goes out with the program.
if grep -rl 'example\.\(org\|com\|net\)' "$stage/usr/share/metainfo" "$stage/usr/share/doc/osv/copyright"; then
  echo "a placeholder address is installed"
  exit 1
fi
for page in "$stage"/usr/share/man/man1/*.1.gz "$stage"/usr/share/man/ru/man1/*.1.gz; do
  # What lintian runs on manual pages: any groff warning is printed.
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then echo "$page: $warnings"; exit 1; fi
done
# The English pages as man shows them in the C locale, in ASCII: the Russian
# words they name are written in Latin letters, without a warning.
for page in "$stage"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then echo "$page in the C locale: $warnings"; exit 1; fi
done
echo "manual pages: no warnings"

# The document type and the program that opens it, looked up as xdg-open
# does, over the staged data only.
share="$stage/usr/share"
update-mime-database "$share/mime" 2>/dev/null
update-desktop-database "$share/applications"
probe="$stage/урок.осв"
printf '[\xc1\xe0\xeb\xe0\xed\xf1]\r\n' >"$probe"
cp "$probe" "$stage/УРОК.ОСВ"
printf 'not a document\n' >"$stage/other.осв"
# Without the extension the first line tells.
cp "$probe" "$stage/урок"
query() { env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION XDG_DATA_DIRS="$share" XDG_DATA_HOME="$stage/home" \
  HOME="$stage/home" xdg-mime query "$@"; }
for f in "$probe" "$stage/УРОК.ОСВ" "$stage/other.осв" "$stage/урок"; do
  type=$(query filetype "$f")
  [ "$type" = application/x-osv ] || { echo "$(basename "$f"): type $type, not application/x-osv"; exit 1; }
done
default=$(query default application/x-osv)
[ "$default" = "$app_id.desktop" ] || { echo "default for application/x-osv: '$default'"; exit 1; }
echo "document type and default program: found"

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/osv_*.deb | head -1)
tags=initial-upload-closes-no-bugs
# A maintainer taken from the login (no DEBEMAIL, no git identity) has no
# address lintian takes; such a package is for installing on this machine.
if [ -f "$build/package-maintainer-guessed" ]; then
  tags+=,bogus-mail-host,bogus-mail-host-in-debian-changelog,root-in-contact,maintainer-address-is-on-localhost
  echo "package $(basename "$deb"): maintainer $(cat "$build/package-maintainer-guessed") (set DEBFULLNAME and DEBEMAIL to name another)"
fi
lintian --fail-on error --suppress-tags "$tags" "$deb"
# Installed without its recommendations the package still brings a font of
# the widths the windows are laid out in.
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *fonts-urw-base35*) ;;
  *) echo "package $(basename "$deb"): Depends names no font of the windows' widths: $depends"; exit 1 ;;
esac
case "$(dpkg-deb -f "$deb" Maintainer) $(dpkg-deb -f "$deb" Homepage)" in
  *example.*) echo "package $(basename "$deb"): a placeholder address in Maintainer or Homepage"; exit 1 ;;
esac
echo "package $(basename "$deb"): lintian without errors"

# The same whatever the umask of whoever builds it.
cp "$deb" "$stage/first.deb"
(cd "$build" && umask 077 && cpack -G DEB >/dev/null)
if ! cmp -s "$deb" "$stage/first.deb"; then
  echo "package $(basename "$deb"): built under umask 077 it differs"
  exit 1
fi
echo "package $(basename "$deb"): the same under umask 077"

# The second build: configured as the first, in a folder beside it (the
# relative paths the build writes into its files are then the same), so
# anything taken from the time, the machine or the folder shows as a
# difference.
again="$(dirname "$build")/$(basename "$build")-again"
cache() { cmake -N -LA "$build" 2>/dev/null | sed -n "s/^$1:[A-Z]*=//p"; }
cmake -S . -B "$again" -G Ninja -DOSV_TESTS=OFF -DOSV_BENCH=OFF -DOSV_FUZZ=OFF \
  -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)" -DOSV_GUI="$(cache OSV_GUI)" \
  -DCMAKE_CXX_FLAGS="$(cache CMAKE_CXX_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(cache CMAKE_EXE_LINKER_FLAGS)" >/dev/null
ninja -C "$again" ${OSV_JOBS:+-j "$OSV_JOBS"} >/dev/null
(cd "$again" && cpack -G DEB >/dev/null)
if ! cmp -s "$deb" "$again/$(basename "$deb")"; then
  echo "package $(basename "$deb"): a second build of the same commit differs"
  diff <(dpkg-deb -I "$deb" md5sums 2>/dev/null; dpkg-deb -c "$deb") \
    <(dpkg-deb -I "$again/$(basename "$deb")" md5sums 2>/dev/null; dpkg-deb -c "$again/$(basename "$deb")") || true
  exit 1
fi
echo "package $(basename "$deb"): the same byte for byte from a second build"
