#!/usr/bin/env bash
# Writes the web version's site from the app's build (quellon.js, quellon.wasm, quellon.data) and
# the page's files in web/; scripts/build-web.sh runs it after compiling the app.
#
#   scripts/write-web-site.sh APP_BUILD_DIR SITE_DIR
#
# A build with no change is the same site byte for byte, so that returning phones download
# nothing again: the loader's package id (a random UUID from emscripten's file packager) becomes
# one made from the package's content, the icons carry no time stamps, and the service worker's
# version is the digest of the site's files. config.json, the site's settings, is kept from the
# site written before when there is one (someone may have edited it there).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=$1
site=$2
rm -rf "$site.part"
mkdir -p "$site.part"
cp "$app/quellon.js" "$app/quellon.wasm" "$app/quellon.data" "$site.part/"
package_id=$(sha256sum "$site.part/quellon.data" | sed -E 's/^(.{8})(.{4})(.{4})(.{4})(.{12}).*/\1-\2-\3-\4-\5/')
sed -i -E "s/\"package_uuid\":\"[0-9a-f-]+\"/\"package_uuid\":\"$package_id\"/" "$site.part/quellon.js"
grep -q "\"package_uuid\":\"$package_id\"" "$site.part/quellon.js" || { echo "write-web-site.sh: no package id found in quellon.js" >&2; exit 1; }
cp "$root/web/index.html" "$root/web/boot.js" "$root/web/manifest.webmanifest" "$site.part/"
# pdf.js (Debian's libjs-pdf) draws a PDF plan's first page; the page loads it only when a PDF
# is picked, so it is not among the service worker's files either.
mkdir -p "$site.part/pdfjs"
cp /usr/share/javascript/pdf/build/pdf.js /usr/share/javascript/pdf/build/pdf.worker.js "$site.part/pdfjs/"
if [ -f "$site/config.json" ]; then cp "$site/config.json" "$site.part/"; else cp "$root/web/config.json" "$site.part/"; fi
for size in 192 512; do
  logo=$((size * 3 / 4))
  convert -size "${size}x${size}" xc:black \( "$root/resources/image/common/logo.png" -resize "${logo}x${logo}" \) \
    -gravity center -composite -strip -define png:exclude-chunks=date,time +set date:create +set date:modify \
    "$site.part/icon-$size.png"
done
# The fallback font for the characters DejaVu Sans lacks (Chinese) is a file of its own, which the
# page fetches only when a text needs it: most visits never download it.
mkdir -p "$site.part/fonts"
cp "${QUELLON_FALLBACK_FONT:-/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf}" \
  "$site.part/fonts/DroidSansFallbackFull.ttf"
files=(index.html boot.js quellon.js quellon.wasm quellon.data manifest.webmanifest config.json icon-192.png icon-512.png)
later=(fonts/DroidSansFallbackFull.ttf)
# Each file's SHA-256, which the service worker checks what it keeps against (config.json has none:
# it may change without a build); the version is the digest of those, config.json's and the
# worker's own code.
digests=$(cd "$site.part" && for file in "${files[@]}" "${later[@]}"; do
  [ "$file" = config.json ] || printf '"%s":"%s",' "$file" "$(sha256sum "$file" | cut -d' ' -f1)"
done)
version=$( (printf '%s\n' "$digests"; sha256sum "$site.part/config.json" "$root/web/sw.js" | cut -d' ' -f1) |
  sha256sum | cut -c1-16)
list=$(printf '"%s",' "${files[@]}")
later_list=$(printf '"%s",' "${later[@]}")
sed -e "s/@VERSION@/$version/" -e "s/@FILES@/[${list%,}]/" -e "s|@LATER@|[${later_list%,}]|" \
  -e "s|@DIGESTS@|{${digests%,}}|" "$root/web/sw.js" > "$site.part/sw.js"
rm -rf "$site"
mv "$site.part" "$site"
echo "web version built in $site ($(du -sh "$site" | cut -f1); version $version)"
