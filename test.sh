#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest twice:
# in the C locale, then under pt_BR.UTF-8, the clinics' locale (decimal
# comma), so that a number read or written through the process's locale
# fails a test. Arguments go to both runs of ctest. Each run prints its own
# summary; then one line gives each run's counts, and the last line sums
# both runs ("Total: N passed, N failed"), so that a failure of the first
# run is never hidden behind the second run's "100% tests passed". The exit
# status fails when either run failed.
#
# The first run also runs each test program whole in one process, in an
# order shuffled by a fixed seed (the ctest entries whole.*, printed with
# their seed below; the largest program as a few such processes, each a
# share of its tests): state one test leaves behind fails another there.
# The locale does not change that order, so the second run leaves them out.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$ROOT/scripts/setup.sh"
cd "$BUILD_DIR"
export QT_QPA_PLATFORM=offscreen

# The system may lack the locale: it is then built once into the build tree.
if ! LOCALE_PT_BR="$(bash "$ROOT/scripts/locale_pt_br.sh" "$BUILD_DIR/locale")"; then
  echo "test.sh: pt_BR.UTF-8 is not available; the second run cannot be made" >&2
  exit 1
fi

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

# The counts of one run from its ctest summary ("97% tests passed, 3 tests
# failed out of 100"), as "passed failed skipped": ctest counts a skipped
# test among the passed, so the tests it lists as not run are taken out. A
# run that printed no summary (ctest could not start, or stopped), or that
# failed while its summary names no failed test, counts as one failure; one
# that found no test and ended well counts nothing.
counts() {
  local log="$1" code="$2" line failed total skipped
  line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
  if [[ -z "$line" ]]; then
    if ((code)); then echo "0 1 0"; else echo "0 0 0"; fi
    return
  fi
  failed="$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<< "$line")"
  total="$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<< "$line")"
  skipped="$(grep -cE '^[[:space:]]+[0-9]+ - .+ \((Skipped|Disabled)\)$' "$log" || true)"
  local passed=$((total - failed - skipped))
  if ((code)) && ((failed == 0)); then failed=1; fi
  echo "$passed $failed $skipped"
}

# What the failed tests of one run printed, cut to the lines that say why
# (the assertion, its values, a crash, a timeout), with each test's name: a
# CI log is often read from its tail alone, where the first run's failures
# would be long scrolled away, so the end of the output repeats them.
failures() {
  local log="$1"
  awk '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      blk = ($0 !~ / Passed / && $0 ~ /(\*\*\*|Not Run)/)
      if (blk) {
        name = $0; sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
        how = $0; sub(/.*\*\*\*/, "", how); sub(/ +[0-9.]+ sec.*/, "", how)
        n = 0; print "-- " name " (" how ")"
      }
      next
    }
    /^ +Start +[0-9]+: / { blk = 0; next }
    blk && n < 8 && /(Failure|Expected|Which is|Value of|Actual|  actual|terminate|Segmentation|Aborted|Erro|timed out|\[  FAILED  \])/ {
      print "     " substr($0, 1, 220); n++
    }
  ' "$log" | head -n 40
}

status=0
seed="$(sed -n 's/^QUORVEL_WHOLE_SEED:[A-Z]*=//p' CMakeCache.txt 2>/dev/null || true)"
echo "== Tests in the C locale (C.UTF-8); each test program also whole in one process, shuffled with seed ${seed:-?}"
c_status=0
LC_ALL=C.UTF-8 ctest --output-on-failure -j "$JOBS" "$@" 2>&1 | tee "$logs/c.log" || c_status=${PIPESTATUS[0]}
if ((c_status)); then
  status=$c_status
  echo "== The run in the C locale FAILED (exit $c_status); the locale run follows"
fi
echo "== Tests again under pt_BR.UTF-8 (without the whole-program runs)"
pt_status=0
env LC_ALL=pt_BR.UTF-8 LANG=pt_BR.UTF-8 ${LOCALE_PT_BR:+LOCPATH="$LOCALE_PT_BR"} \
  ctest --output-on-failure -j "$JOBS" -LE '^whole$' "$@" 2>&1 | tee "$logs/pt.log" || pt_status=${PIPESTATUS[0]}
((status)) || status=$pt_status

if ((c_status || pt_status)); then
  for run in c pt; do
    what="$(failures "$logs/$run.log")"
    if [[ -n "$what" ]]; then
      [[ $run == c ]] && echo "== What failed in C.UTF-8:" || echo "== What failed under pt_BR.UTF-8:"
      echo "$what"
    fi
  done
fi
read -r c_passed c_failed c_skipped <<< "$(counts "$logs/c.log" "$c_status")"
read -r pt_passed pt_failed pt_skipped <<< "$(counts "$logs/pt.log" "$pt_status")"
echo "== C.UTF-8: $c_passed passed, $c_failed failed, $c_skipped skipped (exit $c_status);" \
  "pt_BR.UTF-8: $pt_passed passed, $pt_failed failed, $pt_skipped skipped (exit $pt_status)"
echo "Total: $((c_passed + pt_passed)) passed, $((c_failed + pt_failed)) failed, $((c_skipped + pt_skipped)) skipped"
exit "$status"
