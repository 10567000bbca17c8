#!/usr/bin/env bash
# Builds the web version (WebAssembly, for a phone's browser) into build-web/site/.
#
# Everything comes from Debian: the emscripten package, and the libraries (SDL2, SDL2_ttf with
# FreeType and HarfBuzz, SDL2_image with its built-in PNG/JPEG reader, SQLite, pugixml, and for the
# report and the project file zlib, libzip, pixman and cairo) built from Debian's
# source packages at the versions of the -dev packages the desktop build links. The libraries are
# built once into build-web/libs/ (a stamp per library and version); a second run only recompiles
# the app (build-web/app/) and writes the site again.
#
#   scripts/build-web.sh [--libs-only]
#
# QUELLON_WEB_BUILD sets another build folder; JOBS the parallel jobs (default: the cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${QUELLON_WEB_BUILD:-$root/build-web}
jobs=${JOBS:-$(nproc)}
libs_only=0
[ "${1:-}" = "--libs-only" ] && libs_only=1

"$root/scripts/bootstrap.sh"
# Debian's emscripten finds its JavaScript tools (acorn, terser, ...) in Debian's node modules;
# a node from elsewhere does not look there unless told.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$out"
out=$(cd "$out" && pwd)
src="$out/src"
prefix="$out/libs"
mkdir -p "$src" "$prefix"

# --- Debian's source packages ---------------------------------------------------------------
# A source list of our own, so the machine's apt setup is left alone. The archive is the one the
# machine's binary packages come from.
fetch_sources() {
  local apt="$src/apt"
  mkdir -p "$apt/lists/partial" "$apt/parts"
  local uri
  uri=$(grep -h -m1 -E '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | awk '{print $2}' || true)
  [ -n "$uri" ] || uri=$(grep -h -m1 -E '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' || true)
  [ -n "$uri" ] || uri=http://deb.debian.org/debian
  cat > "$apt/parts/src.sources" <<EOF
Types: deb-src
URIs: $uri
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  local opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts"
              -o "Dir::State::Lists=$apt/lists" -o Debug::NoLocking=1)
  apt-get "${opts[@]}" update >/dev/null
  local want=()
  for dev in "$@"; do
    want+=("$(dpkg-query -W -f='${source:Package}=${source:Version}' "$dev")")
  done
  (cd "$src" && apt-get "${opts[@]}" source --download-only "${want[@]}")
}

# The unpacked source folder of one source package (the upstream tarball only: Debian's patches
# change packaging, not the code we build).
unpack() {  # unpack NAME VERSION -> prints the folder
  local name=$1 version=$2 dir="$src/$1-$2"
  if [ ! -d "$dir" ]; then
    local tarball
    tarball=$(ls "$src/${name}_${version}"*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -1)
    mkdir -p "$dir.part"
    tar -xf "$tarball" -C "$dir.part" --strip-components=1
    mv "$dir.part" "$dir"
  fi
  echo "$dir"
}

upstream_version() {  # upstream_version DEV-PACKAGE -> 2.26.5 (Debian's suffixes dropped)
  dpkg-query -W -f='${source:Version}' "$1" | sed -E 's/^[0-9]+://; s/-[^-]*$//; s/[.+~]dfsg.*$//'
}

