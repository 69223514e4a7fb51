#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the result as a team
# developer would use it, from outside the source tree:
#   - the files of the install tree are there, the private headers are not;
#   - the licence is installed as Debian's copyright file, with LICENSE's text;
#   - every installed header compiles on its own, against the install tree only;
#   - find_package(pelk) with a version it does not satisfy fails as CMake says;
#   - examples/scout_coach builds with CMake (find_package) and with pkg-config,
#     and both builds replay a recorded match (tests/data/coach/match-v8),
#     reporting each opponent type the library determined and the final score;
#   - cpack -G DEB packs the same files under /usr;
#   - the API reference builds without a Doxygen warning, its main page linking
#     the classes a coach author starts from (when doxygen is installed).
# Reuses build/ (scripts/build.sh makes it when it is missing);
# INSTALL_BUILD_DIR=DIR takes another configured build directory instead, for
# instance one configured with -DBUILD_SHARED_LIBS=ON.
# PELK_KEEP_INSTALL_TEST=1 keeps the temporary directory and prints its name.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=${INSTALL_BUILD_DIR:-build}

if [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" -j"$(nproc)" --target pelk kestro_coach
elif [ "$build" = build ]; then
  scripts/build.sh
else
  echo "install test: $build is not a configured build directory" >&2
  exit 1
fi
jobs=$(nproc)
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
shared=$(cache_value BUILD_SHARED_LIBS)
lib=$(cache_value CMAKE_INSTALL_LIBDIR)
share=$(cache_value CMAKE_INSTALL_DATAROOTDIR)

tmp=$(mktemp -d)
if [ "${PELK_KEEP_INSTALL_TEST:-0}" = 1 ]; then
  echo "install test directory: $tmp"
else
  trap 'rm -rf "$tmp"' EXIT
fi
prefix=$tmp/prefix
fail() { echo "install test: $*" >&2; exit 1; }
step() { echo "== $* (${SECONDS}s)"; }

step "install into a temporary prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"

expected=(
  bin/kestro_coach
  "$lib/libpelk.a"
  "$lib/cmake/pelk/pelkConfig.cmake"
  "$lib/cmake/pelk/pelkConfigVersion.cmake"
  "$lib/cmake/pelk/pelkTargets.cmake"
  "$lib/pkgconfig/pelk.pc"
  include/pelk/version.h
  include/pelk/coach/coach_agent.h
  include/pelk/coach/soccer_agent.h
  include/pelk/world/global_world_model.h
  include/pelk/net/basic_client.h
  include/pelk/param/server_param.h
  include/pelk/geom/vector_2d.h
  include/pelk/common/game_mode.h
  "$share/doc/kestro-coach/copyright"
)
case "$shared" in ON|on|1|TRUE|true) expected+=("$lib/libpelk.so" "$lib/libpelk.so.${version%%.*}") ;; esac
for f in "${expected[@]}"; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
# Every header of the source tree is installed but the implementation's own
# (PELK_PRIVATE_HEADERS in cmake/pelk_install.cmake).
private_headers=" pelk/coach/coach_agent_impl.h pelk/report/match_report_html.h pelk/net/addr_impl.h pelk/net/zlib_output_buffer.h pelk/param/positional_reader.h "
for f in $(cd "$source_dir" && find pelk -name '*.h'); do
  if [[ "$private_headers" == *" $f "* ]]; then
    [ ! -e "$prefix/include/$f" ] || fail "private header installed: $f"
  else
    [ -e "$prefix/include/$f" ] || fail "public header not installed: $f"
  fi
done
# The licence as Debian keeps it: the machine-readable copyright file names
# MIT and holds the text of LICENSE, one blank before each line, " ." for a
# blank line.
copyright=$prefix/$share/doc/kestro-coach/copyright
grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$copyright" \
  && grep -qx "License: MIT" "$copyright" \
  && diff <(awk 'f { sub(/^ \.$/, ""); sub(/^ /, ""); print } /^License: MIT$/ && ++n == 2 { f = 1 }' "$copyright") \
          <(sed -n '/^Copyright (c) /,$p' "$source_dir/LICENSE" | tail -n +3) \
  || fail "the copyright file does not hold the MIT licence of LICENSE (above: < copyright, > LICENSE)"
