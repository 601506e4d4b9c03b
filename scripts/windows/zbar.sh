#!/usr/bin/env bash
# Cross-builds zbar's library (the decoder the tool reads codes back with) for Windows from
# Debian's zbar source, once, into the cache beside Qt. Windows has no iconv, so a small one
# over Windows code pages (iconv/) stands in. Prints the installed prefix on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

zbar_deb_version=$(dpkg-query -W -f='${Version}' libzbar-dev)
zbar_flags=(
  --host=x86_64-w64-mingw32 --enable-shared --disable-static
  --disable-video --disable-doc --disable-nls --disable-pthread
  --without-x --without-xshm --without-xv --without-jpeg --without-imagemagick
  --without-graphicsmagick --without-gtk --without-gir --without-python --without-qt
  --without-qt5 --without-java --without-dbus --without-npapi --without-directshow
)
compiler_version=$(x86_64-w64-mingw32-gcc-posix -dumpfullversion)
key=$( (printf '%s\n' "$zbar_deb_version" "$compiler_version" "${zbar_flags[@]}"
        cat "$here/iconv/iconv.h" "$here/iconv/iconv.c") | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kvex-qr-rozazivazudur/zbar-${zbar_deb_version%%-*}-mingw64-$key
prefix=$cache/prefix

if [ -f "$cache/installed" ]; then
  printf '%s\n' "$prefix"
  exit 0
fi

exec 3>&1 1>&2
work=$cache/work
rm -rf "$work" "$prefix"
mkdir -p "$work"

cc=x86_64-w64-mingw32-gcc-posix
source "$here/apt-source.sh"
kvex_apt_source zbar "$zbar_deb_version" "$work"
src=$(find "$work" -maxdepth 1 -type d -name 'zbar-*' | head -n1)

echo "== Building zbar's library for Windows ($cache)"
started=$SECONDS
(
  cd "$src"
  autoreconf -fi </dev/null >"$work/autoreconf.log" 2>&1
  # The stand-in iconv is linked into the DLL as a libtool object: libtool will not put a
  # static archive into a DLL.
  ./configure CC="$cc" CPPFLAGS="-I$here/iconv" am_cv_func_iconv=yes am_cv_lib_iconv=no \
    --prefix="$prefix" "${zbar_flags[@]}" </dev/null >"$work/configure.log" 2>&1
  ./libtool --tag=CC --mode=compile "$cc" -O2 -Wall -c "$here/iconv/iconv.c" \
    -o zbar/kvex-iconv.lo >"$work/iconv.log" 2>&1
  nice -n "${KVEX_WINDOWS_NICE:-10}" make -j2 -C zbar LIBS=kvex-iconv.lo </dev/null >"$work/build.log" 2>&1
  make -C zbar LIBS=kvex-iconv.lo install >"$work/install.log" 2>&1
  make install-includeHEADERS install-zincludeHEADERS install-pkgconfigDATA >>"$work/install.log" 2>&1
  test -f "$prefix/bin/libzbar-0.dll"
) || {
  tail -n 40 "$work"/*.log
  exit 1
}
echo "zbar built in $((SECONDS - started)) s"
rm -rf "$work"
touch "$cache/installed"
printf '%s\n' "$prefix" >&3
