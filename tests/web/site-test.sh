#!/usr/bin/env bash
# The web version's site as scripts/write-web-site.sh writes it from an app build (a small
# stand-in here: the site step, not the minutes of compiling): the same build gives the same site
# byte for byte, written a second later too (time stamps in the icons, a random package id in the
# loader would each make every returning phone download the whole site again); the service
# worker's version and the digests it checks its copies against follow the content, and change
# with it; the site's edited settings are kept.
#   site-test.sh WORK_DIR
# Exits 77 (skipped) without ImageMagick's convert.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$1
command -v convert > /dev/null || { echo "skipped: convert is not installed (scripts/bootstrap.sh installs it)"; exit 77; }
rm -rf "$work" && mkdir -p "$work/app"
status=0
fail() { echo "FAIL: $*"; status=1; }

# What emscripten's loader holds: the file packager's random package id among its lines.
printf 'var Module;\nloadPackage({"files":[],"remote_package_size":4,"package_uuid":"0d5ab1c2-7e4f-4a18-9b3c-1f2e3d4c5b6a"});\n' \
  > "$work/app/quellon.js"
printf '\0asm\1\0\0\0' > "$work/app/quellon.wasm"
printf 'data' > "$work/app/quellon.data"

write() { "$root/scripts/write-web-site.sh" "$work/app" "$1" > /dev/null || fail "write-web-site.sh $1 failed"; }
version() { sed -n "s/^const VERSION = '\(.*\)';/\1/p" "$1/sw.js"; }
digest() { sed -n "s/.*\"$2\":\"\([0-9a-f]*\)\".*/\1/p" "$1/sw.js" | head -1; }

write "$work/first"
sleep 1.1  # a second later: a time stamp written into a file would differ
write "$work/second"
if diff -r "$work/first" "$work/second" > "$work/diff.txt"; then
  echo "two writes of the same build: the same $(ls "$work/first" | wc -l) files, byte for byte"
else
  fail "two writes of the same build differ:"; cat "$work/diff.txt"
fi
grep -q '"package_uuid":"0d5ab1c2' "$work/first/quellon.js" && fail "the loader keeps emscripten's random package id"

# What the worker checks each copy against is the file's digest.
for file in index.html boot.js quellon.js quellon.wasm quellon.data manifest.webmanifest icon-192.png icon-512.png; do
  [ "$(digest "$work/first" "$file")" = "$(sha256sum "$work/first/$file" | cut -d' ' -f1)" ] ||
    fail "sw.js names another digest for $file"
done

# A new package: a new version, a new package id, new digests for the loader and the package only.
printf 'dat2' > "$work/app/quellon.data"
write "$work/changed"
[ "$(version "$work/changed")" != "$(version "$work/first")" ] || fail "a changed package keeps the worker's version"
cmp -s "$work/first/quellon.js" "$work/changed/quellon.js" && fail "a changed package keeps the loader's package id"
for file in index.html boot.js quellon.wasm manifest.webmanifest icon-192.png icon-512.png; do
  [ "$(digest "$work/first" "$file")" = "$(digest "$work/changed" "$file")" ] || fail "the digest of $file changed"
done

# The settings edited on the site are kept by the next build, and are content too.
printf '{"server": "https://feed.example"}\n' > "$work/changed/config.json"
before=$(version "$work/changed")
write "$work/changed"
grep -q feed.example "$work/changed/config.json" || fail "the site's edited config.json was replaced"
[ "$(version "$work/changed")" != "$before" ] || fail "new settings keep the worker's version"

[ $status -eq 0 ] && echo "site test passed"
exit $status
