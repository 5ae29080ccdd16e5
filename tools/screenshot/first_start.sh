#!/usr/bin/env bash
# Starts the program as on a fresh machine (empty settings, a new program
# folder holding the executable and a module's device data file) under a
# virtual X server and takes a picture of the screen.
#   first_start.sh <build dir> <output.png> [seconds to wait, default 8]
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
OUT="$2"
WAIT="${3:-8}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/prog" "$WORK/home/config" "$WORK/home/data" "$WORK/run"
chmod 700 "$WORK/run"
cp "$BUILD/bin/quorvel" "$WORK/prog/"
"$BUILD/tools/quorvel_device_file_sample" "$WORK/prog/Quorvel.dat"
cat > "$WORK/shot.sh" <<INNER
#!/usr/bin/env bash
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_DATA_HOME="$WORK/home/data" XDG_RUNTIME_DIR="$WORK/run"
"$WORK/prog/quorvel" > "$WORK/quorvel.log" 2>&1 &
pid=\$!
sleep "$WAIT"
import -window root "$OUT"
kill \$pid
INNER
chmod +x "$WORK/shot.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$WORK/shot.sh"
ls "$WORK/prog"
