# Whether a copy of the program is running for this user, read from the
# lock file the running copy holds, and the lock that makes starts of
# run.sh decide one at a time. Apart so that a test can source it.

# The user's runtime folder as Qt finds it: XDG_RUNTIME_DIR when it is a
# folder of this user's, else runtime-<user> in the temporary folder.
runtime_folder() {
  local dir="${XDG_RUNTIME_DIR:-}"
  if [[ -z "$dir" || ! -d "$dir" || ! -O "$dir" ]]; then
    dir="${TMPDIR:-/tmp}"
    dir="${dir%/}/runtime-$(id -un)"
  fi
  printf '%s\n' "$dir"
}

# The lock file of the running copy (the program's own name for it).
program_lock_file() { printf '%s/quorvel-2.2.lock\n' "$(runtime_folder)"; }

# The process the lock file names, when it is a live copy of the program
# named $1 ("" otherwise). The file holds the process id on its first line.
# A copy that died leaves its lock behind, and its number may have gone to
# another process since: only a live process running that program holds it.
# A rebuild may have replaced the file it was started from; the linker
# (mold) first renames that file to a temporary name and deletes it, so a
# deleted program file is known by the name the process was started under
# (the kernel's command name, cut at 15 characters).
lock_holder() {
  local lock pid exe comm=""
  lock="$(program_lock_file)"
  [[ -f "$lock" ]] || return 0
  read -r pid < "$lock" || true
  [[ "$pid" =~ ^[0-9]+$ ]] || return 0
  exe="$(readlink "/proc/$pid/exe" 2> /dev/null || true)"
  [[ -n "$exe" ]] || return 0
  if [[ "$exe" == *" (deleted)" ]]; then
    read -r comm < "/proc/$pid/comm" 2> /dev/null || true
    [[ "$comm" == "${1:0:15}" || "${exe% (deleted)}" == */"$1" ]] || return 0
  else
    [[ "${exe##*/}" == "$1" ]] || return 0
  fi
  printf '%s\n' "$pid"
}

# Whether a copy of the program $1 (its path) is running.
copy_running() { [[ -n "$(lock_holder "${1##*/}")" ]]; }

# Takes, on descriptor 9, the lock under which one start of run.sh looks for
# a running copy and, when there is none, prepares the simulator and starts
# the program. A second start waits here until the first one's program holds
# its own lock, and then finds it running.
take_start_lock() {
  local dir
  dir="$(runtime_folder)"
  mkdir -p -m 700 "$dir"
  exec 9> "$dir/quorvel-run.lock"
  flock -w 120 9
}

release_start_lock() { exec 9>&-; }

# Whether process $1 runs (a child that ended but was not waited for yet
# still has its number, as a zombie).
process_alive() {
  local stat
  stat="$(cat "/proc/$1/stat" 2> /dev/null)" || return 1
  stat="${stat##*) }"
  [[ -n "$stat" && "${stat%% *}" != Z ]]
}

# Waits until the program $2 started as process $1 holds its lock, or has
# ended, or a minute has passed.
wait_for_program_lock() {
  local pid="$1" name="${2##*/}"
  for _ in $(seq 600); do
    [[ "$(lock_holder "$name")" == "$pid" ]] && return 0
    process_alive "$pid" || return 0
    sleep 0.1
  done
}
