#!/usr/bin/env bash
# The Windows build proven under wine (run by test.sh after the Linux tests): the encoder and
# payload unit tests, then the packaged tool's real window, which fills each tab, generates and
# writes what the screen shows to a PNG that the native zbar must decode to the exact payload.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/windows/build.sh

started=$SECONDS
export KVEX_WINEPREFIX=$PWD/build-windows/wine KVEX_WINE_TIMEOUT=300
unset WINEPATH
stop_wine() { WINEPREFIX=$KVEX_WINEPREFIX wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

echo "== Windows unit tests under wine"
# A test that fails at once without a word is wine failing to start it, now and then: such a
# test gets one more run; a test that fails for a reason fails both times.
ctest --preset windows -j 2 --repeat until-pass:2 </dev/null

echo "== Windows end to end: the packaged tool under wine on Xvfb"
# The package as a user unpacks it, plus the test program and what it loads beyond the package.
zip=$(ls build-windows/kvex-qr-rozazivazudur-*-win64.zip)
stage=build-windows/e2e
out=build-windows/e2e-out
rm -rf "$stage" "$out"
unzip -q "$zip" -d "$stage"
package=$stage/$(basename "$zip" .zip)
cmake --install build-windows --component e2e --prefix "$package" >/dev/null
KVEX_E2E_OUT="Z:$PWD/$out" KVEX_SCREENSHOT=${KVEX_SCREENSHOT:-} \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  scripts/windows/wine.sh "$package/tst_WindowsEndToEnd.exe" </dev/null

for picture in "$out"/server.png "$out"/model.png "$out"/site.png; do
  expected=${picture%.png}.payload
  # In binary mode zbarimg writes the symbol's bytes as they are, with no newline.
  if ! cmp -s <(zbarimg --quiet --raw -Sbinary "$picture" 2>/dev/null) "$expected"; then
    echo "FAIL: $picture does not decode to $(cat "$expected")" >&2
    exit 1
  fi
  echo "decoded: $picture"
done
echo "== Windows tests passed ($((SECONDS - started)) s)"
