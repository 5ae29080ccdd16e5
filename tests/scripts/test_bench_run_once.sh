#!/usr/bin/env bash
# The check that runs every benchmark once (benchmarks/run_once.sh), on
# stand-in benchmark programs that list their benchmarks and report runs
# in the benchmark library's JSON: which instance of each family it runs,
# and every way a program that no longer measures must fail it.
set -euo pipefail
SRC="${1:?source folder}"
source "$(dirname "${BASH_SOURCE[0]}")/own_home.sh"
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A stand-in program: prints a table of its own, then lists the names in
# $T/<name>.list; run with a filter, reports in its JSON output file the
# listed names the filter matches (recorded in $T/<name>.ran) but those in
# $T/<name>.skip, with an error for those in $T/<name>.errors;
# $T/<name>.status, when there, is its exit status. With a count in
# $T/<name>.repetitions each name reports that many runs and, when none
# failed, its mean, median and deviation, as the library does for a
# benchmark with repetitions. With "list" or "run" in $T/<name>.hang it
# hangs there (as a start that asks again and again for a folder does).
program() {
  local name="$1"
  cat > "$T/$name" <<EOF
#!/usr/bin/env bash
me="$T/$name"
EOF
  cat >> "$T/$name" <<'EOF'
printf '%s\n' "$*" >> "$me.args"
echo "Accuracy against the simulator's truth"
echo "| dB | traces |"
echo "|  80 |     20 |"
hang="$(cat "$me.hang" 2> /dev/null || true)"
if [[ " $* " == *" --benchmark_list_tests "* ]]; then
  [[ "$hang" != list ]] || exec sleep 600
  cat "$me.list"
  exit 0
fi
for a in "$@"; do
  case "$a" in
    --benchmark_filter=*) filter="${a#*=}" ;;
    --benchmark_out=*) out="${a#*=}" ;;
  esac
done
[[ "$hang" != run ]] || exec sleep 600
: > "$me.ran"
repetitions="$(cat "$me.repetitions" 2> /dev/null || echo 1)"
exec > "$out"
echo '{ "context": { "host_name": "x", "executable": "x" }, "benchmarks": ['
sep=""
while read -r n; do
  [[ -n "$n" ]] && grep -qE -- "$filter" <<< "$n" || continue
  [[ -f "$me.skip" ]] && grep -qxF -- "$n" "$me.skip" && continue
  echo "$n" >> "$me.ran"
  bad=0
  [[ -f "$me.errors" ]] && grep -qxF -- "$n" "$me.errors" && bad=1
  for ((r = 0; r < repetitions; ++r)); do
    printf '%s  {\n    "name": "%s",\n    "run_name": "%s",\n    "run_type": "iteration",\n' "$sep" "$n" "$n"
    printf '    "repetitions": %d,\n    "repetition_index": %d,\n' "$repetitions" "$r"
    if ((bad)); then
      printf '    "error_occurred": true,\n    "error_message": "import failed"\n  }'
    else
      printf '    "iterations": 1,\n    "real_time": 1.0\n  }'
    fi
    sep=","
  done
  if ((repetitions > 1 && !bad)); then
    for a in mean median stddev; do
      printf ',  {\n    "name": "%s_%s",\n    "run_name": "%s",\n    "run_type": "aggregate",\n' "$n" "$a" "$n"
      printf '    "repetitions": %d,\n    "aggregate_name": "%s",\n    "real_time": 1.0\n  }' "$repetitions" "$a"
    done
  fi
done < "$me.list"
echo ']}'
exit "$(cat "$me.status" 2> /dev/null || echo 0)"
EOF
  chmod +x "$T/$name"
}

