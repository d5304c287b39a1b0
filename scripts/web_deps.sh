#!/usr/bin/env bash
# Builds the C libraries of the browser build with emscripten from Debian's own
# source packages (no other downloads), as static libraries, once per source
# version: each lands in the cache folder as <package>-<version>-<recipe> and
# all of them are gathered into its sysroot/, which the `web` preset reads.
# Idempotent: a second run only checks versions and takes seconds.
#   JOBS=N                 parallel compile jobs (default: the number of processors)
#   TALVESH_WEB_CACHE=DIR  the cache folder (default ${XDG_CACHE_HOME:-~/.cache}/talvesh-web)
set -euo pipefail

cache=${TALVESH_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/talvesh-web}
# The libraries' pkg-config files and build lines name this folder as it is: a
# space there splits a path in two, and a quote, backslash, $ or # is read as
# pkg-config syntax. Such a folder is refused before anything is installed.
if [[ $cache == *[[:space:]\'\"\\\$#]* ]]; then
  echo "web_deps: the cache folder \"$cache\" holds a space or one of ' \" \\ \$ #," \
    "which the libraries' build files cannot carry; name another with TALVESH_WEB_CACHE=DIR" >&2
  exit 1
fi
jobs=${JOBS:-$(nproc)}
sysroot=$cache/sysroot
src_list=/etc/apt/sources.list.d/talvesh-web-src.sources

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# --- the compiler and the tools that unpack source packages -----------------
missing=()
for p in emscripten dpkg-dev cmake ninja-build make pkg-config xz-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "web_deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- source lines for apt, in a file of our own, only when none are configured
# shellcheck disable=SC2016 # apt's own $(FIELD) syntax
if ! apt-get indextargets --format '$(CREATED_BY)' | grep -qx Sources; then
  if [[ ! -f $src_list ]]; then
    echo "web_deps: adding $src_list"
    $SUDO tee "$src_list" >/dev/null <<'EOF'
# Debian source packages of the libraries the browser build compiles itself.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  # Refresh only our own list; the machine's other lists stay as they are.
  $SUDO apt-get update -qq -o Dir::Etc::sourcelist="$src_list" -o Dir::Etc::sourceparts=- \
    -o APT::Get::List-Cleanup=0
fi

# Debian's emscripten finds its JavaScript modules (acorn) there.
export NODE_PATH=/usr/share/nodejs
# Configure checks run their test programs under node; this node's fetch()
# cannot read the local .wasm file such a program loads, and it takes no
# --experimental-wasm-threads (emcmake's default emulator).
export NODE_OPTIONS=--no-experimental-fetch
export EM_PKG_CONFIG_PATH=$sysroot/lib/pkgconfig
emcc_version=$(emcc --version | sed -n 1p)

# Common options: static, optimised, exceptions as the app builds them.
export CFLAGS="-O2 -fwasm-exceptions"
export CXXFLAGS="-O2 -fwasm-exceptions"
cmake_build() { # SRC BUILD PREFIX VERSION [cmake options...]
  local src=$1 build=$2 prefix=$3
  shift 4
  emcmake cmake -S "$src" -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_PREFIX_PATH="$sysroot" -DCMAKE_FIND_ROOT_PATH="$sysroot" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node "$@" >"$build.log" 2>&1
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1
  cmake --install "$build" >>"$build.log" 2>&1
}

# The SDL2 add-on libraries write a pkg-config file only when built shared;
# this one names what they link against so that a plain (not --static) query
# gives the whole static link line.
write_pc() { # PREFIX NAME VERSION REQUIRES LIBRARY
  mkdir -p "$1/lib/pkgconfig"
  cat >"$1/lib/pkgconfig/$2.pc" <<EOF
prefix=$1
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $2
Description: $2 for the browser build
Version: $3
Requires: $4
Libs: -L\${libdir} -l$5
Cflags: -I\${includedir}/SDL2
EOF
}

# One recipe per library: SRC BUILD PREFIX VERSION.
recipe_libogg() { cmake_build "$@" -DINSTALL_DOCS=OFF; }
recipe_libvorbis() { cmake_build "$@"; }
recipe_freetype() {
  cmake_build "$@" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
# Without threads: a -pthread object would force shared memory on the program.
recipe_harfbuzz() {
  cmake_build "$@" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON
}
recipe_fribidi() {
  local src=$1 build=$2 prefix=$3
  mkdir -p "$build"
  (cd "$build" && emconfigure "$src/configure" --prefix="$prefix" --disable-shared --enable-static \
    --disable-docs >"$build.log" 2>&1 &&
    emmake make -j "$jobs" -C lib install >>"$build.log" 2>&1 &&
    make install-pkgconfigDATA >>"$build.log" 2>&1)
}
recipe_box2d() { cmake_build "$@" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF; }
recipe_libsdl2() { cmake_build "$@" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON; }
recipe_libsdl2-image() {
  local off=()
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do off+=("-DSDL2IMAGE_$f=OFF"); done
  # PNG only (the pack's pictures), decoded by the bundled stb_image, saved with the bundled miniz.
  cmake_build "$@" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON "${off[@]}"
  write_pc "$3" SDL2_image "${4%%+*}" "sdl2" SDL2_image
}
recipe_libsdl2-ttf() {
  cmake_build "$@" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON
  write_pc "$3" SDL2_ttf "${4%%+*}" "sdl2 harfbuzz freetype2" SDL2_ttf
}
recipe_libsdl2-mixer() {
  # Ogg Vorbis (the pack's sounds) through libvorbisfile, and WAVE.
  cmake_build "$@" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF
  write_pc "$3" SDL2_mixer "${4%%+*}" "sdl2 vorbisfile vorbis ogg" SDL2_mixer
}

recipe_nlohmann-json3() { cmake_build "$@" -DJSON_BuildTests=OFF -DJSON_Install=ON; }

# Debian source package names, each after what it links against.
PACKAGES=(libogg libvorbis freetype harfbuzz fribidi box2d libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer
  nlohmann-json3)

# The versions apt would fetch, from the names of their .dsc files (asked in
# an empty folder: apt lists only the files a folder lacks).
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
declare -A dsc
while read -r name; do
  dsc[${name%%_*}]=$name
done < <(cd "$empty" && apt-get source --print-uris -qq "${PACKAGES[@]}" | awk '$2 ~ /\.dsc$/ {print $2}')

# Each build is named by its source version, its recipe, the compiler and
# everything built before it.
prefixes=()
deps_key=$emcc_version
for pkg in "${PACKAGES[@]}"; do
  [[ -n ${dsc[$pkg]:-} ]] || { echo "web_deps: no source package $pkg" >&2; exit 1; }
  version=${dsc[$pkg]#*_}
  version=${version%.dsc}
  recipe_hash=$(printf '%s\n%s\n%s\n' "$(declare -f "recipe_$pkg" cmake_build write_pc)" "$CFLAGS" "$deps_key" |
    sha256sum | cut -c1-8)
  prefixes+=("$cache/$pkg-$version-$recipe_hash")
  deps_key="$deps_key $pkg-$version-$recipe_hash"
done
if [[ -f $sysroot/.builds && "$(cat "$sysroot/.builds")" == "${prefixes[*]}" ]]; then
  echo "web_deps: libraries up to date in $sysroot"
  exit 0
fi

declare -A prefix_of
for i in "${!PACKAGES[@]}"; do prefix_of[${PACKAGES[$i]}]=${prefixes[$i]}; done

# The sources of every library still to build, in one call.
todo=()
for pkg in "${PACKAGES[@]}"; do
  [[ -f ${prefix_of[$pkg]}/.done ]] || todo+=("$pkg")
done
mkdir -p "$cache/src"
if ((${#todo[@]})); then
  echo "web_deps: fetching the sources of ${todo[*]}"
  (cd "$cache/src" && apt-get source -qq --download-only -o APT::Sandbox::User=root "${todo[@]}" >/dev/null)
fi
rm -rf "$sysroot"
mkdir -p "$sysroot"

# Builds one library unless built before, then adds it to the sysroot.
build_one() { # PACKAGE
  local pkg=$1 prefix=${prefix_of[$1]} version work start
  version=${dsc[$pkg]#*_}
  version=${version%.dsc}
  if [[ ! -f $prefix/.done ]]; then
    echo "web_deps: building $pkg $version"
    start=$SECONDS
    work=$cache/work/$pkg-$version
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    # apt checked the files against the signed archive index; dpkg-source
    # would only add a warning that it has no key for the uploader.
    dpkg-source -x "$cache/src/${dsc[$pkg]}" "$work/src" >"$work/unpack.log" 2>&1 ||
      { cat "$work/unpack.log" >&2; return 1; }
    if ! "recipe_$pkg" "$work/src" "$work/build" "$prefix" "$version"; then
      echo "web_deps: $pkg failed, see $work/build.log" >&2
      tail -20 "$work/build.log" >&2
      return 1
    fi
    touch "$prefix/.done"
    rm -rf "$work"
    echo "web_deps: $pkg $version built in $((SECONDS - start)) s"
  fi
  # Hard links: the sysroot costs no space and nothing is copied. The
  # pkg-config files become copies that name the sysroot, so that every path
  # they give lies in the one folder the web build searches. One library at a
  # time: two copies would race to make the same folders.
  (
    flock 9
    cp -al "$prefix/." "$sysroot/"
    rm -f "$sysroot/.done"
    for pc in "$prefix"/lib/pkgconfig/*.pc "$prefix"/share/pkgconfig/*.pc; do
      [[ -f $pc ]] || continue
      out=$sysroot/${pc#"$prefix"/}
      rm -f "$out"
      while IFS= read -r line || [[ -n $line ]]; do printf '%s\n' "${line//"$prefix"/"$sysroot"}"; done <"$pc" >"$out"
    done
  ) 9>"$cache/.sysroot.lock"
}
chain() { # PACKAGE... built one after another; runs as a job of its own, which stops at the first failure
  local pkg
  for pkg in "$@"; do build_one "$pkg"; done
}
# Chains that share no library run side by side, so that one library's
# single-threaded steps (configure checks, HarfBuzz's one large file) overlap
# another's build. Each starts only once what it links against is in the sysroot.
together() { # "CHAIN" "CHAIN"...: each a space-separated list of packages
  local pids=() c failed=0
  for c in "$@"; do
    # shellcheck disable=SC2086 # a chain is a list of words
    chain $c &
    pids+=($!)
  done
  for c in "${pids[@]}"; do wait "$c" || failed=1; done
  return $failed
}
together "libsdl2 libsdl2-image" "libogg libvorbis freetype harfbuzz fribidi box2d nlohmann-json3"
together "libsdl2-ttf" "libsdl2-mixer"
echo "${prefixes[*]}" >"$sysroot/.builds"
echo "web_deps: libraries ready in $sysroot"
