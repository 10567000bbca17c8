#!/usr/bin/env bash
# The window under a window manager (openbox) on Xvfb, on a 1366 x 768 screen, a 1024 x 600 one
# and a 1366 x 768 one with GDK_SCALE=2: the window with its frame (title bar and borders, as
# _NET_FRAME_EXTENTS gives them) lies whole inside the screen with the content's proportions, and
# draws the start screen. On the first screen it also checks that the place and size the user
# gives the window come back at the next start, that a second copy started for a window
# brings the running one to the front (minimised before) and ends with status 0, and that a start
# whose folder lock cannot be taken shows the reason in a message box.
#   window-fits-test.sh QUELLON_BINARY
# Exits 77 (skipped) when a tool it needs is missing.
set -uo pipefail
quellon=$(realpath "$1")
for tool in xvfb-run Xvfb xdotool xprop xwininfo import convert openbox; do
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
fail() { echo "FAIL ($SCREEN_NAME): $*"; failures=$((failures + 1)); }
failures=0
screenW=${SCREEN_SIZE%x*}
screenH=${SCREEN_SIZE#*x}
# Each run keeps its state (the remembered window) and its runtime folder (the second copy's
# socket) to itself.
export XDG_STATE_HOME="$WORK/state" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$WORK/run" && chmod 700 "$WORK/run"
# openbox, started again if it ends before it manages the screen (it may, on a loaded machine).
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; }
for attempt in 1 2 3; do
  openbox --sm-disable >> "$WORK/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 100); do wm_ready && break; kill -0 $wm 2> /dev/null || break; sleep 0.1; done
  wm_ready && break
done
wm_ready || { echo "FAIL ($SCREEN_NAME): openbox did not start"; cat "$WORK/openbox.log"; exit 1; }

start_app() {  # starts the app in a window; sets app and window
  LD_PRELOAD="$PRELOAD" "$QUELLON" --documents "$WORK/documents" --temp "$WORK/temp" \
    --server http://127.0.0.1:9 --probe http://127.0.0.1:9 > "$WORK/window.log" 2>&1 &
  app=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Quellon$' 2> /dev/null | head -1)
    [ -n "$window" ] && xwininfo -id "$window" > /dev/null 2>&1 && break
    window=""
    sleep 0.1
  done
}
stop_app() {
  kill -TERM $app
  wait $app
  local status=$?
  [ "$status" -eq 0 ] || fail "the app ended with status $status on SIGTERM"
}
# The window's client box (X Y WIDTH HEIGHT) and frame extents (left right top bottom), once the
# window manager has framed it and the app has fitted itself.
measure() {
  for _ in $(seq 100); do xprop -id "$window" _NET_FRAME_EXTENTS 2> /dev/null | grep -q '= ' && break; sleep 0.1; done
  sleep 2
  # xwininfo's absolute corner is the window's own (xdotool's adds the frame to it).
  X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
  Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
  WIDTH=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
  HEIGHT=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
  left=0 right=0 top=0 bottom=0
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2> /dev/null)
  if [[ "$extents" == *"= "* ]]; then read -r left right top bottom <<< "$(sed 's/.*= //; s/,//g' <<< "$extents")"; fi
}

# A folder in the lock file's place: a start for a window ends with the reason in a message box
# (titled Quellon) as well as on stderr, status 1, and touches nothing in the folder.
refused_start_shows_why() {
  mkdir -p "$WORK/refused/.quellon.lock"
  LD_PRELOAD="$PRELOAD" "$QUELLON" --documents "$WORK/refused" --temp "$WORK/temp" \
    > "$WORK/refused.log" 2> "$WORK/refused.err" &
  local refused=$! box=""
  # SDL names its message box in UTF-8 only, which xdotool's search does not read.
  for _ in $(seq 200); do
    box=$(xwininfo -root -tree | awk '$2 == "\"Quellon\":" {print $1; exit}')
    [ -n "$box" ] && break
    kill -0 $refused 2> /dev/null || break
    sleep 0.1
  done
  if [ -z "$box" ]; then
    fail "the refused start showed no message box: $(cat "$WORK/refused.err")"
  else
    xdotool windowactivate --sync "$box" key Return 2> /dev/null || xdotool key --window "$box" Return
  fi
  for _ in $(seq 100); do kill -0 $refused 2> /dev/null || break; sleep 0.1; done
  kill -0 $refused 2> /dev/null && { fail "the message box did not close on Return"; kill -KILL $refused; }
  wait $refused
  local status=$?
  [ "$status" -eq 1 ] || fail "the refused start ended with status $status"
  grep -q "cannot be locked: .* is a folder" "$WORK/refused.err" || fail "the refused start said: $(cat "$WORK/refused.err")"
  [ ! -e "$WORK/refused/product.db" ] || fail "the refused start went on"
}

