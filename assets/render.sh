#!/bin/sh
# Renders the app's pictures from assets/svg/ into resources/image/ and makes the click sound.
#   assets/render.sh            render the SVGs as they are
#   assets/render.sh --redraw   first rewrite the SVGs from assets/draw.py
# rsvg-convert (Debian package librsvg2-bin) and the DejaVu fonts are developer tools only:
# building and testing the app uses the PNGs committed in resources/.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "installing librsvg2-bin for rsvg-convert" >&2
    apt-get install -y librsvg2-bin fonts-dejavu-core >/dev/null
fi
if [ "${1:-}" = "--redraw" ]; then
    python3 "$here/draw.py"
fi

count=0
for svg in $(cd "$here/svg" && find image -name '*.svg' | sort); do
    png="$root/resources/${svg%.svg}.png"
    mkdir -p "$(dirname "$png")"
    rsvg-convert --format=png --output="$png" "$here/svg/$svg"
    count=$((count + 1))
done
echo "rendered $count pictures" >&2

mkdir -p "$root/resources/sound"
python3 "$here/click.py" "$root/resources/sound/Effect.wav"
