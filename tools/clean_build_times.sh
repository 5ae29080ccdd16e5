#!/usr/bin/env bash
# Prints the wall, user and system time of a clean build and of the test run,
# with ccache off, on a fresh clone of the committed tree (what CI does).
#   tools/clean_build_times.sh [jobs] [revision]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${1:-$(nproc)}"
REVISION="${2:-HEAD}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git clone -q "$ROOT" "$work/tree"
git -C "$work/tree" checkout -q "$(git -C "$ROOT" rev-parse "$REVISION")"
export CCACHE_DISABLE=1 QT_QPA_PLATFORM=offscreen
fmt='%e s wall, %U s user, %S s system'
cd "$work/tree"
/usr/bin/time -o "$work/build.time" -f "$fmt" bash -c \
  "cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null && cmake --build build -j $JOBS > '$work/build.log'" \
  || { tail -n 30 "$work/build.log"; exit 1; }
/usr/bin/time -o "$work/test.time" -f "$fmt" bash -c \
  "cd build && ctest -j $JOBS > '$work/test.log'" || true
echo "revision: $(git -C "$work/tree" log -1 --format='%h %s' | cut -c1-72)"
echo "jobs: $JOBS, cores: $(nproc), load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "clean build: $(cat "$work/build.time")"
echo "tests:       $(cat "$work/test.time")"
tail -n 3 "$work/test.log" | grep -E 'tests passed|tests failed' || true
