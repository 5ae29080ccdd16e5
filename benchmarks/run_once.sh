#!/usr/bin/env bash
# Runs every benchmark of the benchmark programs given, once each at its
# smallest size, to see that each still does its work: a benchmark that
# reports an error (its data refused, its import failed), a program that
# runs no benchmark or fewer than chosen fails the check; a benchmark with
# repetitions counts once. Times are not judged here.
#
#   run_once.sh PROGRAM [--OPTION...] [PROGRAM [--OPTION...]]...
#
# Options after a program are its own (the sizes of what it prepares
# before its benchmarks run, at their smallest); they go to each of its runs.
#
# Each program gets settings and data folders of its own, so that no
# benchmark touches the user's.
#
# Each program has a time limit of its own for its listing and for its run
# (RUN_ONCE_TIME_LIMIT seconds, 150 unless set): a program that hangs (a
# start that asks again and again for what it cannot get) is ended, with
# what it started, and fails the check naming its limit, and the next
# program still runs.
set -euo pipefail
(($# > 0)) && [[ "$1" != --* ]] || { echo "usage: run_once.sh PROGRAM [--OPTION...]..." >&2; exit 2; }
LIMIT="${RUN_ONCE_TIME_LIMIT:-150}"
[[ "$LIMIT" =~ ^[1-9][0-9]*$ ]] || { echo "RUN_ONCE_TIME_LIMIT is not a number of seconds: $LIMIT" >&2; exit 2; }

T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
export HOME="$T/home" XDG_CONFIG_HOME="$T/config" XDG_DATA_HOME="$T/data" XDG_STATE_HOME="$T/state" \
  XDG_CACHE_HOME="$T/cache" TMPDIR="$T/tmp" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$TMPDIR"
mkdir -m 700 "$T/run"
export XDG_RUNTIME_DIR="$T/run"

# The smallest instance of each benchmark family among the names listed
# ("BM_Export/10", "BM_Import/50/20/iterations:1"): the one whose sizes
# (the whole-number parts after the family's name) multiply to the least;
# the first listed of equals.
smallest() {
  awk -F/ '
    NF == 0 { next }
    {
      size = 1
      for (i = 2; i <= NF; ++i) if ($i ~ /^-?[0-9]+$/) size *= ($i < 0 ? -$i : $i)
      if (!($1 in best) || size < best[$1]) { best[$1] = size; name[$1] = $0 }
      if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 }
    }
    END { for (i = 1; i <= n; ++i) print name[order[i]] }'
}

# Runs a program under the time limit; its status, or 124 when it ran past
# it (ended then by TERM, or by KILL ten seconds later).
limited() {
  local status=0
  timeout --kill-after=10 "$LIMIT" "$@" || status=$?
  ((status == 137)) && status=124
  return "$status"
}
past_limit() { echo "FAIL $1: it ran past its time limit of $LIMIT s while it $2 (ended)"; }

# A name as a regular expression that matches it alone.
as_pattern() { sed -e 's/[][\.*^$+?(){}|]/\\&/g'; }

# One line per program: the program, then its options, tab-separated.
runs="$(for a in "$@"; do
  if [[ "$a" == --* ]]; then printf '\t%s' "$a"; else printf '\n%s' "$a"; fi
done | sed 1d)"

failed=0
total=0
programs=0
while IFS=$'\t' read -r -a line; do
  program="${line[0]}"
  options=("${line[@]:1}")
  programs=$((programs + 1))
  label="$(basename "$program")"
  status=0
  listed="$(limited "$program" "${options[@]}" --benchmark_list_tests 2> "$T/list.err")" || status=$?
  if ((status == 124)); then
    past_limit "$label" "listed its benchmarks"
    failed=1
    continue
  elif ((status)); then
    echo "FAIL $label: it could not list its benchmarks: $(head -n 3 "$T/list.err")"
    failed=1
    continue
  fi
  # A program may print tables of its own before it lists: a name is one
  # word.
  chosen="$(grep -E '^[A-Za-z_][^[:space:]|]*$' <<< "$listed" | smallest || true)"
  if [[ -z "$chosen" ]]; then
    echo "FAIL $label: it has no benchmark"
    failed=1
    continue
  fi
  wanted="$(wc -l <<< "$chosen")"
  filter="^($(as_pattern <<< "$chosen" | paste -sd '|'))\$"
  status=0
  rm -f "$T/out.json"
  limited "$program" "${options[@]}" --benchmark_filter="$filter" --benchmark_min_time=0.000001 \
    --benchmark_out="$T/out.json" --benchmark_out_format=json > "$T/run.out" 2> "$T/run.err" || status=$?
  touch "$T/out.json"
  # A benchmark with repetitions reports one run per repetition, and its
  # mean, median and deviation under the same run name: each counts once.
  ran="$(sed -n 's/^ *"run_name": "\(.*\)",\{0,1\}$/\1/p' "$T/out.json" | sort -u | grep -c . || true)"
  # One line per benchmark that reported an error (once, whatever its
  # repetitions): its name, then its message.
  errors="$(awk '
    function text(line) { sub(/^[^:]*: "/, "", line); sub(/",?$/, "", line); gsub(/\\"/, "\"", line); return line }
    /^ *"name": / { name = text($0); bad = 0 }
    /^ *"error_occurred": true/ { bad = 1 }
    /^ *"error_message": / && bad { line = "  " name ": " text($0); if (!(line in seen)) print line; seen[line] = 1; bad = 0 }' "$T/out.json")"
  if ((status == 124)); then
    past_limit "$label" "ran its benchmarks"
    failed=1
  elif ((status)); then
    echo "FAIL $label: it ended with status $status: $(tail -n 3 "$T/run.err")"
    failed=1
  elif [[ -n "$errors" ]]; then
    echo "FAIL $label: $(grep -c . <<< "$errors") benchmark(s) reported an error:"
    echo "$errors"
    failed=1
  elif ((ran != wanted)); then
    echo "FAIL $label: $ran of the $wanted benchmarks chosen ran:"
    sed 's/^/  /' <<< "$chosen"
    failed=1
  else
    echo "ok   $label: $ran benchmark(s), each once at its smallest size"
    total=$((total + ran))
  fi
done <<< "$runs"
((failed == 0)) || exit 1
((total > 0)) || { echo "FAIL: no benchmark ran"; exit 1; }
echo "every benchmark ran: $total in $programs programs"
