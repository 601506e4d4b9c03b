#!/usr/bin/env bash
# Builds the part of Qt that the Windows tool needs from Debian's qt6-base source, once, into
# a cache outside the repository, keyed by the Qt version, the configure flags and the
# compiler. Prints the installed prefix on its last line; the build log goes to stderr.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$(cd "$here/../../cmake/toolchains" && pwd)/mingw-w64.cmake

# The host's moc/rcc/uic come from Debian's qt6-base-dev, so the target Qt is the same version.
qt_deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${qt_deb_version%%+*}

qt_flags=(
  -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_pkg_config=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF
  -DFEATURE_zstd=OFF -DFEATURE_vulkan=OFF -DFEATURE_freetype=OFF
  # Turning opengl off alone leaves dynamic OpenGL on, which the platform plugin cannot build.
  -DINPUT_opengl=no
  # Printing uses the DirectWrite font engine, which only direct2d builds; 1.1 is not needed.
  -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF
  # Debian's source lacks the wintab headers.
  -DFEATURE_tabletevent=OFF
  # Codes are read back from PNG, JPEG, BMP and GIF files; the cross-built GUI checks may use Qt Test.
  -DFEATURE_png=ON -DFEATURE_jpeg=ON -DFEATURE_gif=ON -DFEATURE_testlib=ON
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_system_libb2=OFF -DFEATURE_system_freetype=OFF
)
compiler_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
key=$(printf '%s\n' "$qt_deb_version" "$compiler_version" "${qt_flags[@]}" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kvex-qr-rozazivazudur/qt-$qt_version-mingw64-$key
prefix=$cache/prefix

if [ -f "$cache/installed" ]; then
  printf '%s\n' "$prefix"
  exit 0
fi

exec 3>&1 1>&2
mkdir -p "$cache"
# One build at a time; a second caller waits for it and then reuses its result.
exec 9>"$cache/lock"
flock 9
if [ -f "$cache/installed" ]; then
  printf '%s\n' "$prefix" >&3
  exit 0
fi
work=$cache/work
# A build that was stopped (a timeout, a closed session) goes on where it stopped, when the
# toolchain file it was configured with is still there.
configured_toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$work/build/CMakeCache.txt" 2>/dev/null || true)
if [ ! -f "$work/configured" ] || [ ! -f "$configured_toolchain" ]; then
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  cd "$work"
  source "$here/apt-source.sh"
  kvex_apt_source qt6-base "$qt_deb_version" "$work"
  src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)

  echo "== Configuring Qt $qt_version for Windows ($cache)"
  # A copy of the toolchain file, so that the build does not depend on this checkout.
  cp "$toolchain" "$work/mingw-w64.cmake"
  cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${qt_flags[@]}" </dev/null >"$work/configure.log"
  touch "$work/configured"
fi
echo "== Building Qt (takes about a quarter of an hour on two cores)"
started=$SECONDS
nice -n "${KVEX_WINDOWS_NICE:-10}" cmake --build "$work/build" -j "${KVEX_QT_JOBS:-2}" </dev/null >>"$work/build.log" || {
  tail -n 60 "$work/build.log"
  exit 1
}
cmake --install "$work/build" >/dev/null
echo "Qt built in $((SECONDS - started)) s"
# The prefix is all that is reused; the source and build trees are about a gigabyte.
rm -rf "$work"
touch "$cache/installed"
printf '%s\n' "$prefix" >&3
