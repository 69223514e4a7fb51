#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs the whole test suite there. The first finding
# aborts the process that met it (a test, or the coach program a test runs),
# so the suite fails. The fuzz targets are built in the same tree (one
# compilation of the library serves both), so that
#   FUZZ_BUILD_DIR=build-sanitize scripts/fuzz.sh all SECONDS
# runs them without another build. Unoptimised, with line tables only: it
# compiles in less than half the time, and findings still name file and line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -gline-tables-only -DNDEBUG" -DPELK_SANITIZE=ON -DPELK_FUZZ=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
