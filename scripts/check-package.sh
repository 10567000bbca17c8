#!/usr/bin/env bash
# Builds the Debian packages (cpack -G DEB) from a release build in build-deb/, checks them with
# lintian and the menu entry and metadata with their validators, then installs the app with
# apt-get as a user would and starts it from the installed files: --version, a headless run, and
# the menu entry's command in a virtual X server. The packages are removed again at the end (and
# a leftover of an interrupted run first), so the check can be repeated on the same machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-deb
app_id=example.halmora.Quellon
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q)

cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELLON_BENCH=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build $build --target quellon quellon-feed-server quellon-catalogue quellon_packaging_files
rm -f $build/quellon_*.deb $build/quellon-tools_*.deb
(cd $build && cpack -G DEB >/dev/null)
debs=($build/quellon_*.deb $build/quellon-tools_*.deb)
echo "built: ${debs[*]}"
# The app's package pulls the libraries it runs on.
depends=$(dpkg-deb -f "${debs[0]}" Depends)
echo "quellon depends on: $depends"
for library in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsqlite3-0 libcurl4 libcairo2 libpugixml1v5 libzip4 \
               fonts-dejavu-core; do
  grep -q "\b$library\b" <<< "$depends" || { echo "check-package: the package does not depend on $library" >&2; exit 1; }
done
# The fonts come from their Debian packages, never as copies in this one.
if fonts=$(dpkg-deb -c "${debs[0]}" | grep -Ei '\.(ttf|otf)$'); then
  echo "check-package: the package ships font files: $fonts" >&2; exit 1
fi

desktop-file-validate packaging/$app_id.desktop
appstreamcli validate --no-net $build/packaging/$app_id.metainfo.xml
# Warnings fail too (duplicate-font-file among them); infos are reported only.
lintian --fail-on error,warning "${debs[@]}"

remove() {
  local installed=()
  for p in quellon quellon-tools; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && installed+=("$p")
  done
  if [ ${#installed[@]} -gt 0 ]; then "${apt[@]}" purge "${installed[@]}" >/dev/null; fi
}
remove
trap remove EXIT
"${apt[@]}" install "./$build/$(basename "${debs[0]}")" >/dev/null

fail() { echo "check-package: $*" >&2; exit 1; }
[ "$(command -v quellon)" = /usr/bin/quellon ] || fail "quellon is not /usr/bin/quellon"
[ ! -e /usr/bin/quellon-feed-server ] || fail "the feed server came with the app's package"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $build/CMakeCache.txt)
[ "$(quellon --version)" = "quellon $version" ] || fail "quellon --version says $(quellon --version)"

work=$(mktemp -d)
trap 'remove; rm -rf "$work"' EXIT
# A headless run from the installed files builds the catalogue from /usr/share/quellon.
cat > "$work/walk.script" <<'SCRIPT'
wait 15000
expect "Selector"
tap 40 56
wait 300
tap "About"
wait 800
expect "App Version"
SCRIPT
XDG_STATE_HOME="$work/state" quellon --headless --documents "$work/docs" --temp "$work/tmp" --quiet \
  --script "$work/walk.script" > "$work/headless.txt"
[ -f "$work/docs/init.txt" ] || fail "the headless run built no catalogue"
grep -q "^script passed" "$work/headless.txt" || fail "the headless script did not pass"
# The installed app finds its font in fonts-dejavu-core's folder: the screens open it without a
# word in the console, and a specification sheet's PDF embeds it.
! grep -E "cannot open the font|^no font" "$work/state/quellon/console.log" || fail "the installed app did not find its font"
quellon export sheet HF-1001 --documents "$work/docs" --temp "$work/tmp" --out "$work/sheet.pdf" >/dev/null ||
  fail "the installed app exported no PDF"
embedded=$(pdffonts "$work/sheet.pdf")
grep -q "DejaVuSans " <<< "$embedded" && grep -q "DejaVuSans-Bold " <<< "$embedded" ||
  fail "the exported PDF does not embed DejaVu Sans: $embedded"

# The project file's type is installed, and the menu entry opens it.
[ -f /usr/share/mime/packages/$app_id.xml ] || fail "no shared-mime-info type for the project file"
grep -q '^MimeType=application/x-quellon-project;' /usr/share/applications/$app_id.desktop ||
  fail "the menu entry does not open project files"
# The menu entry's command opens the window (without its file: the field code dropped).
command=$(sed -n 's/^Exec=//p' /usr/share/applications/$app_id.desktop | sed 's/ %[fFuU]$//')
[ -f /usr/share/icons/hicolor/scalable/apps/$app_id.svg ] || fail "no scalable icon"
env -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$work/home" xvfb-run -a -s "-screen 0 1024x900x24" bash -c '
  '"$command"' & pid=$!
  for i in $(seq 1 100); do
    xdotool search --name "^Quellon$" >/dev/null 2>&1 && break
    kill -0 $pid 2>/dev/null || exit 3
    sleep 0.2
  done
  xdotool search --name "^Quellon$" >/dev/null || exit 4
  kill -TERM $pid
  wait $pid' || fail "the menu entry's command did not open the window and end cleanly ($?)"
[ -s "$work/home/.local/state/quellon/console.log" ] || fail "the windowed run wrote no console log"
echo "check-package: the packages install, start and pass their checks"
