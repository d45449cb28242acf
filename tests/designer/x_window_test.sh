#!/bin/bash
# The window tests that need a real window system: x_window_tests under
# Xvfb with openbox, at each screen size users have:
#   x_window_test.sh PROGRAM [GTEST ARGS...]
# A machine without Xvfb, openbox, xdotool, xprop or xmodmap (Debian's
# xvfb, openbox, xdotool, x11-utils, x11-xserver-utils) skips them, saying so; KV_SCREENSHOT_DIR keeps the screenshots.
set -u
program=$1
shift
for tool in Xvfb openbox xdotool xprop xmodmap; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed: the real X window tests did not run"
    exit 0
  fi
done
work=$(mktemp -d /tmp/kv-x.XXXXXX)
xvfb= wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_RUNTIME_DIR=$work/run-user KORVANT_STATE_DIR=$work/state QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY LPDEST PRINTER
mkdir -p "$HOME" "$KORVANT_STATE_DIR" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

status=0
for size in 1280x800 1600x1200; do
  # A display number of the server's own choosing, written once it listens.
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start at $size" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=:$(head -1 "$work/display")
  openbox >"$work/openbox.log" 2>&1 &
  wm=$!
  # The window manager is there once it names itself on the root window.
  for _ in $(seq 1200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  # The Chinese the tests type are keys of the keyboard, as an input
  # method's commit is one event: xdotool's own binding of a spare key for
  # each character, undone at once, races the program's reading of the
  # changed keyboard, which then reads no character at all.
  xmodmap -e "keycode 97 = U4E2D" -e "keycode 103 = U6587" || { echo "FAIL: xmodmap at $size" >&2; exit 1; }
  echo "== $size on $DISPLAY"
  shots=${KV_SCREENSHOT_DIR:-}
  [ -n "$shots" ] && mkdir -p "$shots/$size"
  KV_SCREENSHOT_DIR=${shots:+$shots/$size} "$program" "$@" || status=1
  kill "$wm" "$xvfb" 2>/dev/null
  wait "$wm" "$xvfb" 2>/dev/null
  wm= xvfb=
done
exit $status
