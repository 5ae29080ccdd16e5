#!/usr/bin/env bash
# Where run.sh has the program keep the clinic's data, run for real on a copy
# of the script with a stand-in build: the program is a small script that
# creates its database in the default data folder it is given, as a first
# start does. The data must outlive the build folder.
set -euo pipefail
SRC="${1:?source folder}"
source "$(dirname "${BASH_SOURCE[0]}")/own_home.sh"
trap 'rm -rf "$T"' EXIT
make_tree() {
  mkdir -p "$T/root/scripts" "$T/root/build/bin" "$T/root/build/tools"
  cp "$SRC/run.sh" "$T/root/"
  cp "$SRC/scripts/com1_demo.sh" "$SRC/scripts/running_copy.sh" "$T/root/scripts/"
  echo 'BUILD_DIR="$ROOT/build"' > "$T/root/scripts/setup.sh"
  cat > "$T/root/build/bin/quorvel" <<'EOF'
#!/usr/bin/env bash
printf '%s\n' "${QUORVEL_PASTA_DADOS-unset}" > "$LOG_DIR/program_data"
if [[ -n "${QUORVEL_PASTA_DADOS:-}" ]]; then
  mkdir -p "$QUORVEL_PASTA_DADOS/laudos"
  [[ -f "$QUORVEL_PASTA_DADOS/QUORVEL.MDB" ]] || echo "patients" > "$QUORVEL_PASTA_DADOS/QUORVEL.MDB"
fi
EOF
  cat > "$T/root/build/tools/quorvel_module_simulator" <<'EOF'
#!/usr/bin/env bash
echo /dev/null
exec sleep 30
EOF
  cat > "$T/root/build/tools/quorvel_device_file_sample" <<'EOF'
#!/usr/bin/env bash
: > "${!#}"
EOF
  chmod +x "$T/root/run.sh" "$T/root/build/bin/quorvel" "$T/root/build/tools/"*
}
fail() { echo "FAIL: $*"; exit 1; }
export LOG_DIR="$T"
unset XDG_DATA_HOME
INI="$T/config/QUENDRALI/Quorvel 2.2.ini"

# 1. Without XDG_DATA_HOME: the user's data location under the home folder.
make_tree
"$T/root/run.sh" > /dev/null 2> "$T/err"
expected="$HOME/.local/share/QUENDRALI/Quorvel 2.2"
[[ "$(cat "$T/program_data")" == "$expected" ]] || fail "data folder $(cat "$T/program_data"), expected $expected"
[[ -f "$expected/QUORVEL.MDB" ]] || fail "no database in $expected"
[[ -z "$(find "$T/root/build" -name QUORVEL.MDB)" ]] || fail "a database under build/"
[[ ! -s "$T/err" ]] || fail "unexpected warning: $(cat "$T/err")"

# 2. A clean rebuild (build/ removed and built again) leaves the database.
rm -rf "$T/root/build"
[[ "$(cat "$expected/QUORVEL.MDB")" == patients ]] || fail "the database went with build/"
make_tree
"$T/root/run.sh" > /dev/null
[[ "$(cat "$T/program_data")" == "$expected" ]] || fail "after the rebuild: $(cat "$T/program_data")"
[[ "$(cat "$expected/QUORVEL.MDB")" == patients ]] || fail "the rebuilt start replaced the database"

# 3. XDG_DATA_HOME is followed, as the installed program follows it.
export XDG_DATA_HOME="$T/data"
"$T/root/run.sh" > /dev/null
[[ "$(cat "$T/program_data")" == "$T/data/QUENDRALI/Quorvel 2.2" ]] || fail "XDG_DATA_HOME not followed: $(cat "$T/program_data")"

# 4. A data folder the settings name is the user's: run.sh leaves it alone
#    (the program uses it), and one inside build/ is warned about.
printf '[PATH]\nPath%%20Banco%%20de%%20Dados=%s\n' "$T/clinica" >> "$INI"
"$T/root/run.sh" > /dev/null 2> "$T/err"
grep -qx "Path%20Banco%20de%20Dados=$T/clinica" "$INI" || fail "the configured data folder was changed: $(cat "$INI")"
[[ ! -s "$T/err" ]] || fail "warned about a folder outside build/: $(cat "$T/err")"
sed -i "s|^Path%20Banco%20de%20Dados=.*|Path%20Banco%20de%20Dados=$T/root/build/bin|" "$INI"
"$T/root/run.sh" > /dev/null 2> "$T/err"
grep -q "inside the build folder" "$T/err" || fail "no warning for data inside build/"
grep -qx "Path%20Banco%20de%20Dados=$T/root/build/bin" "$INI" || fail "the configured data folder was changed"
echo "run.sh data folder: ok"
