#!/bin/sh
# Side by side: the analysis of one 90-element array by arrmodel and by
# nec2c on the NEC-2 deck of the same geometry (21 segments per element),
# timed in the same run; prints both wall-clock medians and their ratio.
#
#   bench/vs_nec2c.sh [BUILD_DIR]     (default: build)
#
# The deck comes from `arrmodel nec ARRAY`; where this arrmodel has no such
# mode, a deck written here from the same geometry stands in for it (the
# NEC-2 cards GW, GE, GN, EX, FR, RP, EN as in the NEC-2 user's guide).  The
# analysis is `arrmodel report ARRAY`; where that mode is missing, the
# whole computing part of the benchmark binary stands in for it
# (BM_WholeAnalysis90 on all cores: assembly, solution, the two elevation
# runs and the azimuth run).  ARRMODEL_THREADS limits arrmodel's threads.
set -eu

build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vs_nec2c.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$here"/data/* "$work"/
cd "$work"

# 90 elements at 14 MHz, one wavelength (21.414 m) over average ground:
# reflector, driven element and 88 directors 4.3 m apart (the geometry of
# the benchmark's 90-element array).
awk 'BEGIN {
  n = 90; printf "14, .005, 13, 21.414, %d\r\n", n
  for (e = 0; e < n; e++) printf "%s%.4f", (e ? ", " : ""), (e == 0 ? 0 : 4.0 + 4.3 * (e - 1)); printf "\r\n"
  for (e = 0; e < n; e++) printf "%s%.4f", (e ? ", " : ""), (e == 0 ? 10.9 : e == 1 ? 10.4 : 9.6); printf "\r\n"
  for (e = 0; e < n; e++) printf "%s2.5", (e ? ", " : ""); printf "\r\n"
}' > BIG90.DAT

if "$build/arrmodel" nec BIG90.DAT > BIG90.NEC 2>/dev/null; then
  deck="arrmodel nec"
else
  deck="written by this script"
  awk 'BEGIN {
    n = 90; h = 21.414; seg = 21
    print "CM 90-element array, 14 MHz, 21 segments per element"; print "CE"
    for (e = 0; e < n; e++) {
      y = (e == 0 ? 0 : 4.0 + 4.3 * (e - 1)); l = (e == 0 ? 10.9 : e == 1 ? 10.4 : 9.6)
      printf "GW %d %d %.4f %.4f %.4f %.4f %.4f %.4f %.5f\n", e + 1, seg, -l / 2, y, h, l / 2, y, h, 0.0125
    }
    print "GE 1"
    print "GN 0 0 0 0 13 0.005"
    print "EX 0 2 11 0 1 0"
    print "FR 0 1 0 0 14 0"
    print "RP 0 181 1 1000 0 90 1 0"
    print "RP 0 1 181 1000 75 90 0 1"
    print "EN"
  }' > BIG90.NEC
fi

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
now() { date +%s%N; }

nec_runs=3
for i in $(seq $nec_runs); do
  t0=$(now); nec2c -iBIG90.NEC -oBIG90.OUT > /dev/null; t1=$(now)
  echo $(( (t1 - t0) / 1000 ))
done | median > nec.us

if "$build/arrmodel" report BIG90.DAT > /dev/null 2>&1; then
  what="arrmodel report"
  for i in $(seq 21); do
    t0=$(now); "$build/arrmodel" report BIG90.DAT > /dev/null; t1=$(now)
    echo $(( (t1 - t0) / 1000 ))
  done | median > arr.us
else
  what="computing part (benchmarks BM_WholeAnalysis90/0)"
  "$build/benchmarks" --benchmark_filter='BM_WholeAnalysis90/0/' --benchmark_repetitions=11 \
      --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median/ { f = ($5 ~ /ms/ ? 1000 : $5 ~ /us/ ? 1 : $5 ~ /ns/ ? 0.001 : 1e6); print $3 * f }' > arr.us
fi

nec=$(cat nec.us); arr=$(cat arr.us)
echo "nec2c (deck: $deck):   $(awk -v t="$nec" 'BEGIN { printf "%.1f ms", t / 1000 }')"
echo "arrmodel ($what):   $(awk -v t="$arr" 'BEGIN { printf "%.1f ms", t / 1000 }')"
awk -v a="$arr" -v n="$nec" 'BEGIN { printf "ratio nec2c / arrmodel: %.0f\n", n / a }'
