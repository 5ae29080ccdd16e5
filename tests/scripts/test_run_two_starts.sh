#!/usr/bin/env bash
# Two starts of run.sh without a module, with the real program and the real
# simulator on a copy of the script: a start while a copy runs, and two
# starts made together. The running copy keeps the settings it started with
# and the simulator its COM1 names; only one simulator is ever left running.
set -euo pipefail
SRC="${1:?source folder}"
BUILD="${2:?build folder}"
if compgen -G "/dev/ttyUSB*" > /dev/null || compgen -G "/dev/ttyACM*" > /dev/null; then
  echo "a USB serial device is connected: run.sh would trust it"; exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/own_home.sh"
# Each start runs in a process group of its own (job control), so that the
# program and the simulator it started end with it, pass or fail.
set -m
groups=()
start() { "$T/root/run.sh" > "$T/$1.log" 2>&1 & groups+=("$!"); }
# Processes with $T/root/ in their command line (run.sh, its subshells, the
# program, the simulator), read from /proc.
ours() {
  local f args
  for f in /proc/[0-9]*/cmdline; do
    { mapfile -d "" args < "$f"; } 2> /dev/null || continue
    [[ "${args[*]}" == *"$T/root/"* ]] && basename "$(dirname "$f")"
  done
  true
}
cleanup() {
  # Bash's notices of the starts it kills here are no failure.
  set +e
  exec 2> /dev/null
  local g pid left end=$((SECONDS + 30))
  for g in "${groups[@]}"; do kill -KILL -- "-$g" 2> /dev/null; done
  # A copy that left its group is looked for by its command line, until
  # none is left: one still running would re-create the folders below.
  while left="$(ours)"; [[ -n "$left" ]] && ((SECONDS < end)); do
    for pid in $left; do kill -KILL "$pid" 2> /dev/null; done
    sleep 0.05
  done
  if [[ -n "$left" ]]; then
    echo "processes of the test still run: $left"
  else
    wait 2> /dev/null
  fi
  rm -rf "$T"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
mkdir -p "$T/root/scripts" "$T/root/build/bin" "$T/root/build/tools"
cp "$SRC/run.sh" "$T/root/"
cp "$SRC/scripts/com1_demo.sh" "$SRC/scripts/running_copy.sh" "$T/root/scripts/"
echo 'BUILD_DIR="$ROOT/build"' > "$T/root/scripts/setup.sh"
cp "$BUILD/bin/quorvel" "$T/root/build/bin/quorvel"
cat > "$T/root/build/tools/quorvel_module_simulator" <<EOS
#!/usr/bin/env bash
echo started >> "$T/simulator_starts"
exec "$BUILD/tools/quorvel_module_simulator" "\$@"
EOS
cat > "$T/root/build/tools/quorvel_device_file_sample" <<EOS
#!/usr/bin/env bash
exec "$BUILD/tools/quorvel_device_file_sample" "\$@"
EOS
chmod +x "$T/root/run.sh" "$T/root/build/tools/"*
# The temporary folder is the test's (own_home.sh): a copy that is killed
# leaves its local socket there, which goes with the folder.
export QT_QPA_PLATFORM=offscreen
INI="$T/config/QUENDRALI/Quorvel 2.2.ini"
PROGRAM="$T/root/build/bin/quorvel"
source "$T/root/scripts/com1_demo.sh"
source "$T/root/scripts/running_copy.sh"
SETTINGS="$INI"

fail() { echo "FAIL: $*"; exit 1; }
starts() { [[ -f "$T/simulator_starts" ]] && wc -l < "$T/simulator_starts" || echo 0; }
# How many processes have $1 in their command line (read from /proc, so
# that the looking itself is never counted).
count_processes() {
  local n=0 f args
  for f in /proc/[0-9]*/cmdline; do
    { mapfile -d "" args < "$f"; } 2> /dev/null || continue
    [[ "${args[*]}" == *"$1"* ]] && n=$((n + 1))
  done
  echo "$n"
}
simulators_alive() { count_processes "$T/root/build/simulator_truth"; }
none_left() { [[ "$(count_processes "$T/root/")" -eq 0 ]]; }
# How many copies of the program run.
programs_running() {
  local n=0 f
  for f in /proc/[0-9]*/exe; do
    [[ "$(readlink "$f" 2> /dev/null)" == "$PROGRAM" ]] && n=$((n + 1))
  done
  echo "$n"
}
# Whether the start $1 has ended or its program runs beside the first copy.
second_program_or_ended() { ! process_alive "$1" || [[ "$(programs_running)" -ge 2 ]]; }
# Waits for what the runs do; the bound only turns a hang into a failure.
wait_until() {
  local what="$1" end=$((SECONDS + 60)); shift
  while ((SECONDS < end)); do
    "$@" && return 0
    sleep 0.05
  done
  fail "never happened: $what"
}
holder() { lock_holder quorvel; }
has_holder() { [[ -n "$(holder)" ]]; }
hash_settings() { sha256sum "$INI" | cut -d' ' -f1; }
# The running copy listens on a local socket for other copies' requests to
# come to the front, named for its lock file (a hash of its path) in the
# temporary folder. It takes the lock first thing and writes its settings
# after; it answers (closes the connection) only from its event loop, which
# its start reaches once those are written. The socket appears just after
# the lock: until then connecting is tried again; the bound only turns a
# hang into a failure.
front_socket() {
  local h
  h="$(printf '%s' "$(program_lock_file)" | sha1sum | cut -c1-16)"
  printf '%s/quorvel-%s\n' "$TMPDIR" "$h"
}
start_finished() {
  python3 - "$(front_socket)" <<'EOF'
import socket, sys, time
end = time.monotonic() + 60
while True:
    s = socket.socket(socket.AF_UNIX)
    try:
        s.connect(sys.argv[1])
        break
    except (FileNotFoundError, ConnectionRefusedError):
        s.close()
        if time.monotonic() > end:
            sys.exit(1)
        time.sleep(0.05)
s.settimeout(max(1.0, end - time.monotonic()))
while s.recv(1):
    pass
EOF
}

# 1. A start while a copy runs.
start a
a=$!
wait_until "the first copy holds its lock" has_holder
first="$(holder)"
[[ "$(starts)" -eq 1 ]] || fail "first start: simulator started $(starts) times"
start_finished || fail "the first copy never answered a request to come to the front"
com1="$(com1_in_settings)"
[[ -e "$com1" ]] || fail "first start: COM1 names $com1, which is not there"
before="$(hash_settings)"

start b
b=$!
# The second start ends in the program, which finds the copy running and
# says so; nothing the first copy uses may have changed by then.
wait_until "the second start runs the program" second_program_or_ended "$b"
[[ "$(hash_settings)" == "$before" ]] || fail "the second start changed the settings: $(grep '^COM1=' "$INI")"
[[ "$(starts)" -eq 1 ]] || fail "the second start started a simulator ($(starts) starts)"
[[ "$(holder)" == "$first" ]] || fail "the running copy lost its lock"
[[ "$(simulators_alive)" -eq 1 ]] || fail "$(simulators_alive) simulators run after the second start"
[[ "$(com1_in_settings)" == "$com1" && -e "$com1" ]] || fail "COM1 of the running copy is gone"
kill -KILL "$b" 2> /dev/null || true
kill -TERM "$a"
wait "$a" 2> /dev/null || true
wait_until "the first copy and its simulator end" none_left

# 2. Two starts made together: one simulator, and COM1 names it.
rm -f "$T/simulator_starts"
start c
c=$!
start d
d=$!
wait_until "one copy holds the lock" has_holder
# The start whose program holds the lock runs it as its child; the other
# one ends in the program too, which finds that copy running.
stat="$(cat "/proc/$(holder)/stat")"
stat="${stat##*) }"
winner="$(cut -d' ' -f2 <<< "$stat")"
[[ "$winner" == "$c" || "$winner" == "$d" ]] || fail "the copy holding the lock was started by neither start"
other=$c
[[ "$winner" == "$c" ]] && other=$d
wait_until "the other start runs the program" second_program_or_ended "$other"
[[ "$(starts)" -eq 1 ]] || fail "two starts together started $(starts) simulators"
[[ "$(simulators_alive)" -eq 1 ]] || fail "$(simulators_alive) simulators run after two starts together"
com1="$(com1_in_settings)"
[[ -e "$com1" && "$com1" == "$(head -n 1 "$T/state/quorvel/simulator_com1")" ]] ||
  fail "COM1 ($com1) does not name the running simulator"
echo "run.sh two starts: ok"
