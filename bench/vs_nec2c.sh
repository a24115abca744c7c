#!/bin/sh
# Side by side: the analysis of one 90-element array by arrmodel and by
# nec2c on the NEC-2 deck of the same geometry (`arrmodel nec` at the default
# segmentation, the moment model's), timed in the same run; prints the wall-clock medians of
# nec2c (3 runs) and of `arrmodel report` (21 runs, on all cores and on one
# thread) and their ratios.
#
#   bench/vs_nec2c.sh [BUILD_DIR]     (default: build)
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

"$build/arrmodel" nec BIG90.DAT > BIG90.NEC

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
now() { date +%s%N; }

nec_runs=3
for i in $(seq $nec_runs); do
  t0=$(now); nec2c -iBIG90.NEC -oBIG90.OUT > /dev/null; t1=$(now)
  echo $(( (t1 - t0) / 1000 ))
done | median > nec.us

time_report() {  # median of 21 runs of arrmodel report, in microseconds
  for i in $(seq 21); do
    t0=$(now); "$build/arrmodel" report BIG90.DAT "$@" > /dev/null; t1=$(now)
    echo $(( (t1 - t0) / 1000 ))
  done | median
}
time_report > arr.us
time_report --threads 1 > arr1.us

nec=$(cat nec.us); arr=$(cat arr.us); arr1=$(cat arr1.us)
ms() { awk -v t="$1" 'BEGIN { printf "%.1f ms", t / 1000 }'; }
echo "nec2c:                          $(ms "$nec")"
echo "arrmodel report, all cores:     $(ms "$arr")   ratio $(awk -v a="$arr" -v n="$nec" 'BEGIN { printf "%.0f", n / a }')"
echo "arrmodel report, one thread:    $(ms "$arr1")   ratio $(awk -v a="$arr1" -v n="$nec" 'BEGIN { printf "%.0f", n / a }')"
