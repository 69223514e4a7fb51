#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs them.
#   scripts/fuzz.sh TARGET SECONDS     one target, e.g. fuzz_team_graphic 600
#   scripts/fuzz.sh all SECONDS        every target in turn, SECONDS each
# Each run starts from the committed seeds (fuzz/corpus/TARGET, written by
# scripts/fuzz-seeds.py, and fuzz/kept/TARGET, the inputs of past findings and
# seeds made by hand, which that script leaves alone) plus what earlier runs
# found (BUILD/corpus/TARGET, where new inputs go). A crash input
# is written to BUILD/artifacts/ and the script exits non-zero. The run's
# output is in BUILD/logs/TARGET.log; its last lines (with the executions
# count) are printed.
# FUZZ_BUILD_DIR=DIR takes the targets already built in DIR (for instance
# build-sanitize, see scripts/test-sanitize.sh) instead of building build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2

scripts/setup-deps.sh
build=${FUZZ_BUILD_DIR:-build-fuzz}
if [ -z "${FUZZ_BUILD_DIR:-}" ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELK_FUZZ=ON \
    -DBUILD_TESTING=OFF >/dev/null
  if [ "$target" = all ]; then
    cmake --build build-fuzz -j"$(nproc)"
  else
    cmake --build build-fuzz -j"$(nproc)" --target "$target"
  fi
fi

if [ "$target" = all ]; then
  targets=()
  for f in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$f" .cpp)")
  done
else
  targets=("$target")
fi

# Some targets rewrite a scratch file for every input: keep it in memory.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

mkdir -p "$build/logs" "$build/artifacts"
status=0
passed=0
failed=0
for t in "${targets[@]}"; do
  if [ ! -x "$build/$t" ]; then
    echo "$t: not built in $build"
    status=1
    failed=$((failed + 1))
    continue
  fi
  mkdir -p "$build/corpus/$t"
  log="$build/logs/$t.log"
  echo "== $t: ${seconds}s"
  seeds=("fuzz/corpus/$t")
  if [ -d "fuzz/kept/$t" ]; then
    seeds+=("fuzz/kept/$t")
  fi
  if "$build/$t" "$build/corpus/$t" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    passed=$((passed + 1))
  else
    status=1
    failed=$((failed + 1))
    echo "$t: FAILED (see $log)"
    tail -40 "$log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
