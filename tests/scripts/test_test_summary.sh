#!/usr/bin/env bash
# test.sh's last line, run for real on a copy of the script with a stand-in
# ctest: whichever run fails, the end of the log says so, with both runs'
# counts summed on a line of its own, and the exit status fails.
set -euo pipefail
SRC="${1:?source folder}"
source "$(dirname "${BASH_SOURCE[0]}")/own_home.sh"
trap 'rm -rf "$T"' EXIT
mkdir -p "$T/root/scripts" "$T/root/build" "$T/bin"
cp "$SRC/test.sh" "$T/root/"
echo 'BUILD_DIR="$ROOT/build"; JOBS=1' > "$T/root/scripts/setup.sh"
# The locale is there: the script prints no folder of its own.
echo 'exit 0' > "$T/root/scripts/locale_pt_br.sh"
# ctest as it ends a run: its summary line, and exit 8 when a test failed.
# FAILED_C / FAILED_PT: failed tests of the run in that locale; NO_SUMMARY_C:
# the C run stops before its summary; SKIPPED: tests the run skipped, which
# ctest counts among the passed and lists as not run.
cat > "$T/bin/ctest" <<'EOS'
#!/usr/bin/env bash
echo "${LC_ALL:-} $*" >> "$CTEST_CALLS"
total=40
if [[ "${LC_ALL:-}" == pt_BR* ]]; then failed="${FAILED_PT:-0}"; else failed="${FAILED_C:-0}"; fi
if [[ "${LC_ALL:-}" != pt_BR* && -n "${NO_SUMMARY_C:-}" ]]; then
  echo "Segmentation fault" >&2
  exit 139
fi
echo "Test project $PWD"
if ((${SKIPPED:-0})); then
  echo "The following tests did not run:"
  for ((i = 1; i <= SKIPPED; ++i)); do printf '\t%d - suite.Skipped%d (Skipped)\n' "$i" "$i"; done
fi
if ((failed)); then
  echo "$(( (total - failed) * 100 / total ))% tests passed, $failed tests failed out of $total"
  exit 8
fi
echo "100% tests passed, 0 tests failed out of $total"
EOS
chmod +x "$T/root/test.sh" "$T/bin/ctest"
export PATH="$T/bin:$PATH"
export CTEST_CALLS="$T/calls"
fail() { echo "FAIL: $*"; exit 1; }

# run ENV... : the log's last line and the exit status, as "status|line".
run() {
  local code=0
  env "$@" "$T/root/test.sh" > "$T/log" 2>&1 || code=$?
  echo "$code|$(tail -n 1 "$T/log")"
}

r="$(run FAILED_C=0 FAILED_PT=0)"
[[ "$r" == "0|Total: 80 passed, 0 failed, 0 skipped" ]] || fail "both runs passed: $r"
grep -qx "100% tests passed, 0 tests failed out of 40" "$T/log" || fail "a run's own summary is gone"

r="$(run FAILED_C=3 FAILED_PT=0)"
[[ "${r%%|*}" != 0 ]] || fail "the C run failed, yet the exit status is 0"
[[ "${r#*|}" == "Total: 77 passed, 3 failed, 0 skipped" ]] || fail "the C run failed: last line ${r#*|}"
grep -q "C.UTF-8: 37 passed, 3 failed" "$T/log" || fail "no count of the C run"
grep -q "pt_BR.UTF-8: 40 passed, 0 failed" "$T/log" || fail "no count of the pt_BR run"

r="$(run FAILED_C=0 FAILED_PT=2)"
[[ "${r%%|*}" != 0 ]] || fail "the pt_BR run failed, yet the exit status is 0"
[[ "${r#*|}" == "Total: 78 passed, 2 failed, 0 skipped" ]] || fail "the pt_BR run failed: last line ${r#*|}"

r="$(run NO_SUMMARY_C=1 FAILED_PT=0)"
[[ "${r%%|*}" != 0 ]] || fail "the C run stopped, yet the exit status is 0"
[[ "${r#*|}" == "Total: 40 passed, 1 failed, 0 skipped" ]] || fail "the C run stopped: last line ${r#*|}"
# A skipped test is counted as skipped, not passed, in each run.
r="$(run SKIPPED=1)"
[[ "$r" == "0|Total: 78 passed, 0 failed, 2 skipped" ]] || fail "one test skipped in each run: $r"
grep -q "C.UTF-8: 39 passed, 0 failed, 1 skipped" "$T/log" || fail "no skipped count of the C run"

# The whole-program runs (label "whole") run once: in the C run, which
# names their seed, and never under pt_BR.
echo "QUORVEL_WHOLE_SEED:STRING=4321" > "$T/root/build/CMakeCache.txt"
: > "$CTEST_CALLS"
r="$(run FAILED_C=0 FAILED_PT=0)"
[[ "$r" == "0|Total: 80 passed, 0 failed, 0 skipped" ]] || fail "with a seed: $r"
grep -q "^== Tests in the C locale.*seed 4321$" "$T/log" || fail "the C run names no seed: $(head -n 1 "$T/log")"
c_call="$(grep -v '^pt_BR' "$CTEST_CALLS")"
pt_call="$(grep '^pt_BR' "$CTEST_CALLS")"
[[ -n "$c_call" && "$c_call" != *"-LE"* ]] || fail "the C run leaves something out: $c_call"
[[ "$pt_call" == *"-LE ^whole\$"* ]] || fail "the pt_BR run runs the whole programs again: $pt_call"

echo "ok"
