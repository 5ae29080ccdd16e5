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

# start <program file>: runs it, its number in $started.
start() { "$1" 300 & started=$!; pids+=("$started"); }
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
expect "the program file replaced by a rebuild" "$copy"

# 4. A copy whose program file was deleted.
start "$T/bin/quorvel"
second=$started
echo "$second" > "$LOCK"
rm "$T/bin/quorvel"
expect "the program file deleted" "$second"

# 5. A lock naming a live process of another program whose file was
#    deleted too.
cp "$SLEEP" "$T/other/sleeper"
start "$T/other/sleeper"
echo "$started" > "$LOCK"
rm "$T/other/sleeper"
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
