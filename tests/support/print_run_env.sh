# Sourced by the test scripts that start korvant: kv_run_env NAME makes the
# work folder $work (/tmp/kv-NAME.XXXXXX, removed when the script ends) the
# run's home, state and runtime folder, with no printer and no display;
# fail MESSAGE ends the script as failed.
fail() { echo "FAIL: $*" >&2; exit 1; }
kv_run_env() {
  work=$(mktemp -d "/tmp/kv-$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  export HOME=$work CUPS_SERVER=$work/no-server.sock QT_QPA_PLATFORM=offscreen KORVANT_STATE_DIR=$work
  export XDG_RUNTIME_DIR=$work/run
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset DISPLAY WAYLAND_DISPLAY PRINTER LPDEST
}
