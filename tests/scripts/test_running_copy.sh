#!/usr/bin/env bash
# How run.sh finds the running copy of the program (scripts/running_copy.sh)
# from the lock file that copy holds: a table of what the lock may name.
# A stand-in copy is a process whose program file is named quorvel.
set -euo pipefail
SRC="${1:?source folder}"
source "$(dirname "${BASH_SOURCE[0]}")/own_home.sh"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; wait "$p" 2> /dev/null || true; done; rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$SRC/scripts/running_copy.sh"
LOCK="$(program_lock_file)"
mkdir -p "$T/bin" "$T/other"
SLEEP="$(command -v sleep)"

# start <program file>: runs it, its number in $started. The background
# child is this shell until it has executed the file: a lock naming it then,
# or the file deleted then, would test nothing (or a process that never
# runs it). It is used once the kernel names that file as its program.
start() {
  local file
  file="$(readlink -f "$1")"
  "$1" 300 &
  started=$!
  pids+=("$started")
  until [[ "$(readlink "/proc/$started/exe" 2> /dev/null)" == "$file" ]]; do
    process_alive "$started" || fail "$1 ended before it ran"
    sleep 0.01
  done
}
# runs_deleted <pid> <file name>: the kernel names the program file of the
# process as deleted, by the name given, so that the case checks what it says.
runs_deleted() {
  local exe
  exe="$(readlink "/proc/$1/exe" 2> /dev/null || true)"
  [[ "$exe" == */"$2 (deleted)" ]] || fail "process $1 runs '$exe', not the deleted $2"
}
expect() {
  local what="$1" want="$2" got
  got="$(lock_holder quorvel)"
  [[ "$got" == "$want" ]] || fail "$what: lock_holder gave '${got}', expected '${want}'"
}

# 1. No lock file: no copy.
rm -f "$LOCK"
expect "no lock" ""

# 2. A live copy.
cp "$SLEEP" "$T/bin/quorvel"
start "$T/bin/quorvel"
copy=$started
echo "$copy" > "$LOCK"
expect "a live copy" "$copy"

# 3. Its program file rebuilt while it runs, as the linker (mold) does it:
#    the old file is renamed to a temporary name and deleted, and the new
#    one written in its place. The running copy's program file is then
#    known by that temporary name.
mv "$T/bin/quorvel" "$T/bin/.mold-Ab12Cd"
cp "$SLEEP" "$T/bin/quorvel"
rm "$T/bin/.mold-Ab12Cd"
runs_deleted "$copy" .mold-Ab12Cd
expect "the program file replaced by a rebuild" "$copy"

# 4. A copy whose program file was deleted.
start "$T/bin/quorvel"
second=$started
echo "$second" > "$LOCK"
rm "$T/bin/quorvel"
runs_deleted "$second" quorvel
expect "the program file deleted" "$second"

# 5. A lock naming a live process of another program whose file was
#    deleted too.
cp "$SLEEP" "$T/other/sleeper"
start "$T/other/sleeper"
echo "$started" > "$LOCK"
rm "$T/other/sleeper"
runs_deleted "$started" sleeper
expect "another program's process, its file deleted" ""

# 6. A lock naming a live process of another program (the number went to
#    it after the copy died).
cp "$SLEEP" "$T/other/sleeper"
start "$T/other/sleeper"
echo "$started" > "$LOCK"
expect "another program's process" ""

# 7. A lock naming a process that is gone, and one that names none.
kill "$copy"; wait "$copy" 2> /dev/null || true
echo "$copy" > "$LOCK"
expect "a copy that ended" ""
echo "not a number" > "$LOCK"
expect "a damaged lock" ""
echo "running copy from its lock: ok"
