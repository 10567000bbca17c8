#!/usr/bin/env bash
# The window on a 1366 x 768 screen under Xvfb: it opens whole inside the screen, smaller than
# the 480 x 800 content with the content's proportions, and draws the start screen.
#   window-fits-test.sh QUELLON_BINARY
# Exits 77 (skipped) when a tool it needs is missing.
set -uo pipefail
quellon=$(realpath "$1")
for tool in xvfb-run Xvfb xdotool import convert; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is not installed (scripts/bootstrap.sh installs it)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Under the sanitizer build, keep the software GL driver loaded to the end (see window-test.sh).
preload=""
asan=$(ldd "$quellon" | awk '/libasan/ {print $3}')
driver=$(ls /usr/lib/*/dri/swrast_dri.so 2> /dev/null | head -1)
if [ -n "$asan" ] && [ -n "$driver" ]; then preload="$asan $driver"; fi

cat > "$work/drive.sh" <<'DRIVE'
set -uo pipefail
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
failures=0
LD_PRELOAD="$PRELOAD" "$QUELLON" --documents "$WORK/documents" --temp "$WORK/temp" \
  --server http://127.0.0.1:9 --probe http://127.0.0.1:9 > "$WORK/window.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --name '^Quellon$' | head -1)
if [ -z "$window" ]; then fail "no window named Quellon appeared"; kill -TERM $app; wait $app; exit 1; fi
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window at $X,$Y, $WIDTH x $HEIGHT on a 1366 x 768 screen"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] || fail "the window starts off the screen at $X,$Y"
[ $((X + WIDTH)) -le 1366 ] && [ $((Y + HEIGHT)) -le 768 ] || fail "the window runs off the screen"
[ "$HEIGHT" -lt 800 ] || fail "the window is not smaller than the content ($HEIGHT high)"
ratio=$(( WIDTH * 1000 / HEIGHT ))  # 600 for 480 x 800
[ "$ratio" -ge 590 ] && [ "$ratio" -le 610 ] || fail "the window lost the content's proportions ($WIDTH x $HEIGHT)"
# The start screen is drawn into it: the capture is not one flat colour.
import -window "$window" "$WORK/window.png" 2> /dev/null || fail "cannot capture the window"
colours=$(convert "$WORK/window.png" -format '%k' info: 2> /dev/null || echo 0)
[ "${colours:-0}" -gt 10 ] || fail "the window shows nothing ($colours colours)"
kill -TERM $app
wait $app
status=$?
[ "$status" -eq 0 ] || fail "the app ended with status $status on SIGTERM"
if [ "$failures" -gt 0 ]; then tail -20 "$WORK/window.log"; exit 1; fi
echo "window fits the screen"
DRIVE
export QUELLON="$quellon" WORK="$work" PRELOAD="$preload"
xvfb-run -a -s "-screen 0 1366x768x24" bash "$work/drive.sh"
