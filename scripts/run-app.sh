#!/usr/bin/env bash
# Sets everything up, builds the app and the two tools the README names (the feed server and the
# catalogue generator) and starts the app. Extra arguments go to the app (for example
# --headless --exit-after 3000).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh run  # only what building and running needs; scripts/run-tests.sh adds the rest
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLON_TESTS=OFF
cmake --build build --target quellon quellon-feed-server quellon-catalogue
exec ./build/quellon "$@"
