#!/usr/bin/env bash
# Builds the web version's libraries for WebAssembly from Debian's source packages, once: SDL2,
# SDL2_mixer, Bullet, SQLite, Dear ImGui and GoogleTest (from libgtest-dev's sources), with
# Debian's header-only GLM, nlohmann-json and stb linked in. Each library is rebuilt only when
# its stamp (source version and build flags) is missing or differs.
#   tools/web/deps.sh PREFIX WORKDIR
set -euo pipefail
prefix="$1"
work="$2"
jobs="${WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
mkdir -p "$prefix/include" "$prefix/lib" "$work"
prefix="$(cd "$prefix" && pwd)"
work="$(cd "$work" && pwd)"

# The version of a Debian source package as the archive has it (apt-get source fetches it).
srcdir() { # PACKAGE -> the unpacked folder
  local pkg="$1" dir
  mkdir -p "$work/src"
  dir=$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -n1)
  if [ -z "$dir" ]; then
    (cd "$work/src" && apt-get source -qq "$pkg" >/dev/null 2>"$work/src/$pkg.log") || {
      echo "web: apt-get source $pkg failed (is there a deb-src line for bookworm? tools/setup.sh adds one):" >&2
      cat "$work/src/$pkg.log" >&2
      exit 1
    }
    dir=$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -n1)
  fi
  echo "$dir"
}

stamp_ok() { [ -f "$prefix/.stamp-$1" ] && [ "$(cat "$prefix/.stamp-$1")" = "$2" ]; }
stamp() { echo "$2" >"$prefix/.stamp-$1"; }

cmake_lib() { # NAME SOURCE [cmake options...]
  local name="$1" src="$2"
  shift 2
  rm -rf "$work/build/$name"
  emcmake cmake -S "$src" -B "$work/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" \
    >"$work/$name.configure.log" 2>&1 || { tail -40 "$work/$name.configure.log" >&2; exit 1; }
  cmake --build "$work/build/$name" -j "$jobs" >"$work/$name.build.log" 2>&1 || { tail -40 "$work/$name.build.log" >&2; exit 1; }
  cmake --install "$work/build/$name" >>"$work/$name.build.log" 2>&1
}

t0=$SECONDS
# Header-only libraries: Debian's own headers, linked into the prefix (never /usr/include
# itself, which holds the host's C library headers).
for h in glm nlohmann stb; do
  [ -e "$prefix/include/$h" ] || ln -s "/usr/include/$h" "$prefix/include/$h"
done

build_sdl2() {
  local key
  sdl=$(srcdir libsdl2 "libsdl2-[0-9]*")
  key="$(basename "$sdl") static nothreads"
  if ! stamp_ok sdl2 "$key"; then
    echo "web: building SDL2 ($(basename "$sdl"))"
    cmake_lib sdl2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
    stamp sdl2 "$key"
  fi
}

build_mixer() {
  local key
  mixer=$(srcdir libsdl2-mixer "libsdl2-mixer-[0-9]*")
  key="$(basename "$mixer") wav+stb-vorbis"
  if ! stamp_ok sdl2_mixer "$key"; then
    echo "web: building SDL2_mixer ($(basename "$mixer"))"
    cmake_lib sdl2_mixer "$mixer" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
      -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
      -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
    stamp sdl2_mixer "$key"
  fi
}

build_bullet() {
  local key
  bullet=$(srcdir bullet "bullet-[0-9]*")
  key="$(basename "$bullet") float static"
  if ! stamp_ok bullet "$key"; then
    echo "web: building Bullet ($(basename "$bullet"))"
    # As Debian builds it (single precision), without the demos, extras and Bullet 3.
    cmake_lib bullet "$bullet" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF \
      -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
      -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON \
      -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF
    stamp bullet "$key"
  fi
}

