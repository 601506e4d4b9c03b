#!/usr/bin/env bash
# Cross-builds the tool for Windows x86_64 with MinGW-w64: installs the Debian packages it needs,
# builds Qt, zbar, minizip and GoogleTest for Windows once into ${XDG_CACHE_HOME:-~/.cache}/kvex-qr-rozazivazudur
# (the first run takes a quarter of an hour or more), then the tool, its tests and the package:
# build-windows/kvex-qr-rozazivazudur-<version>-win64.zip, and -win64-setup.exe when NSIS works.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh
kvex_install_deps "${KVEX_WINDOWS_PACKAGES[@]}"

started=$SECONDS
qt=$(scripts/windows/qt.sh | tail -n1)
zbar=$(scripts/windows/zbar.sh | tail -n1)
minizip=$(scripts/windows/minizip.sh | tail -n1)
googletest=$(scripts/windows/googletest.sh | tail -n1)
echo "== Windows libraries ready ($((SECONDS - started)) s): $qt"

started=$SECONDS
export KVEX_WINDOWS_PREFIXES="$qt;$zbar;$minizip;$googletest"
cmake --preset windows </dev/null >/dev/null
cmake --build --preset windows </dev/null
(cd build-windows && cpack -G ZIP </dev/null >/dev/null)
if command -v makensis >/dev/null; then
  (cd build-windows && cpack -G NSIS </dev/null >/dev/null)
fi
echo "== Windows build ($((SECONDS - started)) s):"
ls -l build-windows/kvex-qr-rozazivazudur-*-win64*
