#!/usr/bin/env bash
# Builds the benchmarks and runs them all; prints each figure beside its
# limit measured in the same run, as one Markdown table.
#   scripts/bench.sh [TRACES_DIR]
# TRACES_DIR (or $PELK_TRACES) holds the recorded matches; the replay, round
# trip and memory benchmarks use its match-v13-full/KESTRO_base-coachMAT.log.
# Default: ../shared/traces beside the repository. Without it only the
# in-process benchmarks run.
# PELK_BENCH_PIN=S,P puts the fake server on processor S and the coach and
# the echo peer on processor P (default 0,0: all on one processor, which
# keeps a shared machine's load from deciding who waits); the in-process
# benchmarks run on processor P too (processors of one machine may run at
# different speeds). "none" leaves them where the system puts them.
# The whole output of each benchmark is kept in build/bench/.
set -euo pipefail
cd "$(dirname "$0")/.."

traces="${1:-${PELK_TRACES:-../shared/traces}}"
pin="${PELK_BENCH_PIN:-0,0}"
out=build/bench

scripts/setup-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build build --target pelk_bench -j"$(nproc)"
mkdir -p "$out"

rows=()
add_rows() { while IFS= read -r line; do rows+=("$line"); done < <(grep '^| ' "$1" | grep -v '^| measure ' || true); }

echo "== one cycle's work (in process)"
bench_pin=()
[ "$pin" = none ] || bench_pin=(taskset -c "${pin#*,}")
"${bench_pin[@]}" build/pelk_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  | tee "$out/cycle_work.txt"
add_rows "$out/cycle_work.txt"

trace="$traces/match-v13-full/KESTRO_base-coachMAT.log"
if [ ! -r "$trace" ]; then
  echo "The recorded match is missing: $trace"
  echo "Give the traces directory as the first argument or in PELK_TRACES;"
  echo "the replay, round trip and memory benchmarks are skipped."
  rows+=("| replay, round trip, memory over a match | not run: no recorded match at $traces | | | | |")
else
  echo "== replay of a whole match (5 runs after a warm-up, in turn with wc -l)"
  build/pelk_run_timed -n 5 -- build/kestro_coach --client_source_type MAT --log_dir "$(dirname "$trace")" \
    --vs wc -l "$trace" | tee "$out/replay.txt"
  size_kb=$(( $(stat -c %s "$trace") / 1024 ))
  lines=$(wc -l < "$trace")
  while IFS= read -r line; do rows+=("$line"); done < <(awk -v size_kb="$size_kb" -v lines="$lines" '
    { for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[$1, kv[1]] = kv[2] } }
    END {
      a = v["A", "wall_median"]; b = v["B", "wall_median"]
      printf "| replay of a whole match (%d lines, %.1f MB), wall time, median of 5 | %.3f s | wc -l of the trace: %.4f s | %.0f× | < 0.5 s | %s |\n",
        lines, size_kb / 1024, a, b, (b > 0 ? a / b : 0), (a < 0.5 ? "met" : "MISSED")
      rss = v["A", "maxrss_kb"]
      printf "| replay peak memory (maxrss) | %.1f MB | trace file size: %.1f MB | +%.1f MB | ≤ size + 10 MB | %s |\n",
        rss / 1024, size_kb / 1024, (rss - size_kb) / 1024, (rss <= size_kb + 10240 ? "met" : "MISSED")
    }' "$out/replay.txt")

  echo "== round trip and memory in a live match (fake server on loopback)"
  pin_args=()
  [ "$pin" = none ] || pin_args=(--pin "$pin")
  # The coach as it plays a match with every analysis on. (With --report it
  # also keeps the series the report draws, which grow with the match.)
  build/pelk_round_trip "${pin_args[@]}" --coach build/kestro_coach --trace "$trace" \
    --coach-option --type_inference=motion --coach-option --substitutions=fatigue,cards \
    --coach-option --announce=formation \
    --coach-output "$out/coach_output.txt" | tee "$out/round_trip.txt"
  add_rows "$out/round_trip.txt"
fi

echo
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| measure | figure | limit, same run | ratio | target | |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
