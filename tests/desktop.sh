#!/usr/bin/env bash
# Runs tests that need a real desktop: an X server (Xvfb) with a window manager (openbox), the
# mouse moved by xdotool, as a person's clicks arrive. Usage: desktop.sh TEST-BINARY GTEST-FILTER.
# Exits 77 (skipped) when one of the three is not installed.
set -uo pipefail
for p in Xvfb openbox xdotool; do
  command -v "$p" >/dev/null || { echo "desktop.sh: $p não instalado"; exit 77; }
done
binary=$1
filter=$2
display=":$((200 + $$ % 500))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do
  DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb TZ=America/Sao_Paulo LC_ALL=C.UTF-8 "$binary" --gtest_filter="$filter"