grep -q "#define PELK_VERSION_STRING \"$version\"" "$prefix/include/pelk/version.h" \
  || fail "pelk/version.h does not carry version $version"
# The implementation's dependencies stay out of the public headers.
if grep -rlE '#include *[<"](zlib\.h|boost/|netinet/|sys/socket\.h)' "$prefix/include"; then
  fail "a public header includes a private dependency (above)"
fi
headers=$(cd "$prefix/include" && find pelk -name '*.h' | sort)
echo "$(echo "$headers" | wc -l) headers, $(find "$prefix" -type f | wc -l) files installed"

step "every installed header compiles on its own"
# Each header is included twice (its guard must hold) by a file of its own,
# compiled with the install tree as the only include directory of pelk.
for d in /usr/include/pelk /usr/local/include/pelk; do
  [ ! -d "$d" ] || echo "warning: $d exists; a header missing from the install tree may be found there"
done
echo "$headers" | xargs -P "$jobs" -I{} sh -c '
  printf "#include <%s>\n#include <%s>\n" "$1" "$1" \
    | g++ -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I "$2" -x c++ - \
    || { echo "does not compile alone: $1" >&2; exit 1; }' sh {} "$prefix/include" \
  || fail "a header does not compile on its own"

step "find_package with a version the install does not satisfy"
mkdir -p "$tmp/too_new"
too_new=$(( ${version%%.*} + 1 )).0
cat >"$tmp/too_new/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(too_new LANGUAGES NONE)
find_package(pelk $too_new CONFIG REQUIRED)
CMAKE
if cmake -S "$tmp/too_new" -B "$tmp/too_new/build" -DCMAKE_PREFIX_PATH="$prefix" >"$tmp/too_new.log" 2>&1; then
  fail "find_package(pelk $too_new) succeeded against version $version"
fi
grep -q "Could not find a configuration file for package \"pelk\" that is compatible" "$tmp/too_new.log" \
  && grep -q "with requested version \"$too_new\"" "$tmp/too_new.log" \
  && grep -Fq "$prefix/$lib/cmake/pelk/pelkConfig.cmake, version: $version" "$tmp/too_new.log" \
  || { cat "$tmp/too_new.log"; fail "find_package(pelk $too_new) did not fail with CMake's message"; }

step "the example, built outside the source tree with CMake and with pkg-config"
cp -r examples/scout_coach "$tmp/scout_coach"
(
  export PKG_CONFIG_PATH="$prefix/$lib/pkgconfig"
  [ "$(pkg-config --modversion pelk)" = "$version" ] || fail "pkg-config gives another version than $version"
  ! pkg-config --exists "pelk > $version" || fail "pkg-config accepts pelk > $version"
  # shellcheck disable=SC2046
  g++ -std=c++17 -Wall -Wextra -Werror -o "$tmp/scout_coach_pc" "$tmp/scout_coach/scout_coach.cpp" \
    $(pkg-config --cflags --libs pelk) -Wl,-rpath,"$prefix/$lib"
) &
pkgconfig_build=$!
cmake -S "$tmp/scout_coach" -B "$tmp/scout_coach/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_CXX_FLAGS=-Werror >"$tmp/scout_cmake.log"
grep -Fqx "pelk_DIR:PATH=$prefix/$lib/cmake/pelk" "$tmp/scout_coach/build/CMakeCache.txt" \
  || fail "the example found pelk elsewhere than in $prefix"
cmake --build "$tmp/scout_coach/build" >>"$tmp/scout_cmake.log"
wait "$pkgconfig_build" || fail "the example does not build with pkg-config"

