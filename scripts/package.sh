#!/usr/bin/env bash
# Builds the Debian package from the release preset (in build-package/, warnings as errors) and
# checks it with the real tools: desktop-file-validate, appstreamcli, lintian (no errors), and
# the unpacked program must start offscreen and answer --version.
#   scripts/package.sh            prints the package's path last
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release -B build-package -DKVEX_WERROR=ON >/dev/null
cmake --build build-package -j "$(nproc)"
rm -f build-package/*.deb
# The release package preset, on the release build made above.
cpack --preset release --config "$PWD/build-package/CPackConfig.cmake" -B "$PWD/build-package" >/dev/null
deb=$(ls build-package/kvex-qr-rozazivazudur_*_amd64.deb)

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

echo "-- desktop-file-validate"
desktop-file-validate "$unpacked"/usr/share/applications/kvex-qr-rozazivazudur.desktop
echo "-- appstreamcli validate --no-net"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
echo "-- lintian (warnings accepted in the README, errors fail)"
log=$(mktemp)
status=0
lintian --fail-on error "$deb" >"$log" 2>&1 || status=$?
grep -v '^running with root privileges' "$log" || true
rm -f "$log"
[ "$status" -eq 0 ] || { echo "lintian found errors in $deb" >&2; exit "$status"; }

echo "-- the unpacked program answers --version"
expected="kvex-qr-rozazivazudur $(dpkg-deb -f "$deb" Version)"
answer=$(QT_QPA_PLATFORM=offscreen "$unpacked"/usr/bin/kvex-qr-rozazivazudur --version)
if [ "$answer" != "$expected" ]; then
  echo "--version answered '$answer', expected '$expected'" >&2
  exit 1
fi
echo "$answer"

echo "-- the unpacked program makes a sheet without a display"
work=$(mktemp -d)
printf '\xef\xbb\xbfBezeichnung;Modell Typen;Motor Typen;Pilotenname\r\nASW 28;Segler;Ohne;Erika\r\n' \
  >"$work/modelle.csv"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$unpacked"/usr/bin/kvex-qr-rozazivazudur --bogen "$work/modelle.csv" -o "$work/bogen.pdf"
pdftoppm -r 300 -png -singlefile "$work/bogen.pdf" "$work/seite"
# zbarimg (through ImageMagick) complains about a missing system bus on stderr.
decoded=$(zbarimg --quiet --raw "$work/seite.png" 2>/dev/null || true)
rm -rf "$work"
if [ "$decoded" != "Modell#M1;E0;G2;F0;K;SErika;BASW 28;N0;" ]; then
  echo "the sheet of the unpacked program decodes to '$decoded'" >&2
  exit 1
fi
echo "$decoded"
echo "-- $(du -k "$deb" | cut -f1) KiB, Depends: $(dpkg-deb -f "$deb" Depends)"
echo "$deb"
