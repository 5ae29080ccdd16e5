# The settings reading and serial-port choices of run.sh, apart so that a
# test can source them.
# The caller sets SETTINGS (the program's settings file) and COM1_MEMORY (the
# file where run.sh keeps the pseudo-terminal it last pointed COM1 at).
GROUP='[Portas%20Seriais]'

# A value of the settings ("" when none): group as written in the file
# ("[PATH]"), key as written too (blanks as %20).
setting_in_group() {
  [[ -f "$SETTINGS" ]] || return 0
  awk -v g="$1" -v k="$2=" '
    /^\[/ { inside = ($0 == g); next }
    inside && index($0, k) == 1 { print substr($0, length(k) + 1); exit }' "$SETTINGS"
}

# The COM1 device the settings name ("" when none).
com1_in_settings() { setting_in_group "$GROUP" COM1; }

# Writes COM1=<path> into the serial-port group, keeping every other line.
point_com1_at() {
  local path="$1" tmp
  mkdir -p "$(dirname "$SETTINGS")"
  touch "$SETTINGS"
  tmp="$(mktemp "${SETTINGS}.XXXXXX")"
  awk -v g="$GROUP" -v line="COM1=$path" '
    /^\[/ {
      if (inside && !done) { print line; done = 1 }
      inside = ($0 == g)
      if (inside) seen = 1
      print; next
    }
    inside && /^COM1=/ { if (!done) { print line; done = 1 } next }
    { print }
    END {
      if (inside && !done) { print line; done = 1 }
      if (!seen) { print ""; print g; print line }
    }' "$SETTINGS" > "$tmp"
  mv "$tmp" "$SETTINGS"
}

# Remembers the simulator's pseudo-terminal that COM1 now names.
remember_simulator_com1() {
  mkdir -p "$(dirname "$COM1_MEMORY")"
  printf '%s\n' "$1" > "$COM1_MEMORY"
}

# True when the COM1 device may be a module: it exists and it is not the
# pseudo-terminal an earlier run pointed COM1 at. That simulator ended with
# its run, and the kernel hands the same /dev/pts number to the next
# terminal opened, so the path existing proves nothing.
com1_may_be_module() {
  local com1="$1"
  [[ -n "$com1" && -e "$com1" ]] || return 1
  if [[ -f "$COM1_MEMORY" ]] && [[ "$(head -n 1 "$COM1_MEMORY")" == "$com1" ]]; then
    return 1
  fi
  return 0
}

usb_serial_present() {
  compgen -G "/dev/ttyUSB*" > /dev/null || compgen -G "/dev/ttyACM*" > /dev/null
}
