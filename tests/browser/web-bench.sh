#!/usr/bin/env bash
# The web version's figures (docs/web.md): the site's download size, compressed as a web server
# sends it; the first start to the selector in chromium against the desktop's headless first
# start; a later start; the frame time while the selector scrolls; and the work while idle.
#   tests/browser/web-bench.sh [QUELLON] [SITE] [NODE_MODULES]
# Defaults: build-asan/quellon (a release build/quellon when there is one), build-web/site,
# build-asan/browser/node_modules (the ctest browser.setup installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
quellon=${1:-$root/build/quellon}
[ -x "$quellon" ] || quellon=$root/build-asan/quellon
site=${2:-$root/build-web/site}
modules=${3:-$root/build-asan/browser/node_modules}
chromium=$(command -v chromium || command -v chromium-browser)
work=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server"; rm -rf "$work"' EXIT

echo "== the site ($site)"
raw=0 gz=0
for file in "$site"/*; do
  r=$(stat -c %s "$file")
  g=$(gzip -9 -c "$file" | wc -c)
  raw=$((raw + r)) gz=$((gz + g))
  printf '  %-22s %9d bytes, %9d gzip -9\n' "$(basename "$file")" "$r" "$g"
done
echo "site-download $raw bytes, $gz bytes gzip -9"

echo "== the desktop, headless (virtual clock: its waits take no time, only the work counts)"
printf 'wait 40000\nexpect "Selector"\n' > "$work/first.script"
offline=(--server http://127.0.0.1:9 --probe http://127.0.0.1:9)
start=$(date +%s%N)
"$quellon" --headless --documents "$work/docs" --temp "$work/temp" "${offline[@]}" --script "$work/first.script" \
  > /dev/null 2>&1
echo "desktop-headless-first-start $((($(date +%s%N) - start) / 1000000)) ms"
start=$(date +%s%N)
"$quellon" --headless --documents "$work/docs" --temp "$work/temp" "${offline[@]}" --script "$work/first.script" \
  > /dev/null 2>&1
echo "desktop-headless-later-start $((($(date +%s%N) - start) / 1000000)) ms"

echo "== the browser (real time: the start screen's own waits included, 9.5 s on a first start, 0.35 s later)"
cp -r "$site" "$work/site"
printf '{"server": "http://127.0.0.1:9", "probe": "http://127.0.0.1:9/"}\n' > "$work/site/config.json"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work/site" && exec python3 -m http.server --bind 127.0.0.1 "$port" > /dev/null 2>&1) &
server=$!
sleep 1
NODE_PATH="$modules" node "$root/tests/browser/web-bench.js" --chromium "$chromium" --site "http://127.0.0.1:$port/"