# name | listed (;-separated) | with an error | exit status | passes | ran (;-separated) | says
# (a name that holds "skip_" reports no run of its first listed name; one
# that starts with "repN_" runs each benchmark N times)
cases=(
  "sizes|BM_Export/100;BM_Export/10;BM_Import/50/20/iterations:1;BM_Import/10/4;BM_Plain||0|yes|BM_Export/10;BM_Import/10/4;BM_Plain|every benchmark ran: 3 in 1 programs"
  "names_are_patterns|BM_A<int>/2;BM_A<int>/1;BM_B.c/3;BM_T<int[2]>/1||0|yes|BM_A<int>/1;BM_B.c/3;BM_T<int[2]>/1|every benchmark ran: 3"
  "an_error|BM_Export/10;BM_Import/10/4|BM_Import/10/4|0|no|BM_Export/10;BM_Import/10/4|BM_Import/10/4: import failed"
  "no_benchmark|||0|no||it has no benchmark"
  "a_crash|BM_Export/10||134|no|BM_Export/10|ended with status 134"
  "skip_one|BM_Export/10;BM_Import/10/4||0|no|BM_Import/10/4|1 of the 2 benchmarks chosen ran"
  "rep3_sizes|BM_Export/100;BM_Export/10;BM_Plain||0|yes|BM_Export/10;BM_Plain|every benchmark ran: 2 in 1 programs"
  "rep3_an_error|BM_Export/10;BM_Import/10/4|BM_Import/10/4|0|no|BM_Export/10;BM_Import/10/4|1 benchmark(s) reported an error"
  "rep3_skip_one|BM_Export/10;BM_Import/10/4||0|no|BM_Import/10/4|1 of the 2 benchmarks chosen ran"
  "rep2_a_crash|BM_Export/10||134|no|BM_Export/10|ended with status 134"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name listed errors status passes ran says <<< "$c"
  program "$name"
  tr ';' '\n' <<< "$listed" > "$T/$name.list"
  [[ -z "$errors" ]] || tr ';' '\n' <<< "$errors" > "$T/$name.errors"
  echo "$status" > "$T/$name.status"
  [[ "$name" != *skip_* ]] || head -n 1 "$T/$name.list" > "$T/$name.skip"
  [[ ! "$name" =~ ^rep([0-9]+)_ ]] || echo "${BASH_REMATCH[1]}" > "$T/$name.repetitions"
  code=0
  out="$(bash "$SRC/benchmarks/run_once.sh" "$T/$name" 2>&1)" || code=$?
  if [[ "$passes" == yes ]]; then
    ((code == 0)) || fail "$name: the check failed: $out"
  else
    ((code != 0)) || fail "$name: the check passed: $out"
  fi
  grep -qF -- "$says" <<< "$out" || fail "$name: the check did not say '$says': $out"
  # A benchmark that failed in every repetition is named once.
  [[ -z "$errors" ]] || [[ "$(grep -c ': import failed$' <<< "$out")" -eq "$(grep -c . <<< "$errors")" ]] ||
    fail "$name: each failed benchmark is not named once: $out"
  [[ "$(cat "$T/$name.ran" 2> /dev/null | paste -sd ';')" == "$ran" ]] ||
    fail "$name: ran $(paste -sd ';' "$T/$name.ran" 2> /dev/null), expected $ran"
done

# A failing program among good ones fails the check, and each is named.
program good
printf 'BM_X/1\n' > "$T/good.list"
code=0
out="$(bash "$SRC/benchmarks/run_once.sh" "$T/good" "$T/an_error" "$T/good" 2>&1)" || code=$?
((code != 0)) || fail "one failing program among good ones passed: $out"
[[ "$(grep -c '^ok   good' <<< "$out")" -eq 2 && "$(grep -c '^FAIL an_error' <<< "$out")" -eq 1 ]] ||
  fail "each program is not named with its result: $out"

# A program that hangs, in its listing or in its run, is ended at its own
# time limit and named; the program after it still runs.
for where in list run; do
  program "hangs_$where"
  printf 'BM_X/1\n' > "$T/hangs_$where.list"
  echo "$where" > "$T/hangs_$where.hang"
  code=0
  out="$(RUN_ONCE_TIME_LIMIT=1 bash "$SRC/benchmarks/run_once.sh" "$T/hangs_$where" "$T/good" 2>&1)" || code=$?
  ((code != 0)) || fail "a program that hangs in its $where passed: $out"
  grep -qF "FAIL hangs_$where: it ran past its time limit of 1 s" <<< "$out" ||
    fail "a program that hangs in its $where is not named with its limit: $out"
  grep -q '^ok   good' <<< "$out" || fail "the program after one that hangs in its $where did not run: $out"
done

# Options after a program are its own, given to its listing and its run.
program sized
printf 'BM_X/1\n' > "$T/sized.list"
rm -f "$T/good.args"
bash "$SRC/benchmarks/run_once.sh" "$T/sized" --tracados=1 --intensidades=80 "$T/good" > "$T/out" 2>&1 ||
  fail "a program with options: $(cat "$T/out")"
[[ "$(cut -d' ' -f1-3 "$T/sized.args")" == $'--tracados=1 --intensidades=80 --benchmark_list_tests\n--tracados=1 --intensidades=80 --benchmark_filter=^(BM_X/1)$' ]] ||
  fail "the options did not reach the program: $(cat "$T/sized.args")"
[[ "$(cut -d' ' -f1 "$T/good.args" | paste -sd ' ')" == "--benchmark_list_tests --benchmark_filter=^(BM_X/1)$" ]] ||
  fail "another program's options reached the next one: $(cat "$T/good.args")"
grep -q "every benchmark ran: 2 in 2 programs" "$T/out" || fail "not two programs: $(cat "$T/out")"
echo "benchmark run check: ok"
