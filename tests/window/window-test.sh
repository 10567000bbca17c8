#!/usr/bin/env bash
# The real window under Xvfb, driven with X input events: the start, the slide menu, About, the
# back key, a resize (letterboxing), minimise and restore (suspend and resume), and the normal
# exit on SIGTERM. Each capture of the window is compared with the headless render of the same
# screen: it matches when at most MAX_DIFF_PERMILLE (2) permille of its pixels differ by more than
# FUZZ (12%).
#   window-test.sh QUELLON_BINARY OUTPUT_DIR
# Exits 77 (skipped) when a tool it needs is missing.
set -uo pipefail
quellon=$(realpath "$1")
out=$2
here=$(dirname "$(realpath "$0")")
FUZZ=${FUZZ:-12%}
MAX_DIFF_PERMILLE=${MAX_DIFF_PERMILLE:-2}

for tool in xvfb-run Xvfb xdotool import compare convert; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is not installed (scripts/bootstrap.sh installs it)"
    exit 77
  fi
done

rm -rf "$out" && mkdir -p "$out/headless" "$out/window"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window's remembered place stays this run's own.
export XDG_STATE_HOME="$work/state"
offline=(--documents "$work/documents" --temp "$work/temp" --server http://127.0.0.1:9 --probe http://127.0.0.1:9)

# A first start builds the catalogue, so that the window run is a later start; the same run
# renders the reference screens.
if ! "$quellon" --headless "${offline[@]}" --exit-after 30000 > "$work/first.log" 2>&1; then
  echo "FAIL: the headless first start failed"; tail -20 "$work/first.log"; exit 1
fi
if ! "$quellon" --headless "${offline[@]}" --script "$here/window-reference.script" \
     --screenshots "$out/headless" > "$work/reference.log" 2>&1; then
  echo "FAIL: the headless reference script failed"; tail -20 "$work/reference.log"; exit 1
fi

# Under the sanitizer build, keep the software GL driver loaded to the end: unloaded at exit, it
# takes the only pointers to the memory it still holds with it, and the leak check would count
# that memory as the app's leak. (The sanitizer's runtime has to come first in the list.)
WINDOW_PRELOAD=""
asan=$(ldd "$quellon" | awk '/libasan/ {print $3}')
driver=$(ls /usr/lib/*/dri/swrast_dri.so 2> /dev/null | head -1)
if [ -n "$asan" ] && [ -n "$driver" ]; then WINDOW_PRELOAD="$asan $driver"; fi

export QUELLON="$quellon" OUT="$out" WORK="$work" FUZZ MAX_DIFF_PERMILLE WINDOW_PRELOAD
export OFFLINE="${offline[*]}"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$here/window-drive.sh"
