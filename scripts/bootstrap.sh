#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
#   scripts/bootstrap.sh run     what building and running the app needs (scripts/run-app.sh)
#   scripts/bootstrap.sh         that and what the tests, the web version and the packages need
#
# To build and run the app:
#   cmake ninja-build g++ pkg-config        build
#   libsqlite3-dev                          both databases
#   libpugixml-dev                          table files
#   libcurl4-openssl-dev                    update feed and pictures
#   libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev   window, text, pictures
#   libx11-dev                              the window's real place on the screen under a window manager
#   libcpp-httplib-dev                      the development feed server
#   zlib1g-dev libbrotli-dev libssl-dev     the feed server's web site: gzip and brotli copies of its
#                                           files, ETags from OpenSSL's SHA-256
#   fonts-dejavu-core                       the app's font, read from its folder (the web version packs
#                                           the same files)
#   fonts-droid-fallback                    the fallback font for the characters DejaVu lacks (Chinese)
#   libcairo2-dev libfreetype-dev           PDF export (cairo draws the pages with the app's own font file)
#   libfontconfig-dev                       PDF export: the system's font for Chinese, found by fontconfig
#   libboost-dev                            the site plan: Boost.Geometry's polygon unions, intersections
#                                           and areas (header-only, so the web version builds it too)
#   libzip-dev nlohmann-json3-dev           the project file (.quellon): a ZIP archive holding project.json
#   poppler-utils                           a PDF plan's first page drawn as its picture (pdftoppm, run as
#                                           a program); the tests read exported PDF back with its
#                                           pdftotext and pdfinfo
# For the tests, the web version and the packages, besides:
#   googletest libgtest-dev libgmock-dev libbenchmark-dev   tests and benchmarks
#   ccache                                  the builds' compiler cache
#   sqlite3 libxml2-utils python3           tests (schema dumps, xmllint, a stock static file server,
#                                           reading exported CSV back with Python's csv module)
#   nginx openssl                           tests (the update over TLS: a test CA, nginx serving the feed)
#   chromium                                browser tests: the support form in a real, headless browser
#   nodejs npm (when npm is missing)        browser tests: puppeteer-core drives chromium; npm installs
#                                           it as tests/browser/package-lock.json pins it
#   xvfb xauth xdotool imagemagick          the window test (a virtual X server, X input events, captures)
#   x11-utils                               the window test (xprop reads the window's icon, xwininfo its place)
#   openbox                                 the window test: a window manager that frames the window
#   libjs-pdf                               the web version: pdf.js draws a PDF plan's first page
#   emscripten tcl dpkg-dev libharfbuzz-dev the web version: the compiler, and the libraries built from
#                                           Debian's source packages at the desktop's versions (tclsh
#                                           makes SQLite's amalgamation, dpkg-dev fetches the sources,
#                                           libharfbuzz-dev names HarfBuzz's version)
#   dpkg-dev file                           cpack -G DEB (dpkg-shlibdeps finds the libraries' packages)
#   lintian desktop-file-utils appstream    checking the packages, the menu entry and the metadata
set -euo pipefail
run_packages=(cmake ninja-build g++ pkg-config libsqlite3-dev libpugixml-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libx11-dev libcpp-httplib-dev zlib1g-dev libbrotli-dev libssl-dev
  fonts-dejavu-core fonts-droid-fallback libcairo2-dev libfreetype-dev libfontconfig-dev libboost-dev libzip-dev nlohmann-json3-dev poppler-utils)
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev ccache sqlite3 libxml2-utils python3
  libjs-pdf nginx openssl chromium xvfb xauth xdotool imagemagick x11-utils openbox
  emscripten tcl dpkg-dev libharfbuzz-dev file lintian desktop-file-utils appstream)
case "${1:-all}" in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/bootstrap.sh [run]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node of another source may bring its own npm; Debian's would conflict with it.
if [ "${1:-all}" = all ]; then command -v npm >/dev/null || missing+=(nodejs npm); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  # The app's own set without what its packages only recommend: the lightest machine that runs it.
  light=()
  [ "${1:-all}" = run ] && light=(--no-install-recommends)
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${light[@]}" "${missing[@]}"
fi
