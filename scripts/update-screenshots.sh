#!/usr/bin/env bash
# Regenerates the screenshots in docs/screenshots/ and their gallery, docs/screenshots/README.md:
# builds the app and the test suite (build-screens/), runs the tests that draw screens (the
# screen sweep, the screens' own scenario tests, the journeys) and the shell's walk script, and
# copies what they drew:
#   - the sweep's picture of every registered screen into docs/screenshots/screens/,
#   - every picture already in docs/screenshots/ that a run drew again, found by its name.
# The journeys' pictures stay in build-screens/screenshots/journeys/.
# The support form's picture needs the browser test (Debian's chromium); without chromium the
# picture there is kept.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-screens
docs=$root/docs/screenshots

scripts/bootstrap.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLON_SANITIZE=OFF -DQUELLON_BENCH=OFF
cmake --build "$build" -j"${JOBS:-8}"

shots=$build/screenshots
rm -rf "$shots"
mkdir -p "$shots"
# Every test that saves a screenshot, the window test aside (it compares, it keeps nothing).
ctest --test-dir "$build" -j"${JOBS:-8}" --output-on-failure -E '^WindowTest\.'
rm -rf "$build/screens-walk"  # a first start: the walk begins on the start screen building the catalogue
"$build/quellon" --headless --server http://127.0.0.1:9/ --probe http://127.0.0.1:9/ \
  --documents "$build/screens-walk" --script tests/scripts/shell-walk.script --screenshots "$shots" \
  > "$build/screens-walk.log" 2>&1 || { cat "$build/screens-walk.log"; exit 1; }

mkdir -p "$docs/screens"
rm -f "$docs"/screens/*.png
cp "$shots"/sweep/*.png "$docs/screens/"
for old in "$docs"/*.png; do
  # Drawn again under the same name, in whichever folder its test keeps it.
  new=$(find "$shots" -path "$shots/sweep" -prune -o -name "$(basename "$old")" -print | head -1)
  if [[ -n "$new" ]]; then cp "$new" "$old"; fi
done

# The gallery: the screens under their names, then the other pictures.
{
  cat <<'EOF'
# Screenshots

Every screen of the app as the headless renderer draws it, and the moments the scenario tests
show. All of it is regenerated, with this page, by one command:

    scripts/update-screenshots.sh

(it builds `build-screens/`, runs the test suite and the shell's walk script, and copies what they
drew here; the support form's picture needs chromium for the browser test). The journeys keep
their pictures in `build-screens/screenshots/journeys/`.

## Every screen

The screen sweep shows each registered screen with typical parameters.

EOF
  for png in "$docs"/screens/*.png; do
    name=$(basename "$png" .png)
    echo "### $name"
    echo
    echo "![$name](screens/$name.png)"
    echo
  done
  echo "## Moments of the scenario tests"
  echo
  for png in "$docs"/*.png; do
    name=$(basename "$png" .png)
    echo "### $name"
    echo
    echo "![$name]($name.png)"
    echo
  done
} > "$docs/README.md"
echo "docs/screenshots/ regenerated from $shots"
