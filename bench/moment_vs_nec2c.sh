#!/bin/bash
# The moment model against nec2c on the same NEC decks (`arrmodel nec` at
# the default segmentation, the moment model's), whole processes, runs interleaved in one session;
# prints the wall-clock medians and their ratios:
#   - the 22-element stock design (design 11 at 146 MHz) in free space and
#     1 wavelength over average ground, on one thread and on all cores;
#   - the 90-element array of bench/vs_nec2c.sh (14 MHz, 1 wavelength over
#     average ground) on all cores;
#   - a 101-point sweep of the 22-element design in free space, 144 to
#     148 MHz, against nec2c's own 101-frequency FR run of the same deck;
#   - the 22-element design 0.3 wavelengths over average ground with the
#     exact ground against nec2c's GN 2 (which computes its Sommerfeld
#     grid at every run and every frequency), on one thread and on all
#     cores, and its 101-point sweep.
# Each moment_run computes what the deck asks nec2c for: the input
# impedance and the gains of the two pattern cuts (181 + 361 directions).
#
#   bench/moment_vs_nec2c.sh [BUILD_DIR] [RUNS] [SEGMENTS]
#                                       (default: build, 11, the programs' default)
#
# On a machine shared with other work (builds, tests), run it at real-time
# priority, `chrt -f 50 bench/moment_vs_nec2c.sh` (as root), so that the
# other processes do not take the cores of the all-core cases; the figures
# of the README were taken so.
set -eu

build=$(cd "${1:-build}" && pwd)
runs=${2:-11}
segs=${3:+--segments $3}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/moment_vs_nec2c.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$here"/data/* "$work"/
cd "$work"

"$build/arrdsign" write --design 11 --frequency 146 D22.DAT > /dev/null
"$build/arrdsign" write --design 11 --frequency 146 --ground .005,13,2.0534 D22G.DAT > /dev/null
# 0.3 wavelengths over average ground, for the exact ground against GN 2.
"$build/arrdsign" write --design 11 --frequency 146 --ground .005,13,0.61601 D22S.DAT > /dev/null
awk 'BEGIN {
  n = 90; printf "14, .005, 13, 21.414, %d\r\n", n
  for (e = 0; e < n; e++) printf "%s%.4f", (e ? ", " : ""), (e == 0 ? 0 : 4.0 + 4.3 * (e - 1)); printf "\r\n"
  for (e = 0; e < n; e++) printf "%s%.4f", (e ? ", " : ""), (e == 0 ? 10.9 : e == 1 ? 10.4 : 9.6); printf "\r\n"
  for (e = 0; e < n; e++) printf "%s2.5", (e ? ", " : ""); printf "\r\n"
}' > BIG90.DAT
for a in D22 D22G BIG90; do "$build/arrmodel" nec $a.DAT $segs > $a.NEC 2> /dev/null; done
"$build/arrmodel" nec D22S.DAT --ground-model sommerfeld $segs > D22S.NEC 2> /dev/null
# The sweep decks: the same cards with a 101-frequency FR card.
sed 's/^FR .*/FR 0 101 0 0 144 .04/' D22.NEC > SWEEP.NEC
sed 's/^FR .*/FR 0 101 0 0 144 .04/' D22S.NEC > SWEEPS.NEC

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# Microseconds of one run of a command, from bash's own clock: taking the
# time with `date` (or in a subshell) would add the start of more
# processes (some 1.1 ms) to every run.
timed() {
  local t0=$EPOCHREALTIME
  "$@" > /dev/null 2>&1
  local t1=$EPOCHREALTIME
  echo $(( 10#${t1/./} - 10#${t0/./} ))
}

# name | nec2c deck | moment_run arguments
cases="d22_1|D22|D22.DAT --threads 1
d22_all|D22|D22.DAT
d22g_1|D22G|D22G.DAT --threads 1
d22g_all|D22G|D22G.DAT
big90_all|BIG90|BIG90.DAT
sweep_1|SWEEP|D22.DAT --threads 1 --sweep 101 144 .04
sweep_all|SWEEP|D22.DAT --sweep 101 144 .04
d22s_1|D22S|D22S.DAT --threads 1 --sommerfeld
d22s_all|D22S|D22S.DAT --sommerfeld
sweeps_all|SWEEPS|D22S.DAT --sweep 101 144 .04 --sommerfeld"

# nec2c once per deck and run (the slow decks three times at most),
# moment_run `runs` times, interleaved.
for i in $(seq "$runs"); do
  echo "$cases" | while IFS='|' read -r name deck args; do
    if [ "$i" -le 3 ] || [ "$deck" = D22 ] || [ "$deck" = D22G ] || [ "$deck" = D22S ]; then
      case "$name" in *_1|big90_all|sweeps_all) timed nec2c -i$deck.NEC -o$deck.OUT >> nec_$deck.us ;; esac
    fi
    # shellcheck disable=SC2086
    timed "$build/moment_run" $args $segs >> mom_$name.us
  done
done

ms() { awk -v t="$1" 'BEGIN { printf "%8.1f ms", t / 1000 }'; }
printf "%-34s %11s %11s %7s\n" "case" "nec2c" "moment" "ratio"
echo "$cases" | while IFS='|' read -r name deck args; do
  nec=$(median < nec_$deck.us); mom=$(median < mom_$name.us)
  printf "%-34s %s %s %6.0fx\n" "$name ($deck)" "$(ms "$nec")" "$(ms "$mom")" "$(awk -v a="$mom" -v n="$nec" 'BEGIN { print n / a }')"
done
