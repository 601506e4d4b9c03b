#!/usr/bin/env bash
# Builds minizip (the zip reader and writer behind .xlsx and .ods tables) for Windows from
# Debian's minizip source, once, into the cache beside Qt: a static library over the static
# zlib of libz-mingw-w64-dev, so that the package ships no further DLL. Prints the installed
# prefix on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

minizip_deb_version=$(dpkg-query -W -f='${Version}' libminizip-dev)
zlib_deb_version=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
compiler_version=$(x86_64-w64-mingw32-gcc-posix -dumpfullversion)
key=$( (printf '%s\n' "$minizip_deb_version" "$zlib_deb_version" "$compiler_version"
        cat "$0") | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kvex-qr-rozazivazudur/minizip-${minizip_deb_version%%-*}-mingw64-$key
prefix=$cache/prefix

if [ -f "$cache/installed" ]; then
  printf '%s\n' "$prefix"
  exit 0
fi

exec 3>&1 1>&2
work=$cache/work
rm -rf "$work" "$prefix"
mkdir -p "$work"

source "$here/apt-source.sh"
kvex_apt_source minizip "$minizip_deb_version" "$work"
src=$(find "$work" -maxdepth 1 -type d -name 'minizip-*' | head -n1)

echo "== Building minizip for Windows ($cache)"
started=$SECONDS
(
  cd "$src"
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include/minizip" "$work/obj"
  for unit in ioapi unzip zip; do
    x86_64-w64-mingw32-gcc-posix -O2 -c "$unit.c" -o "$work/obj/$unit.o" </dev/null
  done
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libminizip.a" "$work"/obj/*.o
  cp ioapi.h unzip.h zip.h crypt.h "$prefix/include/minizip/"
  cp /usr/x86_64-w64-mingw32/lib/libz.a "$prefix/lib/libkvexz.a"
  cp /usr/x86_64-w64-mingw32/include/zlib.h /usr/x86_64-w64-mingw32/include/zconf.h \
    "$prefix/include/minizip/"
) >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log"
  exit 1
}
# zlib is named apart so that the linker cannot take zlib1.dll's import library instead.
cat >"$prefix/lib/pkgconfig/minizip.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/minizip

Name: minizip
Description: Minizip zip file manipulation library (static, for Windows)
Version: ${minizip_deb_version%%-*}
Libs: -L\${libdir} -lminizip -lkvexz
Cflags: -I\${prefix}/include -I\${includedir}
PC
echo "minizip built in $((SECONDS - started)) s"
rm -rf "$work"
touch "$cache/installed"
printf '%s\n' "$prefix" >&3