step "the example replays a recorded match"
# tests/data/coach/match-v8: 600 cycles, the left team (KESTRO_base) wins 1-0,
# the opponents' ten substitutions are hidden from its coach.
mkdir -p "$tmp/replay"
gzip -dc tests/data/coach/match-v8/KESTRO_base-coachMAT.log.gz >"$tmp/replay/KESTRO_base-coachMAT.log"
replay=(--client_source_type MAT --log_dir "$tmp/replay" --team_name KESTRO_base)
for run in kestro:"$prefix/bin/kestro_coach" scout_cmake:"$tmp/scout_coach/build/scout_coach" \
           scout_pc:"$tmp/scout_coach_pc"; do
  status=0
  "${run#*:}" "${replay[@]}" >"$tmp/${run%%:*}.out" 2>"$tmp/${run%%:*}.err" || status=$?
  [ "$status" -eq 0 ] || { cat "$tmp/${run%%:*}.err"; fail "${run#*:} ended with status $status on the replay"; }
done
cmp -s "$tmp/scout_cmake.out" "$tmp/scout_pc.out" || fail "the two builds of the example say different things"
grep '^scout:' "$tmp/scout_cmake.out"
# Every type the library determined (as the installed coach printed it) is
# reported by the example at the same time, in the same order; the example's
# other reports are of the default type 0, which every player starts with.
determined=$(sed -n 's/^\(\[[0-9, ]*\]\) KESTRO_base Coach: determined opponent \([0-9]*\) type = \([0-9]*\)$/scout: \1 opponent \2 has player type \3/p' "$tmp/kestro.out")
[ -n "$determined" ] || fail "the installed coach determined no opponent type"
reported=$(grep '^scout: \[.*\] opponent ' "$tmp/scout_cmake.out" || true)
[ "$(grep -Fx -f <(echo "$determined") <<<"$reported")" = "$determined" ] \
  || fail "the example did not report each determined opponent type"
others=$(grep -Fvx -f <(echo "$determined") <<<"$reported" || true)
[ -n "$others" ] && ! grep -v ' has player type 0$' <<<"$others" \
  || fail "the example's reports of the starting types are wrong (above)"
grep -qx "scout: final score KESTRO_base 1 : 0 Opponent" "$tmp/scout_cmake.out" \
  || fail "the example did not print the final score 1 : 0"
grep -Eq "^scout: nearer the ball in running play: KESTRO_base [0-9]+% of [0-9]+ views$" "$tmp/scout_cmake.out" \
  || fail "the example's own analysis reported nothing"

step "cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$tmp/deb" >"$tmp/cpack.log") || { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$(ls "$tmp"/deb/*.deb)
diff <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort) \
     <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) \
  || fail "the Debian package holds other files than the install (above: < package, > install)"
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"

if command -v doxygen >/dev/null 2>&1; then
  step "API reference"
  # The target exists once a configuration has found doxygen.
  cmake --build "$build" --target help | grep -w docs >/dev/null || cmake -S . -B "$build" >/dev/null
  cmake --build "$build" --target docs >"$tmp/docs.log" 2>&1 || { cat "$tmp/docs.log"; fail "docs failed"; }
  [ -f "$build/docs/html/classpelk_1_1CoachAgent.html" ] || fail "no page for pelk::CoachAgent"
  # The main page (docs/api_mainpage.md) links the classes a coach author
  # starts from, and every page it links exists.
  index=$build/docs/html/index.html
  for page in CoachAgent CoachConfig GlobalWorldModel PlayerTypeSet ServerParam BasicClient FatigueModel; do
    grep -q "href=\"classpelk_1_1$page.html\"" "$index" || fail "the API reference's main page does not link $page"
  done
  for page in $(grep -o 'href="[^"]*"' "$index" | sed -e 's/^href="//' -e 's/"$//' -e 's/#.*//' -e '/:/d' -e '/^$/d' | sort -u); do
    [ -e "$build/docs/html/$page" ] || fail "the API reference's main page links a missing $page"
  done
else
  step "API reference: skipped, doxygen is not installed"
fi
echo "install test: passed (${SECONDS}s)"