built() { [ -f "$prefix/.built-$1" ]; }
# Emscripten's compilers under autotools: the host triplet only tells configure that it cross-
# compiles (an old config.sub knows no wasm32), the prefix's headers, libraries and .pc files only.
autotools_env=(CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig")
mark() { touch "$prefix/.built-$1"; }

cmake_lib() {  # cmake_lib STAMP SOURCE-DIR ARGS...
  local stamp=$1 dir=$2; shift 2
  built "$stamp" && return 0
  echo "== building $stamp"
  # File names the library keeps (SDL's in a message) relative to the sources: the same library
  # wherever build-web/ lies.
  emcmake cmake -S "$dir" -B "$out/lib-build/$stamp" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$src/=" -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$src/=" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$out/lib-build/$stamp" -j "$jobs" >/dev/null
  cmake --install "$out/lib-build/$stamp" >/dev/null
  mark "$stamp"
}

# The report's PDF writer (cairo over pixman, with the FreeType above) and the project file's
# ZIP (libzip over zlib); nlohmann-json is headers only, taken from Debian's package as installed.
# zlib first: FreeType's gzip module takes it too (without it FreeType compiles its own copy of
# zlib's functions, whose names then clash with zlib's at the link).
build_zlib() {
  local zl=$1 dir
  if ! built "zlib-$zl"; then
    echo "== building zlib-$zl"
    dir=$(unpack zlib "$zl")
    (cd "$dir" && emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
      emmake make -j "$jobs" libz.a >/dev/null && emmake make install >/dev/null)
    mark "zlib-$zl"
  fi
}

build_report_libraries() {
  local zl=$1 lz=$2 px=$3 ca=$4 dir
  # CMake's check_type_size reads sizes wrong from a wasm object (9 for off_t and size_t): given.
  cmake_lib "libzip-$lz" "$(unpack libzip "$lz")" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4
  if ! built "pixman-$px"; then
    echo "== building pixman-$px"
    dir=$(unpack pixman "$px")
    (cd "$dir" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared \
        --enable-static --disable-openmp --disable-loongson-mmi --disable-mmx --disable-sse2 --disable-ssse3 \
        --disable-vmx --disable-arm-simd --disable-arm-neon --disable-arm-a64-neon --disable-arm-iwmmxt \
        --disable-mips-dspr2 --disable-gcc-inline-asm --disable-gtk --disable-libpng "${autotools_env[@]}" >/dev/null &&
      emmake make -j "$jobs" -C pixman >/dev/null && emmake make -C pixman install >/dev/null &&
      make install-pkgconfigDATA >/dev/null)
    mark "pixman-$px"
  fi
  if ! built "cairo-$ca"; then
    # Only the PDF surface and FreeType fonts (no fontconfig: the app names its font files). The
    # app draws on one thread: no mutexes. cairo's config.sub predates wasm32, so configure is
    # told a 32-bit host, and the float word order it cannot test.
    echo "== building cairo-$ca"
    dir=$(unpack cairo "$ca")
    (cd "$dir" && emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" --disable-shared --enable-static \
        --enable-pdf=yes --enable-ft=yes --enable-fc=no --enable-png=no --enable-ps=no --enable-svg=no \
        --enable-script=no --enable-xlib=no --enable-xlib-xrender=no --enable-xcb=no --enable-xlib-xcb=no \
        --enable-xcb-shm=no --enable-pthread=no --enable-gobject=no --enable-trace=no --enable-interpreter=no \
        --enable-symbol-lookup=no --disable-valgrind --enable-test-surfaces=no --enable-tee=no --enable-xml=no \
        --disable-gtk-doc ax_cv_c_float_words_bigendian=no CFLAGS="-O2 -DCAIRO_NO_MUTEX=1" \
        "${autotools_env[@]}" >/dev/null &&
      emmake make -j "$jobs" -C src libcairo.la >/dev/null && emmake make -C src install >/dev/null)
    mark "cairo-$ca"
  fi
  if ! built nlohmann-json; then
    rm -rf "$prefix/include/nlohmann"
    cp -r /usr/include/nlohmann "$prefix/include/"
    mark nlohmann-json
  fi
}

build_libraries() {
  local sdl ttf img ft hb sq pg
  sdl=$(upstream_version libsdl2-dev); ttf=$(upstream_version libsdl2-ttf-dev)
  img=$(upstream_version libsdl2-image-dev); ft=$(upstream_version libfreetype-dev)
  hb=$(upstream_version libharfbuzz-dev)
  sq=$(upstream_version libsqlite3-dev); pg=$(upstream_version libpugixml-dev)
  local zl lz px ca
  zl=$(upstream_version zlib1g-dev); lz=$(upstream_version libzip-dev)
  px=$(upstream_version libpixman-1-dev); ca=$(upstream_version libcairo2-dev)
  local all=("sdl2-$sdl-relative-names" "freetype-$ft-zlib" "harfbuzz-$hb" "sdl2-ttf-$ttf-harfbuzz" "sdl2-image-$img" "sqlite-$sq"
             "pugixml-$pg" "zlib-$zl" "libzip-$lz" "pixman-$px" "cairo-$ca" "nlohmann-json")
  local missing=0
  for s in "${all[@]}"; do built "$s" || missing=1; done
  [ $missing -eq 0 ] && return 0
  local started=$SECONDS
  local dev
  local devs=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfreetype-dev libharfbuzz-dev libsqlite3-dev
              libpugixml-dev zlib1g-dev libzip-dev libpixman-1-dev libcairo2-dev)
  for dev in "${devs[@]}"; do
    if ! ls "$src/$(dpkg-query -W -f='${source:Package}_${source:Version}' "$dev" | sed 's/_[0-9]*:/_/')"*.dsc \
        >/dev/null 2>&1; then
      fetch_sources "${devs[@]}"
      break
    fi
  done
  # Not through the compiler cache, which SDL takes when it finds one: with CCACHE_BASEDIR set it
  # would write the file names relative to the build folder instead of as mapped above.
  cmake_lib "sdl2-$sdl-relative-names" "$(unpack libsdl2 "$sdl")" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_CCACHE=OFF
  build_zlib "$zl"
  cmake_lib "freetype-$ft-zlib" "$(unpack freetype "$ft")" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  # Text is shaped by HarfBuzz as on the desktop (Debian's SDL2_ttf uses it): kerning and the
  # fallback font's glyphs land where the desktop puts them.
  cmake_lib "harfbuzz-$hb" "$(unpack harfbuzz "$hb")" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
    -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_TESTS=OFF
  cmake_lib "sdl2-ttf-$ttf-harfbuzz" "$(unpack libsdl2-ttf "$ttf")" -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
  cmake_lib "sdl2-image-$img" "$(unpack libsdl2-image "$img")" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_SAMPLES=OFF
  cmake_lib "pugixml-$pg" "$(unpack pugixml "$pg")" -DPUGIXML_BUILD_TESTS=OFF
  if ! built "sqlite-$sq"; then
    # The amalgamation (one sqlite3.c) is made by the host's compiler and tclsh, then compiled
    # like any other source by the app's build.
    echo "== building sqlite-$sq"
    local dir
    dir=$(unpack sqlite3 "$sq")
    (cd "$dir" && { [ -f Makefile ] || ./configure >/dev/null; } && make -j "$jobs" sqlite3.c >/dev/null)
    mkdir -p "$prefix/sqlite" "$prefix/include"
    cp "$dir/sqlite3.c" "$dir/sqlite3.h" "$prefix/sqlite/"
    cp "$dir/sqlite3.h" "$prefix/include/"
    mark "sqlite-$sq"
  fi
  build_report_libraries "$zl" "$lz" "$px" "$ca"
  echo "libraries built in $((SECONDS - started)) s"
}

build_libraries
[ $libs_only -eq 1 ] && exit 0

# --- The app ------------------------------------------------------------------------------------
app="$out/app"
if [ ! -f "$app/build.ninja" ]; then
  emcmake cmake -S "$root/web" -B "$app" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELLON_WEB_LIBS="$prefix" >/dev/null
fi
cmake --build "$app" -j "$jobs"

# --- The site -----------------------------------------------------------------------------------
"$root/scripts/write-web-site.sh" "$app" "$out/site"
