# Sourced first by every script test. The test gets a folder of its own, T
# (its own trap removes it), and runs with a home, settings, data, state,
# cache, runtime and temporary folder inside it: nothing of the user's own
# installation is read or changed. A copy of the program the user has open
# holds its lock in the user's runtime folder; seen from a test's copy of
# run.sh, that copy is running and the set-up under test is skipped.
T="$(mktemp -d)"
mkdir -m 700 "$T/home" "$T/config" "$T/data" "$T/state" "$T/cache" "$T/run" "$T/tmp"
export HOME="$T/home" XDG_CONFIG_HOME="$T/config" XDG_DATA_HOME="$T/data" XDG_STATE_HOME="$T/state" \
  XDG_CACHE_HOME="$T/cache" XDG_RUNTIME_DIR="$T/run" TMPDIR="$T/tmp"
# Nothing a test starts shows on the user's screen or joins the user's
# session bus; no folder of the user's is named to the program.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS QUORVEL_PASTA_DADOS QUORVEL_BIN_DIR
