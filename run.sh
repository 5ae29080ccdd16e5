#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quorvel.
#
# Without a module: when the settings name no serial port for COM1 (or name
# one that is gone, or the simulator's pseudo-terminal of an earlier run)
# and no USB serial device is connected, the module
# simulator is started on a pseudo-terminal, COM1 is pointed at it and the
# demonstration device file is written when there is none (or when an
# earlier build's lacks what the program now requires); the simulator ends
# with the program.
#
# A start while a copy runs changes nothing that copy uses: it only starts
# the program, which says that it is already running and brings the running
# copy to the front. Starts made together decide one at a time.
#
# The clinic's data (database, report copies, page logo) stays where the
# installed program keeps it for this user, never in build/, which a clean
# rebuild deletes. A data folder the settings already name is kept.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Only what the start needs: test.sh builds the tests and benchmarks.
BUILD_TARGETS="quorvel quorvel_module_simulator quorvel_device_file_sample quorvel_leitor_jet"
source "$ROOT/scripts/setup.sh"

PROGRAM="$BUILD_DIR/bin/quorvel"
SIMULATOR="$BUILD_DIR/tools/quorvel_module_simulator"
DEVICE_FILE_SAMPLE="$BUILD_DIR/tools/quorvel_device_file_sample"
SETTINGS="${XDG_CONFIG_HOME:-$HOME/.config}/QUENDRALI/Quorvel 2.2.ini"
COM1_MEMORY="${XDG_STATE_HOME:-$HOME/.local/state}/quorvel/simulator_com1"
source "$ROOT/scripts/com1_demo.sh"
source "$ROOT/scripts/running_copy.sh"

if ! take_start_lock; then
  echo "Another start of Quorvel has not finished; try again." >&2
  exit 1
fi
if copy_running "$PROGRAM"; then
  release_start_lock
  exec "$PROGRAM" "$@"
fi

# The user's data location, as the installed program finds it (Qt's
# application data folder: organisation, then application).
export QUORVEL_PASTA_DADOS="${XDG_DATA_HOME:-$HOME/.local/share}/QUENDRALI/Quorvel 2.2"
data_folder="$(setting_in_group '[PATH]' 'Path%20Banco%20de%20Dados')"
data_folder="${data_folder#\"}"
data_folder="${data_folder%\"}"
case "$data_folder" in
  "$BUILD_DIR" | "$BUILD_DIR"/*)
    echo "Warning: the settings keep the data in $data_folder, inside the build folder:" >&2
    echo "a clean rebuild deletes it. Move that folder's QUORVEL.MDB, LogoPag.bmp and laudos/ to" >&2
    echo "$QUORVEL_PASTA_DADOS and remove the [PATH] group from $SETTINGS." >&2
    ;;
esac

com1="$(com1_in_settings)"
if com1_may_be_module "$com1" || usb_serial_present; then
  release_start_lock
  exec "$PROGRAM" "$@"
fi

# No module: the simulator stands in for it.
out="$(mktemp)"
truth="$BUILD_DIR/simulator_truth.txt"
"$SIMULATOR" --truth="$truth" > "$out" 2>&1 9>&- &
sim_pid=$!
trap 'kill "$sim_pid" 2> /dev/null || true; wait "$sim_pid" 2> /dev/null || true; rm -f "$out"' EXIT
pty=""
for _ in $(seq 50); do
  pty="$(head -n 1 "$out" 2> /dev/null || true)"
  [[ "$pty" == /dev/* ]] && break
  pty=""
  sleep 0.1
done
if [[ -z "$pty" ]]; then
  echo "The module simulator did not start: $(cat "$out")" >&2
  exit 1
fi
point_com1_at "$pty"
remember_simulator_com1 "$pty"
# Written when there is none, and again when the one there is the
# demonstration file of an earlier build that the reader now refuses in part
# (the tool tells its own files by their content); a module's own file is
# never touched.
"$DEVICE_FILE_SAMPLE" --update "$BUILD_DIR/bin/Quorvel.dat"
echo "No module found: the module simulator answers on $pty (COM1)."
echo "The wave latencies of each brainstem acquisition it simulates go to $truth."
# The program runs as a child so that an interrupted script ends it too.
"$PROGRAM" "$@" 9>&- &
prog_pid=$!
wait_for_program_lock "$prog_pid" "$PROGRAM"
release_start_lock
trap 'kill "$prog_pid" 2> /dev/null || true' INT TERM HUP
status=0
wait "$prog_pid" || status=$?
# A signal interrupts the first wait: wait for the program to end.
while kill -0 "$prog_pid" 2> /dev/null; do
  wait "$prog_pid" || status=$?
done
exit "$status"
