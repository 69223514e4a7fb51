#!/usr/bin/env bash
# Replays every recorded trace at hand with each type inference, and once more
# with substitutions on, and writes what the coach printed (standard output and
# standard error) into OUT_DIR, one file per trace and setting. Run it before
# and after a change that must not alter behaviour, then: diff -r BEFORE AFTER
#   scripts/replay-outputs.sh OUT_DIR [COACH] [TRACES_DIR]
# COACH defaults to build/kestro_coach, TRACES_DIR to ../shared/traces.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: scripts/replay-outputs.sh OUT_DIR [COACH] [TRACES_DIR]}"
coach="${2:-build/kestro_coach}"
traces="${3:-../shared/traces}"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

version_of() {
  python3 -c 'import sys; sys.path.insert(0, "scripts"); from match_traces import protocol_version; print(protocol_version(sys.argv[1]))' "$1"
}

find "$traces" tests/data data/replay \( -name '*coachMAT.log*' -o -name '*.trace' \) 2>/dev/null | sort | while read -r trace; do
  case "$trace" in *.gz) plain="$tmp/plain.log"; gzip -dc "$trace" > "$plain" ;; *) plain="$trace" ;; esac
  [ -s "$plain" ] || continue
  # A trace with a header names its own protocol; one without is read as its
  # messages tell.
  if head -1 "$plain" | grep -q '^[0-9-]* [0-9]* H '; then version=(); else version=(--version "$(version_of "$plain")"); fi
  name=$(echo "$trace" | tr '/.' '__')
  for setting in classic motion motion-subs; do
    case "$setting" in
      classic) opts=(--type_inference classic) ;;
      motion) opts=(--type_inference motion) ;;
      motion-subs) opts=(--type_inference motion --substitutions fatigue,cards) ;;
    esac
    rm -rf "$tmp/log"; mkdir -p "$tmp/log"
    "$coach" --replay "$trace" "${version[@]}" --log_dir "$tmp/log" "${opts[@]}" \
      > "$out/$name.$setting.out" 2> "$out/$name.$setting.err" || echo "exit $?" >> "$out/$name.$setting.err"
  done
done
ls "$out" | wc -l
