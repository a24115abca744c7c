#!/bin/sh
# The optimiser's speed against nec2c, in the same run: design 1 at 145 MHz
# in free space over a 5-point band (144 to 146 MHz).
#
# - nec2c: the `arrmodel nec` deck of the array with its FR card over the
#   five band frequencies (median of 3 runs);
# - one evaluation of `arrmodel optimise` (all five frequencies of one
#   array): the time of a 503-evaluation run less that of a 3-evaluation run,
#   over 500 (so the start of the process cancels out);
# - a 5000-evaluation optimisation (--vary lengths,positions --keep-boom
#   --max-swr 1.5 --min-fb 20), with the evaluation that first met the goals.
#
#   bench/optimise_vs_nec2c.sh [BUILD_DIR] [MODEL] [SEGMENTS]
#
# (defaults: build, the modes' default model, the default segmentation;
# SEGMENTS goes to both the optimiser's moment model and the nec deck.)
set -eu

build=$(cd "${1:-build}" && pwd)
model=${2:+--model $2}
segments=${3:+--segments $3}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/optimise_vs_nec2c.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$here"/data/* "$work"/
cd "$work"

"$build/arrdsign" write --design 1 --frequency 145 D1.DAT
"$build/arrmodel" nec D1.DAT $segments | sed 's/^FR .*/FR 0 5 0 0 144 0.5/' > D1.NEC

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
now() { date +%s%N; }

for i in 1 2 3; do
  t0=$(now); nec2c -iD1.NEC -oD1.OUT > /dev/null; t1=$(now)
  echo $(( (t1 - t0) / 1000 ))
done | median > nec.us

goals="--vary lengths,positions --keep-boom --band 144:146:5 --max-swr 1.5 --min-fb 20"
run() {  # microseconds of one optimise run with N evaluations
  t0=$(now); "$build/arrmodel" optimise D1.DAT --out BEST.DAT $model $segments $goals --evaluations "$1" --format csv > run.csv; t1=$(now)
  echo $(( (t1 - t0) / 1000 ))
}
one=$(run 3); many=$(run 503)
eval_us=$(( (many - one) / 500 ))
t5000=$(run 5000)
first=$(awk -F, 'NR > 1 && $1 == 5000 { print ($3 == "" ? "none" : $3) }' run.csv)

nec=$(cat nec.us)
echo "segments per element:                 ${3:-default}"
echo "nec2c, 5 frequencies:                 $(awk -v t="$nec" 'BEGIN { printf "%.1f ms", t / 1000 }')"
echo "one evaluation (5 frequencies):       $(awk -v t="$eval_us" 'BEGIN { printf "%.2f ms", t / 1000 }')   nec2c / evaluation $(awk -v a="$eval_us" -v n="$nec" 'BEGIN { printf "%.1f", n / a }')"
echo "5000 evaluations:                     $(awk -v t="$t5000" 'BEGIN { printf "%.1f s", t / 1e6 }') on $(nproc) cores; goals first met at evaluation $first"
