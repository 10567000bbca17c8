#!/usr/bin/env bash
# Sets everything up, builds the app and starts it. Extra arguments go to the app
# (for example --headless --exit-after 3000).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target quellon
exec ./build/quellon "$@"
