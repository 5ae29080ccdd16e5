#!/usr/bin/env bash
# The tests of run.sh (tests/scripts/test_run_*.sh) as a user runs them on a
# machine where the program is in use: a copy open for this user (its lock
# in the user's runtime folder, and in the temporary folder's runtime-<user>
# that stands in for it), settings whose COM1 names a device that is there,
# a data folder with a database. Each test passes as it does on a machine
# without them, and the user's files are left as they were.
set -euo pipefail
SRC="${1:?source folder}"
BUILD="${2:?build folder}"
source "$(dirname "${BASH_SOURCE[0]}")/own_home.sh"
holder=""
trap '[[ -z "$holder" ]] || { kill "$holder"; wait "$holder"; } 2> /dev/null || true; rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The user's installation.
U="$T/u"
mkdir -p -m 700 "$U/home" "$U/run" "$U/tmp/runtime-$(id -un)" "$U/bin"
mkdir -p "$U/home/.config/QUENDRALI" "$U/home/.local/share/QUENDRALI/Quorvel 2.2" "$U/home/.local/state/quorvel"
printf '[Portas%%20Seriais]\nCOM1=/dev/zero\n' > "$U/home/.config/QUENDRALI/Quorvel 2.2.ini"
echo patients > "$U/home/.local/share/QUENDRALI/Quorvel 2.2/QUORVEL.MDB"
echo /dev/null > "$U/home/.local/state/quorvel/simulator_com1"
# Its open copy: a process whose program is named quorvel, as a running
# copy's is, named by the lock files.
cp "$(command -v sleep)" "$U/bin/quorvel"
"$U/bin/quorvel" 600 &
holder=$!
# It stands for the open copy once it runs that file (until then the child
# is this shell, and a lock naming it names no copy).
copy_file="$(readlink -f "$U/bin/quorvel")"
until [[ "$(readlink "/proc/$holder/exe" 2> /dev/null)" == "$copy_file" ]]; do
  stat="$(cat "/proc/$holder/stat" 2> /dev/null)" && [[ "${stat##*) }" != Z* ]] ||
    fail "the user's open copy did not start"
  sleep 0.01
done
echo "$holder" > "$U/run/quorvel-2.2.lock"
echo "$holder" > "$U/tmp/runtime-$(id -un)/quorvel-2.2.lock"
# What of it a test might change: names, sizes, times and the texts. The
# temporary folder itself is where the tests make their own folders.
snapshot() {
  (cd "$U" && find home run "tmp/runtime-$(id -un)" -print0 | sort -z | xargs -0 stat -c '%n %s %Y' &&
    cat home/.config/QUENDRALI/*.ini run/*.lock)
}
before="$(snapshot)"

ran=0
for test in "$SRC"/tests/scripts/test_run_*.sh; do
  status=0
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME \
    HOME="$U/home" XDG_RUNTIME_DIR="$U/run" TMPDIR="$U/tmp" bash "$test" "$SRC" "$BUILD" > "$T/out" 2>&1 || status=$?
  # 77: the test does not apply on this machine (a USB serial device).
  if ((status != 0 && status != 77)); then
    fail "${test##*/} with the user's program open (exit $status): $(tail -n 5 "$T/out")"
  fi
  ran=$((ran + 1))
done
((ran >= 3)) || fail "only $ran tests of run.sh found"
kill -0 "$holder" 2> /dev/null || fail "the user's open copy ended"
[[ "$(snapshot)" == "$before" ]] || fail "the user's files changed: $(diff <(echo "$before") <(snapshot) || true)"
echo "tests of run.sh beside the user's open program: $ran ok"
