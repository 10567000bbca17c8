#!/usr/bin/env bash
# The web version in a phone's browser (web-app.js drives chromium through it), served by the
# maker's development server beside the newer sample feed; its cross-origin part reads the feed
# from nginx with and without the CORS lines of docs/update.md. Then the browser's selector and
# Bandwidth & Storage screens are compared with the desktop's headless render of the same screens:
# they match when at most MAX_DIFF_PERMILLE (5) permille of the pixels differ by more than FUZZ
# (12%).
#   web-app-test.sh QUELLON FEED_SERVER SITE NODE_MODULES OUT
# Exits 77 (skipped) when the site is not built or a tool it needs is missing.
set -uo pipefail
quellon=$(realpath "$1")
feed_server=$(realpath "$2")
site=$3
modules=$4
out=$5
here=$(dirname "$(realpath "$0")")
sample_feed=$(realpath "$here/../../tools/quellon-feed-server/sample-feed")
FUZZ=${FUZZ:-12%}
MAX_DIFF_PERMILLE=${MAX_DIFF_PERMILLE:-5}

if [ ! -f "$site/quellon.wasm" ]; then
  echo "skipped: the web version is not built in $site (scripts/build-web.sh builds it)"
  exit 77
fi
chromium=$(command -v chromium || command -v chromium-browser || true)
nginx=$(command -v nginx || echo /usr/sbin/nginx)
for tool in "$chromium" "$nginx" compare node; do
  if [ -z "$tool" ] || ! command -v "$tool" > /dev/null; then
    echo "skipped: ${tool:-chromium} is not installed (scripts/bootstrap.sh installs it)"
    exit 77
  fi
done

rm -rf "$out" && mkdir -p "$out/compare" "$out/headless"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Starts a feed server over the sample feed with a copy of the site; sets `port` and `pid`.
start_feed_server() {  # NAME
  cp -r "$site" "$work/$1-site"
  "$feed_server" --root "$sample_feed" --site "$work/$1-site" --port 0 --support-db "$work/$1-support.db" \
    > "$work/$1.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 100); do
    port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/$1.log" | head -1)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  echo "FAIL: the feed server $1 did not start"; cat "$work/$1.log"; exit 1
}

# The journey's site: the feed on the site's own origin (the config's empty server).
start_feed_server journey
journey_port=$port journey_pid=$pid
printf '{"server": "", "probe": "http://127.0.0.1:%s/"}\n' "$journey_port" > "$work/journey-site/config.json"

# The first visit's site: its server's log counts the requests of a fresh profile.
start_feed_server visit
visit_port=$port
printf '{"server": "", "probe": "http://127.0.0.1:%s/"}\n' "$visit_port" > "$work/visit-site/config.json"

# The cross-origin site, and nginx serving the sample feed on two other ports: with the lines
# of docs/update.md, and without them.
start_feed_server cross
cross_port=$port
cors_port=$(free_port)
plain_port=$(free_port)
nginx_root="$work/nginx-feed"
mkdir -p "$nginx_root/web/product/xmlfiles" "$work/nginx/temp"
for file in "$sample_feed"/*.xml; do
  sed "s/{{FEED_HOST}}/127.0.0.1:$cors_port/g" "$file" > "$nginx_root/web/product/xmlfiles/$(basename "$file")"
done
cp -r "$sample_feed/image" "$nginx_root/image"
origin="http://127.0.0.1:$cross_port"
temp="$work/nginx/temp"
cat > "$work/nginx/nginx.conf" <<EOF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $temp/body; proxy_temp_path $temp/proxy; fastcgi_temp_path $temp/fastcgi;
  uwsgi_temp_path $temp/uwsgi; scgi_temp_path $temp/scgi;
  types { application/xml xml; image/png png; }
  server {
    listen 127.0.0.1:$cors_port;
    root $nginx_root;
    location /web/product/xmlfiles/ {
        add_header Access-Control-Allow-Origin "$origin" always;
    }
    location /image/icon_products_app/ {
        add_header Access-Control-Allow-Origin "$origin" always;
    }
  }
  server {
    listen 127.0.0.1:$plain_port;
    root $nginx_root;
  }
}
EOF
"$nginx" -e "$work/nginx/error.log" -p "$work/nginx" -c "$work/nginx/nginx.conf" 2> "$work/nginx/start.log" &
pids+=("$!")
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.1:$cors_port/web/product/xmlfiles/version.xml" && break
  sleep 0.1
done
cors_feed="http://127.0.0.1:$cors_port"
plain_feed="http://127.0.0.1:$plain_port"
printf '{"server": "%s", "probe": "%s/"}\n' "$plain_feed" "$origin" > "$work/plain-config.json"
printf '{"server": "%s", "probe": "%s/"}\n' "$cors_feed" "$origin" > "$work/cors-config.json"

export NODE_PATH="$modules"
if ! node "$here/web-app.js" --chromium "$chromium" --site "http://127.0.0.1:$journey_port/" --out "$out" \
     --stop-server "$journey_pid" --cors-site "$origin/" --site-folder "$work/cross-site" \
     --plain-config "$work/plain-config.json" --cors-config "$work/cors-config.json" \
     --cors-feed "$cors_feed" --plain-feed "$plain_feed" --quellon "$quellon" \
     --visit-site "http://127.0.0.1:$visit_port/" --visit-log "$work/visit.log" ${ONLY:+--only "$ONLY"}; then
  echo "FAIL: the web app journey (screenshots in $out)"
  exit 1
fi

# The desktop's headless render of the same two screens, after a first start of its own.
offline=(--documents "$work/documents" --temp "$work/temp" --server http://127.0.0.1:9 --probe http://127.0.0.1:9)
if ! "$quellon" --headless "${offline[@]}" --script "$here/web-reference.script" --screenshots "$out/headless" \
     > "$work/reference.log" 2>&1; then
  echo "FAIL: the headless reference script failed"; tail -20 "$work/reference.log"; exit 1
fi
status=0
for screen in selector bandwidth-and-storage; do
  if [ ! -f "$out/compare/$screen.png" ] || [ ! -f "$out/headless/$screen.png" ]; then
    echo "FAIL: no picture of $screen to compare"; status=1; continue
  fi
  differing=$(compare -metric AE -fuzz "$FUZZ" "$out/compare/$screen.png" "$out/headless/$screen.png" \
              "$out/compare/$screen-diff.png" 2>&1 >/dev/null | cut -d' ' -f1)
  case "$differing" in ''|*[!0-9]*) echo "FAIL: cannot compare $screen: $differing"; status=1; continue ;; esac
  total=$((480 * 800))
  permille=$(awk -v d="${differing:-$total}" -v t="$total" 'BEGIN { printf "%.2f", 1000 * d / t }')
  echo "$screen: $differing of $total pixels differ by more than $FUZZ ($permille permille)"
  if ! awk -v p="$permille" -v m="$MAX_DIFF_PERMILLE" 'BEGIN { exit !(p <= m) }'; then
    echo "FAIL: the browser's $screen differs from the desktop's ($out/compare/$screen-diff.png)"
    status=1
  fi
done
[ $status -eq 0 ] && echo "web app test passed"
exit $status
