#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the teacher's desk: a class of FILES students, each the key of one of
# VARIANTS variants (made by osv-report --variants from KEY, the bundled
# example by default) with a slip or two, set against the folder of keys
# row by row, in text and as the gradebook.
#
#   bench/desk_bench.sh [OSV_REPORT]      (default: build/osv-report)
#
# FILES (default 1000), VARIANTS (default 30), RUNS (default 10) timed runs
# per command, KEY (default examples/romashka-january.осв). Times are medians
# of the wall time. Goal: the class of 1 000 against its keys in under a second.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
osv_report=${1:-$root/build/osv-report}
files=${FILES:-1000}
variants=${VARIANTS:-30}
runs=${RUNS:-10}
key=${KEY:-$root/examples/romashka-january.осв}

die() { echo "desk_bench: $*" >&2; exit 2; }
[[ -x $osv_report ]] || die "no osv-report at $osv_report (build it, or give its path)"
command -v python3 >/dev/null || die "python3 is needed to fill the students' files"
osv_report=$(realpath "$osv_report")
key=$(realpath "$key")

work=$(mktemp -d "${TMPDIR:-/tmp}/osv-desk-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$osv_report" --variants "$variants" --seed 1 --output keys "$key" >/dev/null

# Student i fills variant i mod VARIANTS; every other one books one row to
# another debit account, every third leaves a row out.
python3 - "$files" "$variants" <<'EOF'
import os, sys
files, variants = int(sys.argv[1]), int(sys.argv[2])
width = max(2, len(str(variants)))
os.makedirs("class")
for i in range(files):
    name = "keys/вариант-%0*d-ключ.осв" % (width, i % variants + 1)
    lines = open(name, "rb").read().decode("cp1251").split("\r\n")
    journal = lines.index("[Журнал]") + 1
    rows = [j for j in range(journal, len(lines)) if lines[j]]
    if i % 2:
        fields = lines[rows[i % len(rows)]].split("|")
        fields[3] = "20" if fields[3] != "20" else "26"
        lines[rows[i % len(rows)]] = "|".join(fields)
    if i % 3 == 0:
        del lines[rows[(i // 3) % len(rows)]]
    open("class/s%04d.осв" % i, "wb").write("\r\n".join(lines).encode("cp1251"))
EOF

echo "osv-report: $osv_report"
echo "class: $files files against $variants keys of $(basename "$key"), $(du -sh --apparent-size class | cut -f1); $(nproc) cores"
{ "$osv_report" --answer keys class/*.осв || true; } | tail -n 1

median() { LC_ALL=C sort -g | LC_ALL=C awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

elapsed_ms() {
  local i start end
  for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null 2>&1 || true
    end=${EPOCHREALTIME/[.,]/}
    echo $((end - start))
  done | median | LC_ALL=C awk '{ printf "%.1f\n", $1 / 1e3 }'
}

printf '%-46s | %10s\n' "command" "ms"
printf '%-46s | %10s\n' "--answer KEY (one key, rows and sheets)" \
  "$(elapsed_ms "$osv_report" --answer keys/вариант-01-ключ.осв class/*.осв)"
printf '%-46s | %10s\n' "--answer FOLDER (each file finds its variant)" \
  "$(elapsed_ms "$osv_report" --answer keys class/*.осв)"
printf '%-46s | %10s\n' "--answer FOLDER --format json" \
  "$(elapsed_ms "$osv_report" --answer keys --format json class/*.осв)"
printf '%-46s | %10s\n' "--answer FOLDER --output book.xlsx" \
  "$(elapsed_ms "$osv_report" --answer keys --output book.xlsx class/*.осв)"
printf '%-46s | %10s\n' "--answer FOLDER --jobs 1" \
  "$(elapsed_ms "$osv_report" --jobs 1 --answer keys class/*.осв)"
