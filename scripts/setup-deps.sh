#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
#   scripts/setup-deps.sh        everything: the build, the tests, the benchmarks, the fuzz targets
#   scripts/setup-deps.sh run    only what building and running the coach needs
# clang and its sanitizer/libFuzzer runtime build the fuzz targets; pkg-config,
# dpkg-dev (dpkg-shlibdeps, for cpack -G DEB) and doxygen serve the checks of
# the install tree and the API reference (scripts/test-install.sh).
set -euo pipefail
packages=(g++ cmake make zlib1g-dev libboost-dev)
if [ "${1:-}" != "run" ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev pkg-config dpkg-dev doxygen)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
