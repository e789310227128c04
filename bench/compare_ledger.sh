#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `osv-report --format json` against `ledger balance` on the same
# postings (documents of 1 000, 10 000 and 100 000 journal rows written by
# gen_document.py), after checking that both give the same closing balance
# for every account and object, and against the floor of the work
# (bench/floor.c: the file read, split into lines and fields, its amounts
# summed, on one thread), all three side by side in one run; prints a table
# with the times, the peak memories and the ratios.
#
#   bench/compare_ledger.sh [OSV_REPORT]     (default: build/osv-report)
#
# RUNS (default 10) sets the timed runs per command, SIZES the row counts,
# HYPERFINE=0 times with the plain loop even where hyperfine is installed,
# FLOOR the floor program (default: bench/osv_floor of the build, or
# bench/floor.c compiled here).
# Times are medians (hyperfine when installed, otherwise a loop of runs);
# peak memory is the median of the maximum resident set size that GNU time
# reports over 3 runs.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
osv_report=${1:-$root/build/osv-report}
runs=${RUNS:-10}
sizes=${SIZES:-"1000 10000 100000"}

die() { echo "compare_ledger: $*" >&2; exit 2; }
[[ -x $osv_report ]] || die "no osv-report at $osv_report (build it, or give its path)"
command -v ledger >/dev/null || die "ledger is not installed: apt-get install ledger"
[[ -x /usr/bin/time ]] && /usr/bin/time -f %M true 2>/dev/null ||
  die "GNU time is needed for peak memory: apt-get install time"
command -v python3 >/dev/null || die "python3 is needed to generate the documents"
osv_report=$(realpath "$osv_report")

work=$(mktemp -d "${TMPDIR:-/tmp}/osv-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

floor=${FLOOR:-$(dirname "$osv_report")/bench/osv_floor}
if [[ ! -x $floor ]]; then
  floor=$work/floor
  cc -O2 -o "$floor" "$here/floor.c" || die "no floor program, and bench/floor.c does not compile"
fi

# Median of numbers, one a line.
median() { LC_ALL=C sort -g | LC_ALL=C awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Median wall time in seconds of a command (its output discarded).
elapsed() {
  local i start end
  for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/[.,]/}  # microseconds, without a process of its own
    "$@" >/dev/null
    end=${EPOCHREALTIME/[.,]/}
    echo $((end - start))
  done | median | LC_ALL=C awk '{ printf "%.6f\n", $1 / 1e6 }'
}

# Median peak resident set size in KiB.
peak_kib() {
  local i
  for i in 1 2 3; do
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
    tail -n 1 "$work/rss"
  done | median
}

# Both programs must agree on every closing balance, or the timing compares
# different work.
check_same() {
  local doc=$1 led=$2
  "$osv_report" --format json "$doc" >"$work/osv.json"
  ledger -f "$led" balance --flat --no-total \
    --balance-format '%(account)\t%(quantity(scrub(display_total)))\n' >"$work/ledger.txt"
  python3 - "$work/osv.json" "$work/ledger.txt" <<'EOF'
import collections, decimal, json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
ledger = collections.defaultdict(decimal.Decimal)
for line in open(sys.argv[2], encoding="utf-8"):
    name, amount = line.rstrip("\n").split("\t")
    parts = name.split(":")
    ledger["Счет:" + parts[1]] += decimal.Decimal(amount)
    if len(parts) > 2:
        ledger[name] += decimal.Decimal(amount)
def kopecks(x):
    return round(decimal.Decimal(repr(x)) * 100)
# The sheet's closing: each side shown only when greater than 0.
def net(side_d, side_c):
    return max(kopecks(side_d["closing"]), 0) - max(kopecks(side_c["closing"]), 0)
ours = {}
for a in report["accounts"]:
    ours["Счет:" + a["account"]] = net(a["debit"], a["credit"])
for entry in report["objects"]:
    for o in entry["objects"]:
        ours["Счет:%s:%s" % (entry["account"], o["name"])] = net(o["debit"], o["credit"])
bad = [k for k in sorted(set(ours) | set(ledger)) if ours.get(k, 0) != round(ledger.get(k, 0) * 100)]
for k in bad[:10]:
    print("  differs: %s osv %s ledger %s" % (k, ours.get(k), ledger.get(k)), file=sys.stderr)
sys.exit(1 if bad else 0)
EOF
}

use_hyperfine=0
[[ ${HYPERFINE:-1} != 0 ]] && command -v hyperfine >/dev/null && use_hyperfine=1

declare -A osv_t led_t floor_t osv_m led_m
for n in $sizes; do
  doc="$work/journal-$n.осв"
  led="$work/journal-$n.ledger"
  python3 "$here/gen_document.py" "$n" "$doc" --ledger "$led"
  check_same "$doc" "$led" || die "osv-report and ledger disagree on $n rows"
  if ((use_hyperfine)); then
    hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$work/h.json" \
      "$osv_report --format json $doc" "ledger -f $led balance" "$floor $doc" >/dev/null
    read -r osv_t[$n] led_t[$n] floor_t[$n] < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(r[0]["median"], r[1]["median"], r[2]["median"])' "$work/h.json")
  else
    osv_t[$n]=$(elapsed "$osv_report" --format json "$doc")
    led_t[$n]=$(elapsed ledger -f "$led" balance)
    floor_t[$n]=$(elapsed "$floor" "$doc")
  fi
  osv_m[$n]=$(peak_kib "$osv_report" --format json "$doc")
  led_m[$n]=$(peak_kib ledger -f "$led" balance)
done

echo "osv-report: $osv_report"
echo "ledger:     $(ledger --version | head -n 1)"
echo "timing:     $( ((use_hyperfine)) && echo "hyperfine, median of $runs runs" || echo "median of $runs runs")"
echo
printf '%8s | %14s %10s %9s | %9s %9s | %15s %11s %8s\n' "rows" "osv-report, ms" "ledger, ms" "speed-up" \
  "floor, ms" "of floor" "osv-report, MiB" "ledger, MiB" "memory"
for n in $sizes; do
  LC_ALL=C awk -v n="$n" -v ot="${osv_t[$n]}" -v lt="${led_t[$n]}" -v ft="${floor_t[$n]}" -v om="${osv_m[$n]}" \
    -v lm="${led_m[$n]}" 'BEGIN {
    printf "%8d | %14.1f %10.1f %8.1fx | %9.1f %8.2fx | %15.1f %11.1f %7.1f%%\n", n, ot * 1000, lt * 1000, lt / ot,
      ft * 1000, ot / ft, om / 1024, lm / 1024, 100 * om / lm
  }'
done
last=${sizes##* }
LC_ALL=C awk -v ot="${osv_t[$last]}" -v lt="${led_t[$last]}" -v om="${osv_m[$last]}" -v lm="${led_m[$last]}" -v n="$last" 'BEGIN {
  speed = lt / ot >= 40; memory = om * 4 < lm
  printf "\nGoal at %d rows: at least 40x faster (%s), under a quarter of the peak memory (%s)\n", n,
    speed ? "met" : "MISSED", memory ? "met" : "MISSED"
}'
