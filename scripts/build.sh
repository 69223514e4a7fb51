#!/usr/bin/env bash
# Configures and builds into build/ (installs missing packages first).
#   scripts/build.sh        everything, the tests included
#   scripts/build.sh run    only the coach program and the library it needs
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "run" ]; then
  scripts/setup-deps.sh run
  cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DBUILD_TESTING=OFF >/dev/null
  cmake --build build -j"$(nproc)" --target kestro_coach
else
  scripts/setup-deps.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DBUILD_TESTING=ON >/dev/null
  cmake --build build -j"$(nproc)"
fi
