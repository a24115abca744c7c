#!/usr/bin/env bash
# Run every libFuzzer target of tests/fuzz for a given time.
#
#   bench/fuzz.sh [seconds per target] [build dir] [parallel targets] [target ...]
#
# Defaults: 60 s, build-fuzz, 4 targets at a time, all targets.  The build
# dir is configured with -DARR_FUZZ=ON and clang++ if needed.  Each target
# starts from the seeds of tests/fuzz/seeds/<name> and keeps what it finds
# in <build dir>/fuzz-corpus/<name>; a crashing input is saved as
# <build dir>/fuzz-findings/<name>/crash-* (or leak-, timeout-, oom-) and
# the script ends with a non-zero status.  Keep each finding as a case of
# tests/fuzz_regressions_test.cpp.
set -uo pipefail
cd "$(dirname "$0")/.."
src=$PWD

seconds=${1:-60}
build=${2:-build-fuzz}
jobs=${3:-4}
shift $(( $# < 3 ? $# : 3 ))

if [ ! -f "$build/CMakeCache.txt" ] || ! grep -q '^ARR_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S . -B "$build" -DARR_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
fi

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in tests/fuzz/*_fuzz.cpp; do
    n=$(basename "$f" .cpp)
    targets+=("${n%_fuzz}")
  done
fi
cmake --build "$build" -j"$jobs" --target "${targets[@]/%/_fuzz}" >"$build/fuzz-build.log" 2>&1 || { tail -20 "$build/fuzz-build.log"; exit 1; }

build=$(cd "$build" && pwd)
mkdir -p "$build/fuzz-logs"

run_one() {
  local name=$1
  local corpus="$build/fuzz-corpus/$name" findings="$build/fuzz-findings/$name"
  mkdir -p "$corpus" "$findings"
  local seeds=()
  [ -d "$src/tests/fuzz/seeds/$name" ] && seeds=("$src/tests/fuzz/seeds/$name")
  # -timeout: one input that runs longer than 10 s is a hang;
  # -rss_limit_mb / -malloc_limit_mb: unbounded allocation is a finding.
  (cd "$findings" && "$build/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -malloc_limit_mb=1024 -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "${seeds[@]}" >"$build/fuzz-logs/$name.log" 2>&1)
  local rc=$?
  local execs
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$name.log" | grep -o '[0-9]*$' | tail -1)
  if [ $rc -eq 0 ]; then
    echo "fuzz $name: ok, ${execs:-?} runs in ${seconds} s"
  else
    echo "fuzz $name: FINDING (status $rc), see $build/fuzz-logs/$name.log and $findings"
    grep -m3 -E 'ERROR|runtime error|invariant broken|Timeout|out-of-memory' "$build/fuzz-logs/$name.log" | sed 's/^/    /'
  fi
  return $rc
}

status=0
pids=()
names=()
for name in "${targets[@]}"; do
  run_one "$name" &
  pids+=($!)
  names+=("$name")
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