start_app
if [ -z "$window" ]; then fail "no window named Quellon appeared"; kill -TERM $app; wait $app; exit 1; fi
measure
echo "$SCREEN_NAME: window at $X,$Y, $WIDTH x $HEIGHT, frame $left/$right/$top/$bottom on a $SCREEN_SIZE screen"
[ "$top" -gt 0 ] || fail "the window manager gave the window no frame"
[ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] || fail "the frame starts off the screen at $((X - left)),$((Y - top))"
[ $((X + WIDTH + right)) -le "$screenW" ] || fail "the frame runs off the right edge"
[ $((Y + HEIGHT + bottom)) -le "$screenH" ] || fail "the frame runs off the bottom edge by $((Y + HEIGHT + bottom - screenH)) px"
ratio=$(( WIDTH * 1000 / HEIGHT ))  # 600 for 480 x 800
[ "$ratio" -ge 590 ] && [ "$ratio" -le 610 ] || fail "the window lost the content's proportions ($WIDTH x $HEIGHT)"
# The start screen is drawn into it: the capture is not one flat colour.
import -window "$window" "$WORK/window.png" 2> /dev/null || fail "cannot capture the window"
colours=$(convert "$WORK/window.png" -format '%k' info: 2> /dev/null || echo 0)
[ "${colours:-0}" -gt 10 ] || fail "the window shows nothing ($colours colours)"

if [ "$CHECK_MORE" = 1 ]; then
  # A second copy for a window: the minimised first one comes back to the front.
  xdotool windowminimize "$window"
  sleep 1
  [ -z "$(xdotool search --onlyvisible --name '^Quellon$')" ] || fail "the window did not minimise"
  timeout 20 "$QUELLON" --documents "$WORK/documents" --temp "$WORK/temp" > "$WORK/second.log" 2> "$WORK/second.err"
  second=$?
  [ "$second" -eq 0 ] || fail "the second copy ended with status $second: $(cat "$WORK/second.err")"
  grep -q "its window was brought to the front" "$WORK/second.err" || fail "the second copy said: $(cat "$WORK/second.err")"
  sleep 1
  [ -n "$(xdotool search --onlyvisible --name '^Quellon$')" ] || fail "the running window did not come back"

  # The user's place and size come back at the next start.
  xdotool windowsize "$window" 300 500
  xdotool windowmove "$window" 200 100
  sleep 1
  measure
  given="$X $Y $WIDTH $HEIGHT"
  stop_app
  [ -f "$WORK/state/quellon/window.txt" ] || fail "the window's place was not kept"
  start_app
  measure
  [ "$X $Y $WIDTH $HEIGHT" = "$given" ] || fail "the window came back at $X $Y $WIDTH $HEIGHT, not at $given"
fi
stop_app
if [ "$CHECK_MORE" = 1 ]; then refused_start_shows_why; fi
kill $wm 2> /dev/null
wait $wm 2> /dev/null
if [ "$failures" -gt 0 ]; then tail -20 "$WORK/window.log"; exit 1; fi
echo "$SCREEN_NAME: the window fits the screen"
DRIVE

export QUELLON="$quellon" PRELOAD="$preload"
status=0
while read -r name screen scale more; do
  run="$work/$name"
  mkdir -p "$run"
  WORK="$run" SCREEN_SIZE="$screen" SCREEN_NAME="$name" CHECK_MORE="$more" GDK_SCALE="$scale" \
    xvfb-run -a -s "-screen 0 ${screen}x24" bash "$work/drive.sh" || status=1
done <<'SCREENS'
laptop 1366x768 1 1
netbook 1024x600 1 0
dense 1366x768 2 0
SCREENS
exit $status
