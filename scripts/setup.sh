#!/usr/bin/env bash
# Installs the Debian packages the build needs (when run as root and any is
# missing) and builds the project into build/. Sourced by run.sh and test.sh.
# Every name below is a real package name: dpkg never reports a virtual one
# as installed, and the check would then ask for packages on every start.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  build-essential
  cmake
  ninja-build
  ccache
  mold
  pkg-config
  qt6-base-dev
  qt6-serialport-dev
  libqt6sql6-sqlite
  qt6-qpa-plugins
  libgl-dev
  libzip-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libsqlite3-dev
  fonts-liberation
  fonts-dejavu-core
  poppler-utils
  mdbtools-dev
  libmdb3
  qt6-translations-l10n
  libssl-dev
  locales
  # The run.sh test asks the running copy to come to the front over its
  # local socket, which the shell cannot open.
  python3
  # What a screen reader hears, read by the tests on the accessibility bus:
  # a display of their own, a session bus and the bus it launches.
  xvfb
  dbus-daemon
  at-spi2-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# QUORVEL_SETUP_CHECK_ONLY=1: only say whether anything is missing (a test
# runs this, so that a name dpkg never reports as installed is caught).
if [[ -n "${QUORVEL_SETUP_CHECK_ONLY:-}" ]]; then
  if ((${#missing[@]})); then
    echo "Missing packages: ${missing[*]}" >&2
    exit 1
  fi
  exit 0
fi
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages (run as root to install them): ${missing[*]}" >&2
    exit 1
  fi
fi

JOBS="${JOBS:-$(nproc)}"
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
# BUILD_TARGETS (run.sh): only these targets, quietly when they are up to
# date; every target otherwise (test.sh).
read -r -a build_targets <<< "${BUILD_TARGETS:-}"

# CMake runs only for a folder not configured yet (or for another build
# type): ninja itself configures again whenever a CMakeLists.txt or a
# globbed folder changed, so a start with nothing changed runs no CMake.
configured() {
  [[ -f "$BUILD_DIR/build.ninja" ]] &&
    grep -qx "CMAKE_BUILD_TYPE:STRING=$BUILD_TYPE" "$BUILD_DIR/CMakeCache.txt" 2> /dev/null
}

if ((${#build_targets[@]})); then
  if [[ ! -x "$BUILD_DIR/bin/quorvel" ]]; then
    echo "First start: compiling Quorvel, this takes some minutes (later starts are quick)."
  fi
  if ! configured; then
    log="$(mktemp)"
    if ! cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" > "$log" 2>&1; then
      cat "$log" >&2
      rm -f "$log"
      exit 1
    fi
    rm -f "$log"
  fi
  # With nothing changed ninja only re-checks the source folders: nothing
  # of that is shown.
  cmake --build "$BUILD_DIR" -j "$JOBS" --target "${build_targets[@]}" |
    { grep -v -e '^\[0/[0-9]*\] Re-checking globbed directories' -e '^ninja: no work to do\.$' || true; }
else
  configured || cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE"
  cmake --build "$BUILD_DIR" -j "$JOBS"
fi
