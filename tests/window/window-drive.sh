#!/usr/bin/env bash
# Runs inside xvfb-run for window-test.sh: starts the app in a window and drives it.
set -uo pipefail
# A windowed run prints nothing on standard output: its console lines go to the log file in the
# state folder.
export XDG_STATE_HOME="$WORK/state"
log="$XDG_STATE_HOME/quellon/console.log"
out="$WORK/window.out"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Percentage of pixels of capture A that differ from B by more than FUZZ, in permille.
diff_permille() {
  local a=$1 b=$2 count total
  count=$(compare -metric AE -fuzz "$FUZZ" "$a" "$b" null: 2>&1 | cut -d' ' -f1)
  total=$(convert "$b" -format '%[fx:w*h]' info:)
  echo $(( ${count%.*} * 1000 / total ))
}

# Captures the window (or a crop of it) until it matches REFERENCE or TIMEOUT seconds pass.
wait_for_screen() {
  local name=$1 reference=$2 crop=${3:-} timeout=${4:-15} permille=1000 capture
  capture="$OUT/window/$name.png"
  for ((i = 0; i < timeout * 4; i++)); do
    import -window "$window" "$WORK/raw.png" 2> /dev/null || { sleep 0.25; continue; }
    if [ -n "$crop" ]; then convert "$WORK/raw.png" -crop "$crop" +repage "$capture"
    else cp "$WORK/raw.png" "$capture"; fi
    permille=$(diff_permille "$capture" "$reference")
    if [ "$permille" -le "$MAX_DIFF_PERMILLE" ]; then
      echo "ok: $name matches the headless render ($permille permille of pixels differ)"
      return 0
    fi
    sleep 0.25
  done
  fail "$name: the window never matched the headless render ($permille permille differ; see $capture)"
  return 1
}

wait_for_log() {
  local line=$1
  for ((i = 0; i < 40; i++)); do grep -qF -- "$line" "$log" && return 0; sleep 0.25; done
  fail "the console never printed \"$line\""
  return 1
}

# shellcheck disable=SC2086
LD_PRELOAD="${WINDOW_PRELOAD:-}" "$QUELLON" $OFFLINE > "$out" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --name '^Quellon$' | head -1)
if [ -z "$window" ]; then
  fail "no window named Quellon appeared"; kill -TERM $app; wait $app; cat "$out" "$log"; exit 1
fi
# The window carries the app's icon (128 x 128).
if command -v xprop > /dev/null; then
  # (the icon is set just after the window maps: give a loaded machine a moment). xprop's
  # output is read whole before it is searched: with pipefail, `xprop | grep -q` fails whenever
  # grep's early exit cuts xprop off in the middle of writing the icon's picture.
  has_icon() { local icon; icon=$(xprop -id "$window" _NET_WM_ICON 2> /dev/null); [[ $icon == *"Icon (128 x 128)"* ]]; }
  for ((i = 0; i < 20; i++)); do
    has_icon && break
    sleep 0.25
  done
  has_icon || fail "the window has no 128 x 128 icon"
fi

wait_for_screen selector "$OUT/headless/selector.png" "" 20
# A product's sheet, and the back key (Escape) back to the selector.
xdotool mousemove --window "$window" 443 176 click 1
wait_for_screen detail "$OUT/headless/detail.png"
xdotool key --window "$window" Escape
wait_for_screen selector-after-back "$OUT/headless/selector-after-back.png"
xdotool mousemove --window "$window" 40 56 click 1
wait_for_screen menu "$OUT/headless/menu.png"
xdotool mousemove --window "$window" 180 752 click 1  # About, the last entry
wait_for_screen about "$OUT/headless/about.png"

# The back key on a first-level screen leaves it where it is.
xdotool key --window "$window" Escape
sleep 0.5
wait_for_screen about-after-back "$OUT/headless/about.png"

# Twice as wide: the 480 x 800 screen stays in the middle, with black bars either side.
xdotool windowsize "$window" 960 800
sleep 0.5
wait_for_screen letterboxed "$OUT/headless/about.png" 480x800+240+0
bars=$(convert "$WORK/raw.png" -crop 240x800+0+0 +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
[ "$bars" = "0" ] || fail "the letterbox bar is not black (brightest channels sum $bars)"

# A touch in the letterboxed window lands where the screen shows: the menu, then the selector.
xdotool mousemove --window "$window" $((240 + 40)) 56 click 1
wait_for_screen letterboxed-menu "$OUT/headless/menu-over-about.png" 480x800+240+0
xdotool mousemove --window "$window" $((240 + 180)) 192 click 1
wait_for_screen letterboxed-selector "$OUT/headless/selector.png" 480x800+240+0

# Unmapping the window is what a window manager does when it minimises it.
xdotool windowunmap "$window"
wait_for_log "applicationSuspend"
xdotool windowmap "$window"
wait_for_log "applicationResume"
wait_for_screen restored "$OUT/headless/selector.png" 480x800+240+0

kill -TERM $app
wait $app
status=$?
[ "$status" -eq 0 ] || fail "the app ended with status $status on SIGTERM"
grep -qF "applicationExit" "$log" || fail "the app did not end through its exit event"
! grep -qF "onSystemEvent" "$out" || fail "the windowed run printed its console lines without --verbose"
if [ "$failures" -gt 0 ]; then echo "--- console"; tail -40 "$log"; exit 1; fi
echo "window test passed"
