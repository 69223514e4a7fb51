#!/usr/bin/env bash
# Builds the coach and runs it.
#   scripts/run.sh [options]   coaches a live match (see build/kestro_coach --help)
# Without options, and with no server listening on this machine's coach port 6002,
# it replays the bundled recorded match offline in place of the server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh run

server_listening() {
  command -v ss >/dev/null 2>&1 && ss -Hlun 'sport = :6002' 2>/dev/null | grep -q .
}

if [ $# -eq 0 ] && ! server_listening; then
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
  echo "No server on port 6002: replaying a recorded match."
  build/kestro_coach --replay data/replay/KESTRO_base-coachMAT.log.gz --log_dir "$dir"
  exit $?
fi
exec build/kestro_coach "$@"
