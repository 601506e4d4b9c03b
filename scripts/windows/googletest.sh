#!/usr/bin/env bash
# Builds GoogleTest for Windows from Debian's googletest sources (/usr/src/googletest), once,
# into the cache beside Qt. Prints the installed prefix on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$(cd "$here/../../cmake/toolchains" && pwd)/mingw-w64.cmake

version=$(dpkg-query -W -f='${Version}' googletest)
key=$(printf '%s\n' "$version" "$(x86_64-w64-mingw32-g++-posix -dumpfullversion)" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kvex-qr-rozazivazudur/googletest-${version%%-*}-mingw64-$key
prefix=$cache/prefix
if [ -f "$cache/installed" ]; then
  printf '%s\n' "$prefix"
  exit 0
fi

exec 3>&1 1>&2
echo "== Building GoogleTest for Windows ($cache)"
rm -rf "$cache"
mkdir -p "$cache"
cmake -S /usr/src/googletest -B "$cache/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON \
  </dev/null >"$cache/configure.log"
nice -n "${KVEX_WINDOWS_NICE:-10}" cmake --build "$cache/build" -j 2 </dev/null >"$cache/build.log"
cmake --install "$cache/build" >/dev/null
rm -rf "$cache/build"
touch "$cache/installed"
printf '%s\n' "$prefix" >&3
