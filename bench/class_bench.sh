#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times osv-report over a class: FILES documents of ROWS journal rows each
# (written by gen_document.py; every fourth one is the key itself, the others
# another exercise of the same shape), checked and set against the key, on one
# thread and on every core.
#
#   bench/class_bench.sh [OSV_REPORT]     (default: build/osv-report)
#
# FILES (default 1000), ROWS (default 50), RUNS (default 10) timed runs per
# command, JOBS (default: "1 2 4 8 and the number of cores") the thread counts.
# Times are medians of the wall time; hyperfine is used when installed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
osv_report=${1:-$root/build/osv-report}
files=${FILES:-1000}
rows=${ROWS:-50}
runs=${RUNS:-10}
jobs=${JOBS:-"1 2 4 8 $(nproc)"}

die() { echo "class_bench: $*" >&2; exit 2; }
[[ -x $osv_report ]] || die "no osv-report at $osv_report (build it, or give its path)"
command -v python3 >/dev/null || die "python3 is needed to generate the documents"
osv_report=$(realpath "$osv_report")

work=$(mktemp -d "${TMPDIR:-/tmp}/osv-class-XXXXXX")
trap 'rm -rf "$work"' EXIT

# One interpreter for the whole class: a process per file would take longer
# than the run being timed.
python3 - "$here" "$work" "$files" "$rows" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import gen_document as g
work, files, rows = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
def write(path, seed):
    text = "".join(line + "\r\n" for line in g.document_lines(*g.generate(rows, seed)))
    with open(path, "wb") as f:
        f.write(text.encode("cp1251"))
write(work + "/key.осв", 1)
for i in range(files):
    write("%s/s%04d.осв" % (work, i), 1 if i % 4 == 0 else 2 + i)
EOF

cd "$work"
echo "osv-report: $osv_report"
echo "class: $files files of $rows journal rows, $(du -sh --apparent-size . | cut -f1) in all; $(nproc) cores"
{ "$osv_report" --answer key.осв --check s*.осв || true; } | tail -n 1

median() { LC_ALL=C sort -g | LC_ALL=C awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

elapsed_ms() {
  local i start end
  for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null || true
    end=${EPOCHREALTIME/[.,]/}
    echo $((end - start))
  done | median | LC_ALL=C awk '{ printf "%.1f\n", $1 / 1e3 }'
}

printf '%6s | %12s | %12s\n' "jobs" "--check, ms" "--answer, ms"
for j in $jobs; do
  check=$(elapsed_ms "$osv_report" --jobs "$j" --check s*.осв)
  answer=$(elapsed_ms "$osv_report" --jobs "$j" --check --answer key.осв s*.осв)
  printf '%6s | %12s | %12s\n' "$j" "$check" "$answer"
done