build_sqlite() {
  local key
  sqlite=$(srcdir sqlite3 "sqlite3-[0-9]*")
  key="$(basename "$sqlite") threadsafe0"
  if ! stamp_ok sqlite "$key"; then
    echo "web: building SQLite ($(basename "$sqlite"))"
    # The source package has no amalgamation: the host's tools make one.
    mkdir -p "$work/build/sqlite"
    (cd "$work/build/sqlite" && "$sqlite/configure" >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) || {
      tail -30 "$work/build/sqlite/make.log" "$work/build/sqlite/configure.log" >&2; exit 1; }
    emcc -O2 -c "$work/build/sqlite/sqlite3.c" -o "$work/build/sqlite/sqlite3.o" \
      -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
    emar rcs "$prefix/lib/libsqlite3.a" "$work/build/sqlite/sqlite3.o"
    cp "$work/build/sqlite/sqlite3.h" "$sqlite/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
      cp "$work/build/sqlite/sqlite3.h" "$prefix/include/"
    stamp sqlite "$key"
  fi
}

build_imgui() {
  local key
  imgui=$(srcdir imgui "imgui-[0-9]*")
  key="$(basename "$imgui") sdl2 gles3"
  if ! stamp_ok imgui "$key"; then
    echo "web: building Dear ImGui ($(basename "$imgui"))"
    out="$work/build/imgui"
    rm -rf "$out"
    mkdir -p "$out" "$prefix/include/imgui"
    objs=()
    for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp \
      backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp; do
      o="$out/$(basename "$f" .cpp).o"
      em++ -O2 -c "$imgui/$f" -o "$o" -I"$imgui" -isystem "$prefix/include/SDL2" -DIMGUI_IMPL_OPENGL_ES3 &
      objs+=("$o")
    done
    wait
    emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
    cp "$imgui"/*.h "$imgui"/backends/imgui_impl_sdl.h "$imgui"/backends/imgui_impl_opengl3.h "$prefix/include/imgui/"
    stamp imgui "$key"
  fi
}

build_stb() {
  local key
  key="stb $(dpkg-query -W -f='${Version}' libstb-dev 2>/dev/null || echo unknown) image write truetype"
  if ! stamp_ok stb "$key"; then
    echo "web: building stb (Debian's headers)"
    # Debian's libstb.so holds the implementations; here they are compiled from its headers.
    mkdir -p "$work/build/stb"
    printf '#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_image.h>\n#include <stb_image_write.h>\n#include <stb_truetype.h>\n' \
      >"$work/build/stb/stb.c"
    emcc -O2 -c "$work/build/stb/stb.c" -o "$work/build/stb/stb.o" -isystem /usr/include/stb
    emar rcs "$prefix/lib/libstb.a" "$work/build/stb/stb.o"
    stamp stb "$key"
  fi
}

build_gtest() {
  local key
  key="googletest $(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown) nopthreads"
  if ! stamp_ok gtest "$key"; then
    echo "web: building GoogleTest (Debian's /usr/src/googletest)"
    cmake_lib gtest /usr/src/googletest -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
    stamp gtest "$key"
  fi
}

# The sources first, one download at a time.
for pkg in "libsdl2 libsdl2-[0-9]*" "libsdl2-mixer libsdl2-mixer-[0-9]*" "bullet bullet-[0-9]*" \
  "sqlite3 sqlite3-[0-9]*" "imgui imgui-[0-9]*"; do
  read -r name pattern <<<"$pkg"
  srcdir "$name" "$pattern" >/dev/null
done

# SDL2's configure step is long and serial: the other libraries build beside it.
( build_sdl2 && build_mixer && build_imgui ) &
sdl_chain=$!
( build_bullet && build_sqlite && build_stb && build_gtest ) &
other_chain=$!
status=0
wait "$sdl_chain" || status=1
wait "$other_chain" || status=1
[ "$status" = 0 ] || { echo "web: a library failed to build (logs in $work)" >&2; exit 1; }
echo "web: libraries ready in $prefix ($((SECONDS - t0)) s)"
