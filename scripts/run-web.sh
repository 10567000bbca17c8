#!/usr/bin/env bash
# Builds the web version when needed (scripts/build-web.sh) and serves it with the development
# feed on one address: the feed server serves the site at / and the sample feed beside it, on
# every network address of this machine, and prints the address to open on a phone on the same
# network.
#
#   scripts/run-web.sh [--port N] [--feed DIR]
#
# The app reads its feed from the site's own origin (config.json's empty "server"). A browser
# keeps the site for offline use (its service worker) only on a secure origin: https://, or
# http://localhost (on an Android phone, `adb reverse tcp:PORT tcp:PORT` and open
# http://localhost:PORT/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=8080
feed="$root/tools/quellon-feed-server/sample-feed"
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --feed) feed=$2; shift 2 ;;
    *) echo "usage: scripts/run-web.sh [--port N] [--feed DIR]" >&2; exit 2 ;;
  esac
done
"$root/scripts/build-web.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target quellon-feed-server
address=$(hostname -I 2>/dev/null | awk '{print $1}')
echo "open http://${address:-127.0.0.1}:$port/ on a phone on this network (http://127.0.0.1:$port/ here)"
exec "$root/build/quellon-feed-server" --root "$feed" --site "$root/build-web/site" --host 0.0.0.0 --port "$port"
