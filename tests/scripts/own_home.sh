# Sourced first by every script test. The test gets a folder of its own, T
# (its own trap removes it), and runs with a home, settings, data, state,
# cache, runtime and temporary folder inside it: nothing of the user's own
# installation is read or changed. A copy of the program the user has open
# holds its lock in the user's runtime folder; seen from a test's copy of
# run.sh, that copy is running and the set-up under test is skipped.
#
# The program a test starts listens on a local socket in its temporary
# folder, $T/tmp/quorvel-<16 hex digits>, and a socket's path holds at most
# 107 bytes: T is made in TMPDIR while that leaves room for the socket, and
# in /tmp when TMPDIR lies too deep (a test run inside another test's
# folders, a temporary folder deep in a build tree).
_own_base="${TMPDIR:-/tmp}"
_own_base="$(cd "$_own_base" 2> /dev/null && pwd -P || echo /tmp)"
if (($(printf '%s/q.XXXXXX/tmp/quorvel-0123456789abcdef' "$_own_base" | wc -c) > 107)); then
  _own_base=/tmp
fi
T="$(mktemp -d "${_own_base%/}/q.XXXXXX")"
unset _own_base
mkdir -m 700 "$T/home" "$T/config" "$T/data" "$T/state" "$T/cache" "$T/run" "$T/tmp"
export HOME="$T/home" XDG_CONFIG_HOME="$T/config" XDG_DATA_HOME="$T/data" XDG_STATE_HOME="$T/state" \
  XDG_CACHE_HOME="$T/cache" XDG_RUNTIME_DIR="$T/run" TMPDIR="$T/tmp"
# Nothing a test starts shows on the user's screen or joins the user's
# session bus; no folder of the user's is named to the program.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS QUORVEL_PASTA_DADOS QUORVEL_BIN_DIR
