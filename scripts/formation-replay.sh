#!/usr/bin/env bash
# Replays the formation estimator of this build on the game logs of played matches, both sides,
# and scores it against their truth.
#
#   scripts/formation-replay.sh OUT HARNESS RUN_DIR...
#
# For each RUN_DIR (with match.rcg and summary.json) OUT/NAME/ gets the two fixtures
# (scripts/formation-fixture.py; made once, kept for later replays), the estimates of each side
# as opponent_formation_l.json and _r.json (build/formation_replay, built when missing), the
# decision lines it would print at their cycles as opponent_formation_l.decisions and _r (when
# the driver writes them) and links to the run's summary.json and match.rcg; then
# scripts/opponent-eval.py --harness HARNESS
# scores every OUT/NAME. HARNESS is the harness (or its copy, scripts/harness-copy.py) whose
# team.py played the matches. FORMATION_REPLAY=PATH replays with another build's driver (to set
# two builds side by side on the same matches).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
if [ $# -lt 3 ]; then
  sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
out="$1"
harness="$2"
shift 2
replay="${FORMATION_REPLAY:-}"
if [ -z "$replay" ]; then
  replay="$root/build/formation_replay"
  cmake --build "$root/build" --target formation_replay >/dev/null
fi
# (a driver of an older build writes no decision lines: its usage does not name them)
decisions=0
case "$("$replay" 2>&1 || true)" in *--decisions*) decisions=1 ;; esac
mkdir -p "$out"
dirs=()
for run in "$@"; do
  name="$(basename "$run")"
  dir="$out/$name"
  mkdir -p "$dir"
  ln -sf "$(cd "$run" && pwd)/summary.json" "$dir/summary.json"
  ln -sf "$(cd "$run" && pwd)/match.rcg" "$dir/match.rcg"
  for side in l r; do
    fixture="$dir/fixture_$side.txt.gz"
    [ -s "$fixture" ] || python3 "$here/formation-fixture.py" "$run/match.rcg" --side "$side" -o "$fixture"
    if [ "$decisions" = 1 ]; then
      "$replay" "$fixture" --decisions "$dir/opponent_formation_$side.decisions" > "$dir/opponent_formation_$side.json"
    else
      rm -f "$dir/opponent_formation_$side.decisions"
      "$replay" "$fixture" > "$dir/opponent_formation_$side.json"
    fi
  done
  dirs+=("$dir")
done
python3 "$here/opponent-eval.py" --harness "$harness" "${dirs[@]}"
