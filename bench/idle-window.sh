#!/usr/bin/env bash
# The real window's cost at rest: starts the app in a window under Xvfb (a later start, offline),
# and in each round leaves it on the selector for 10 s, then minimised (unmapped, as a window
# manager does) for 10 s, then drags the product list up and down for 3 s. Reports the CPU time
# the process used in each phase, from /proc/PID/stat (all threads), as a share of one core, and
# for the drag the CPU time per frame at 30 frames a second. Medians over the rounds come last.
#   bench/idle-window.sh QUELLON_BINARY [ROUNDS]
set -uo pipefail
quellon=$(realpath "$1")
rounds=${2:-3}
for tool in xvfb-run Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "needs $tool (scripts/bootstrap.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
offline=(--documents "$work/documents" --temp "$work/temp" --server http://127.0.0.1:9 --probe http://127.0.0.1:9)
# The first start builds the catalogue, so that the window run is a later start.
"$quellon" --headless "${offline[@]}" --exit-after 30000 > "$work/first.log" 2>&1 ||
  { echo "the headless first start failed"; tail "$work/first.log"; exit 1; }

cat > "$work/drive.sh" <<'DRIVE'
set -uo pipefail
ticks=$(getconf CLK_TCK)
# CPU time of the process so far, in milliseconds (user and system, every thread).
cpu_ms() { awk -v t="$ticks" '{ sub(/^.*\) /, ""); print int(($12 + $13) * 1000 / t) }' "/proc/$app/stat"; }
"$QUELLON" $OFFLINE > "$WORK/window.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --name '^Quellon$' | head -1)
[ -n "$window" ] || { echo "no window appeared"; kill -TERM $app; exit 1; }
sleep 15  # the start screen hands over to the selector
for ((round = 1; round <= ROUNDS; round++)); do
  start=$(cpu_ms); sleep 10; idle=$(( $(cpu_ms) - start ))
  xdotool windowunmap "$window"; sleep 1
  start=$(cpu_ms); sleep 10; hidden=$(( $(cpu_ms) - start ))
  xdotool windowmap "$window"; sleep 2
  moves=()
  for ((i = 0; i < 100; i++)); do
    y=$(( i % 20 < 10 ? 600 - (i % 10) * 30 : 300 + (i % 10) * 30 ))
    moves+=(mousemove --window "$window" 240 "$y" sleep 0.03)
  done
  xdotool mousemove --window "$window" 240 600 mousedown 1
  start=$(cpu_ms); begin=$(date +%s%N)
  xdotool "${moves[@]}"
  drag=$(( $(cpu_ms) - start )); span=$(( ($(date +%s%N) - begin) / 1000000 ))
  xdotool mouseup 1; sleep 2
  echo "round $round: idle ${idle} ms in 10 s, minimised ${hidden} ms in 10 s, dragging ${drag} ms in ${span} ms"
  echo "$idle $hidden $drag $span" >> "$WORK/rounds"
done
kill -TERM $app; wait $app
DRIVE
export QUELLON="$quellon" WORK="$work" ROUNDS="$rounds" OFFLINE="${offline[*]}"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/drive.sh" || { tail "$work/window.log"; exit 1; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
idle=$(cut -d' ' -f1 "$work/rounds" | median)
hidden=$(cut -d' ' -f2 "$work/rounds" | median)
drag=$(cut -d' ' -f3 "$work/rounds" | median)
span=$(cut -d' ' -f4 "$work/rounds" | median)
awk -v i="$idle" -v h="$hidden" -v d="$drag" -v s="$span" 'BEGIN {
  printf "median idle on the selector: %.2f %% of a core\n", i / 100
  printf "median minimised: %.2f %% of a core\n", h / 100
  printf "median while dragging the list: %.1f %% of a core, %.2f ms of CPU a frame at 30 frames a second\n",
         d * 100 / s, d / (s * 30 / 1000)
}'
