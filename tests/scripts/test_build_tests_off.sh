#!/usr/bin/env bash
# A packager's road: the tree configured with the tests off (the benchmarks
# as they default), built whole (the program, its tools and samples, the
# benchmarks that need no test helper), and installed into a folder of the
# test's own, where the install check finds each program in its place.
#
# The build folder is the build's sibling, "<build>-tests-off", made and
# removed by the test: at the same depth its compile commands read as the
# build's do, so ccache serves the objects the build compiled and only the
# links take time.
set -euo pipefail
SRC="${1:?source folder}"
BUILD="${2:?build folder}"
# The compiler cache is the one the build used, wherever the user keeps it
# (the test's own home has none): it holds no data of the program's.
ccache_dir="${CCACHE_DIR:-$(ccache -k cache_dir 2> /dev/null || true)}"
source "$(dirname "${BASH_SOURCE[0]}")/own_home.sh"
[[ -z "$ccache_dir" ]] || export CCACHE_DIR="$ccache_dir"
OFF="${BUILD%/}-tests-off"
# A folder left by a run that was killed carries the mark this test puts
# in it; any other folder there is someone else's.
MARK="$OFF/.made-by-scripts.build_tests_off"
if [[ -e "$OFF" && ! -f "$MARK" ]]; then
  echo "FAIL: $OFF is there already, not made by this test"; exit 1
fi
rm -rf "$OFF"
mkdir -p "$OFF"
: > "$MARK"
trap 'rm -rf "$T" "$OFF"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$BUILD/CMakeCache.txt")"

cmake -S "$SRC" -B "$OFF" -G Ninja -DCMAKE_BUILD_TYPE="${build_type:-RelWithDebInfo}" \
  -DQUORVEL_BUILD_TESTS=OFF > "$T/configure.log" 2>&1 ||
  fail "configure with the tests off: $(grep -A3 -m1 'Error' "$T/configure.log" || tail -n 5 "$T/configure.log")"
# The option holds: nothing of the tests is configured.
ctest --test-dir "$OFF" -N > "$T/tests.log" 2>&1 || true
grep -qx 'Total Tests: 0' "$T/tests.log" || fail "tests configured with the tests off: $(tail -n 3 "$T/tests.log")"
[[ ! -d "$OFF/tests" ]] || fail "the tests folder was configured with the tests off"
cmake --build "$OFF" -j 3 > "$T/build.log" 2>&1 || fail "build with the tests off: $(grep -m3 -B2 -A3 'error' "$T/build.log" || tail -n 5 "$T/build.log")"
cmake -DBUILD_DIR="$OFF" -DPREFIX="$T/prefix" -P "$SRC/cmake/check_install.cmake" > "$T/install.log" 2>&1 ||
  fail "install of the build with the tests off: $(tail -n 5 "$T/install.log")"
echo "configure, build and install with the tests off: ok"
