#!/usr/bin/env bash
# Makes the clinics' locale, pt_BR.UTF-8 (decimal comma), available to the
# tests without touching the system. When the system lacks it, it is built
# once with localedef (from the `locales` package's sources) into the
# folder given, and this prints that folder, for LOCPATH; when the system
# has it, this prints nothing. Exit 1 when it cannot be had.
#   scripts/locale_pt_br.sh <folder>
set -euo pipefail

PASTA="${1:?usage: locale_pt_br.sh <folder>}"
NOME=pt_BR.UTF-8

# The locale works when the C library takes it and its decimal point is the comma.
funciona() {
  [[ "$(env ${1:+LOCPATH="$1"} LC_ALL="$NOME" locale decimal_point 2>/dev/null)" == "," ]] &&
    ! env ${1:+LOCPATH="$1"} LC_ALL="$NOME" locale 2>&1 >/dev/null | grep -q .
}

if (unset LOCPATH; funciona ""); then
  exit 0
fi
if ! funciona "$PASTA"; then
  if ! command -v localedef >/dev/null; then
    echo "locale_pt_br.sh: localedef is missing; cannot build $NOME" >&2
    exit 1
  fi
  mkdir -p "$PASTA"
  # Built beside and moved into place whole, so that programs running at
  # the same time never meet half a locale.
  trabalho="$(mktemp -d "$PASTA/.gera-XXXXXX")"
  trap 'rm -rf "$trabalho"' EXIT
  localedef -i pt_BR -f UTF-8 "$trabalho/$NOME" >/dev/null 2>&1 || true
  if [[ -f "$trabalho/$NOME/LC_NUMERIC" ]]; then
    mv -T "$trabalho/$NOME" "$PASTA/$NOME" 2>/dev/null || true
  fi
  if ! funciona "$PASTA"; then
    echo "locale_pt_br.sh: cannot build $NOME in $PASTA (is the 'locales' package installed?)" >&2
    exit 1
  fi
fi
echo "$PASTA"
