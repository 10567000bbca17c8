#!/usr/bin/env bash
# Sets everything up, builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# and the web version (whose browser test is part of the suite), and runs all of it; then builds
# the Debian packages, checks them and installs and starts the app from them
# (scripts/check-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUELLON_SANITIZE=ON -DQUELLON_BENCH=OFF
cmake --build build-asan
scripts/build-web.sh
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j4
scripts/check-package.sh
