#!/usr/bin/env bash
# run.sh's choice of COM1, run for real on a copy of the script with a
# stand-in build: the program and the simulator are small scripts that say
# what they were given. A COM1 pointing at the simulator's pseudo-terminal of
# an earlier run is not a module, even when that path exists again.
set -euo pipefail
SRC="${1:?source folder}"
if compgen -G "/dev/ttyUSB*" > /dev/null || compgen -G "/dev/ttyACM*" > /dev/null; then
  echo "a USB serial device is connected: run.sh would trust it"; exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/own_home.sh"
trap 'rm -rf "$T"' EXIT
mkdir -p "$T/root/scripts" "$T/root/build/bin" "$T/root/build/tools"
cp "$SRC/run.sh" "$T/root/"
cp "$SRC/scripts/com1_demo.sh" "$SRC/scripts/running_copy.sh" "$T/root/scripts/"
cat > "$T/root/scripts/setup.sh" <<'EOS'
BUILD_DIR="$ROOT/build"
EOS
# The program: writes the COM1 the settings give it.
cat > "$T/root/build/bin/quorvel" <<'EOS'
#!/usr/bin/env bash
awk '/^\[/ { g = $0; next } g == "[Portas%20Seriais]" && /^COM1=/ { sub(/^COM1=/, ""); print }' \
  "$XDG_CONFIG_HOME/QUENDRALI/Quorvel 2.2.ini" > "$LOG_DIR/program_com1"
EOS
# The simulator: counts its starts and answers on an existing device path.
cat > "$T/root/build/tools/quorvel_module_simulator" <<'EOS'
#!/usr/bin/env bash
echo started >> "$LOG_DIR/simulator_starts"
echo "$SIM_PATH"
exec sleep 30
EOS
cat > "$T/root/build/tools/quorvel_device_file_sample" <<'EOS'
#!/usr/bin/env bash
: > "${!#}"
EOS
chmod +x "$T/root/run.sh" "$T/root/build/bin/quorvel" "$T/root/build/tools/"*
export LOG_DIR="$T" SIM_PATH=/dev/null
INI="$T/config/QUENDRALI/Quorvel 2.2.ini"
fail() { echo "FAIL: $*"; exit 1; }
starts() { [[ -f "$T/simulator_starts" ]] && wc -l < "$T/simulator_starts" || echo 0; }

# 1. No COM1: the simulator starts and COM1 names it.
"$T/root/run.sh" > /dev/null
[[ "$(starts)" -eq 1 ]] || fail "first run: simulator started $(starts) times"
[[ "$(cat "$T/program_com1")" == /dev/null ]] || fail "first run: program saw COM1=$(cat "$T/program_com1")"

# 2. The same path again (it exists, as a reused pseudo-terminal does):
#    still no module, so the simulator starts again.
"$T/root/run.sh" > /dev/null
[[ "$(starts)" -eq 2 ]] || fail "stale COM1 trusted: simulator started $(starts) times after two runs"
[[ "$(cat "$T/program_com1")" == /dev/null ]] || fail "second run: program saw COM1=$(cat "$T/program_com1")"

# 3. A simulator started by hand on another terminal: COM1 set by the
#    person, not by run.sh, is used as it is.
sed -i 's|^COM1=.*|COM1=/dev/zero|' "$INI"
"$T/root/run.sh" > /dev/null
[[ "$(starts)" -eq 2 ]] || fail "a COM1 set by hand was replaced by the simulator"
[[ "$(cat "$T/program_com1")" == /dev/zero ]] || fail "third run: program saw COM1=$(cat "$T/program_com1")"

# 4. A COM1 that is gone: the simulator starts.
sed -i 's|^COM1=.*|COM1=/dev/quorvel-none|' "$INI"
"$T/root/run.sh" > /dev/null
[[ "$(starts)" -eq 3 ]] || fail "a missing COM1 device did not start the simulator"
echo "run.sh COM1 choices: ok"
