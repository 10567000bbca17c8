#!/usr/bin/env bash
# Renders the app's icon (packaging/icons/quellon.svg) at the sizes the desktop's icon theme
# takes, and the window icon in the resource folder. Run after editing the drawing; needs
# rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w $size -h $size quellon.svg -o quellon-$size.png
done
cp quellon-128.png ../../resources/image/common/app-icon.png
