#!/usr/bin/env bash
# The web version's figures (docs/web.md): the site's download size per file, as the feed server
# sends it (gzip and brotli); the first start to the selector in chromium against the desktop's
# headless first start; a later start; the frame time while the selector scrolls; the work while
# idle; and with the CPU four times slower (CPU_RATE) the first frame, the selector and the
# longest tasks of a first and a later start.
#   tests/browser/web-bench.sh [QUELLON] [SITE] [NODE_MODULES]
# Defaults: build-asan/quellon (a release build/quellon when there is one), build-web/site,
# build-asan/browser/node_modules (the ctest browser.setup installs them); the feed server beside
# QUELLON serves the site. ONLY=throttled measures only the site and the throttled starts.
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

feed_server=$(dirname "$quellon")/quellon-feed-server
cp -r "$site" "$work/site"
printf '{"server": "http://127.0.0.1:9", "probe": "http://127.0.0.1:9/"}\n' > "$work/site/config.json"
"$feed_server" --root "$root/tools/quellon-feed-server/sample-feed" --site "$work/site" --port 0 \
  --support-db "$work/support.db" > "$work/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the feed server did not start"; cat "$work/server.log"; exit 1; }
url="http://127.0.0.1:$port"

# The bytes a browser downloads for FILE asking for CODING; the coding the server chose.
sent() {  # FILE CODING -> "BYTES CODING"
  curl -s -o /dev/null -D "$work/headers" -H "Accept-Encoding: $2" -w '%{size_download}' "$url/$1"
  printf ' %s\n' "$(sed -n 's/^[Cc]ontent-[Ee]ncoding: *\([a-z]*\).*/\1/p' "$work/headers")"
}
# The server makes its brotli copies at their best quality in the background: wait for them.
for _ in $(seq 600); do
  [ "$(sent quellon.data br | cut -d' ' -f2)" = br ] && [ "$(sent quellon.wasm br | cut -d' ' -f2)" = br ] && break
  sleep 0.5
done
echo "== the site ($site), as the feed server sends it"
raw=0 gz=0 br=0
for file in "$site"/*; do
  name=$(basename "$file")
  r=$(stat -c %s "$work/site/$name")
  g=$(sent "$name" gzip | cut -d' ' -f1)
  b=$(sent "$name" br | cut -d' ' -f1)
  raw=$((raw + r)) gz=$((gz + g)) br=$((br + b))
  printf '  %-22s %9d bytes, %9d gzip, %9d brotli\n' "$name" "$r" "$g" "$b"
done
echo "site-download $raw bytes, $gz bytes gzip, $br bytes brotli"

if [ "${ONLY:-}" != throttled ]; then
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
fi

echo "== the browser (real time: the start screen's own waits included, 9.5 s on a first start, 0.35 s later)"
NODE_PATH="$modules" node "$root/tests/browser/web-bench.js" --chromium "$chromium" --site "$url/" \
  --cpu-rate "${CPU_RATE:-4}" ${ONLY:+--only "$ONLY"}
