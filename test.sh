#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest twice:
# in the C locale, then under pt_BR.UTF-8, the clinics' locale (decimal
# comma), so that a number read or written through the process's locale
# fails a test. Arguments go to both runs of ctest; the last line is the
# second run's summary, and the exit status fails when either run failed.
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

status=0
echo "== Tests in the C locale (C.UTF-8)"
LC_ALL=C.UTF-8 ctest --output-on-failure -j "$JOBS" "$@" || status=$?
if ((status)); then
  echo "== The run in the C locale FAILED (exit $status); the locale run follows"
fi
echo "== Tests again under pt_BR.UTF-8"
env LC_ALL=pt_BR.UTF-8 LANG=pt_BR.UTF-8 ${LOCALE_PT_BR:+LOCPATH="$LOCALE_PT_BR"} \
  ctest --output-on-failure -j "$JOBS" "$@" || { s=$?; ((status)) || status=$s; }
exit "$status"
