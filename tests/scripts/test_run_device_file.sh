#!/usr/bin/env bash
# run.sh and the device data file beside the program, run for real on a copy
# of the script with the real sample tool, a stand-in program (it copies the
# file it finds) and a stand-in simulator. The demonstration file is written
# when there is none, and written again when it is the demonstration file of
# an earlier build that lacks the calibration the reader requires; every
# other file (a module's own) is left byte for byte.
#
# Fixtures (fixtures/*.dat, device files as stored; restored lines):
#   demo_2012.dat       the sample tool's first file: date 27/03/2012, every
#                       calibration line empty ("7;;;;")
#   demo_sem_calib.dat  the tool's file of the build before calibration was
#                       written: a date of its own, every calibration line empty
#   demo_completo.dat   the tool's file as written now, dated 05/02/2025
#   modulo_sem_calib.dat  a module's file (serial KELTOC04417, its own
#                       offsets) whose calibration lines are empty
#   modulo.dat          a module's file with its measured calibration
#   demo_recalibrado.dat  the demonstration serial, one calibration line
#                       measured (TDH-39 click 3/-2), the others empty
set -euo pipefail
SRC="${1:?source folder}"
BUILD="${2:?build folder}"
if compgen -G "/dev/ttyUSB*" > /dev/null || compgen -G "/dev/ttyACM*" > /dev/null; then
  echo "a USB serial device is connected: run.sh would trust it"; exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/own_home.sh"
trap 'rm -rf "$T"' EXIT
FIX="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fixtures"
TOOL="$BUILD/tools/quorvel_device_file_sample"
[[ -x "$TOOL" ]] || { echo "FAIL: no sample tool at $TOOL"; exit 1; }
mkdir -p "$T/root/scripts" "$T/root/build/bin" "$T/root/build/tools"
cp "$SRC/run.sh" "$T/root/"
cp "$SRC/scripts/com1_demo.sh" "$SRC/scripts/running_copy.sh" "$T/root/scripts/"
echo 'BUILD_DIR="$ROOT/build"' > "$T/root/scripts/setup.sh"
cat > "$T/root/build/bin/quorvel" <<'EOS'
#!/usr/bin/env bash
cp "$(dirname "$0")/Quorvel.dat" "$LOG_DIR/program_dat"
EOS
cat > "$T/root/build/tools/quorvel_module_simulator" <<'EOS'
#!/usr/bin/env bash
echo /dev/null
exec sleep 30
EOS
ln -s "$TOOL" "$T/root/build/tools/quorvel_device_file_sample"
chmod +x "$T/root/run.sh" "$T/root/build/bin/quorvel" "$T/root/build/tools/quorvel_module_simulator"
export LOG_DIR="$T"
DAT="$T/root/build/bin/Quorvel.dat"
fail() { echo "FAIL: $*"; exit 1; }

# The tool's file as written today, twice around the run so that a day
# changing during the test is no failure.
demo_now() { "$TOOL" "$T/demo_$1.dat"; }

# case <fixture or "-" for none> <replaced|kept>
check() {
  local fixture="$1" expected="$2"
  rm -f "$DAT" "$T/program_dat"
  [[ "$fixture" == - ]] || cp "$FIX/$fixture" "$DAT"
  demo_now before
  "$T/root/run.sh" > "$T/out" 2>&1 || fail "$fixture: run.sh failed: $(cat "$T/out")"
  demo_now after
  [[ -f "$T/program_dat" ]] || fail "$fixture: the program did not start"
  cmp -s "$DAT" "$T/program_dat" || fail "$fixture: the program read another file than the one left"
  case "$expected" in
    replaced)
      cmp -s "$DAT" "$T/demo_before.dat" || cmp -s "$DAT" "$T/demo_after.dat" ||
        fail "$fixture: the file is not the demonstration file written now"
      if [[ "$fixture" != - ]]; then
        grep -q "demonstration device file of an earlier build" "$T/out" || fail "$fixture: run.sh did not say it wrote the file again"
      fi
      ;;
    kept)
      cmp -s "$DAT" "$FIX/$fixture" || fail "$fixture: the file was changed"
      ! grep -q "written again" "$T/out" || fail "$fixture: run.sh says it wrote the file again"
      ;;
  esac
}

check - replaced
check demo_2012.dat replaced
check demo_sem_calib.dat replaced
check demo_completo.dat kept
check modulo_sem_calib.dat kept
check modulo.dat kept
check demo_recalibrado.dat kept
echo "run.sh device file: ok"
