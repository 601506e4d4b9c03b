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
echo "== The command line from the zip: the console twin under wine"
# Paths with umlauts, to be read from the wide command line; wine maps the Unix root to Z:.
cli_dir=$PWD/build-windows/cli
rm -rf "$cli_dir"
mkdir -p "$cli_dir"
cp tests/windows/modelle.csv "$cli_dir/Modelle für Bögen.csv"
printf 'kein Bild\n' >"$cli_dir/kein-bild.png"
expect_exit() { # expect_exit CODE PROGRAM ARGUMENTS...: runs, keeps stdout/stderr in $cli_dir
  local code=$1 rc=0
  shift
  scripts/windows/wine.sh "$@" >"$cli_dir/out" 2>"$cli_dir/err" || rc=$?
  if [ "$rc" -ne "$code" ]; then
    echo "FAIL: exit code $rc instead of $code: $*" >&2
    cat "$cli_dir/out" "$cli_dir/err" >&2
    exit 1
  fi
}
expect_text() { # expect_text FILE TEXT: the output file holds the text
  if ! grep -qF -- "$2" "$cli_dir/$1"; then
    echo "FAIL: $1 lacks „$2“:" >&2
    cat "$cli_dir/$1" >&2
    exit 1
  fi
}
cli_round_trip() { # cli_round_trip PROGRAM: a sheet from the table, read back to the same table
  local program=$1
  rm -f "$cli_dir"/Bögen.pdf "$cli_dir"/seite-*.png
  expect_exit 0 "$program" --bogen "Z:$cli_dir/Modelle für Bögen.csv" -o "Z:$cli_dir/Bögen.pdf"
  pdftoppm -r 200 -png "$cli_dir/Bögen.pdf" "$cli_dir/seite"
  local pages=()
  for page in "$cli_dir"/seite-*.png; do pages+=("Z:$page"); done
  expect_exit 3 "$program" --lesen "Z:$cli_dir/kein-bild.png" "${pages[@]}"
  # stdout is a text stream on Windows: its lines end in CR LF, as Windows' text files do (the
  # table reader takes both).
  cmp <(sed 's/\r$//' "$cli_dir/out") tests/windows/modelle.csv
  expect_text err "kein-bild.png"
}
twin=$package/kvex-qr-rozazivazudur.com
expect_exit 0 "$twin" --version
expect_text out "kvex-qr-rozazivazudur 2.0.0.0"
expect_exit 0 "$twin" --help
expect_text out "--bogen TABELLE"
expect_exit 2 "$twin" --gibt-es-nicht
expect_text err "„--gibt-es-nicht“"
expect_exit 1 "$twin" --bogen "Z:$cli_dir/fehlt.csv" -o "Z:$cli_dir/x.pdf"
expect_text err "fehlt.csv"
cli_round_trip "$twin"
# The blank workbook written and read back, and an .ods LibreOffice made: minizip is in the build.
expect_exit 0 "$twin" --leere-tabelle modell -o "Z:$cli_dir/Leere Bögen.xlsx"
expect_exit 0 "$twin" --pruefen "Z:$cli_dir/Leere Bögen.xlsx"
expect_text err "1 Zeile gelesen, 1 bereit, 0 abgelehnt."
expect_exit 0 "$twin" --pruefen "Z:$PWD/tests/app/data/wege/modelle.ods"
expect_text err "24 Zeilen gelesen, 24 bereit, 0 abgelehnt."
echo "sheet and read-back from the console twin: exit codes and table as on Linux"
echo "blank workbook and .ods tables from the console twin: written and read"

echo "== The installer under wine: silent install, the installed program, silent uninstall"
setup=$(ls build-windows/kvex-qr-rozazivazudur-*-win64-setup.exe)
file "$setup" | grep -q 'PE32+ executable' || { echo "FAIL: $setup is not 64-bit" >&2; exit 1; }
drive_c=$KVEX_WINEPREFIX/drive_c
installed="$drive_c/Program Files/KVEX QR-Rozazivazudur"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/KVEX QR-Rozazivazudur"
expect_exit 0 "$setup" /S
WINEPREFIX=$KVEX_WINEPREFIX timeout 300 wineserver -w
for file in kvex-qr-rozazivazudur.exe kvex-qr-rozazivazudur.com qt.conf translations/qtbase_de.qm; do
  [ -f "$installed/$file" ] || { echo "FAIL: not installed: $file" >&2; exit 1; }
done
link="$start_menu/KVEX QR-Rozazivazudur.lnk"
[ -f "$link" ] || { echo "FAIL: no Start menu entry: $link" >&2; exit 1; }
# The entry starts the GUI program in the installation folder (the link's target path).
grep -qaF 'C:\Program Files\KVEX QR-Rozazivazudur\kvex-qr-rozazivazudur.exe' "$link" || {
  echo "FAIL: the Start menu entry points elsewhere:" >&2
  strings -a "$link" >&2
  exit 1
}
expect_exit 0 "$installed/kvex-qr-rozazivazudur.com" --version
expect_text out "kvex-qr-rozazivazudur 2.0.0.0"
cli_round_trip "$installed/kvex-qr-rozazivazudur.com"
expect_exit 0 "$installed/Uninstall.exe" /S
WINEPREFIX=$KVEX_WINEPREFIX timeout 300 wineserver -w
if [ -e "$installed" ] || [ -e "$start_menu" ]; then
  echo "FAIL: left after uninstalling:" >&2
  find "$installed" "$start_menu" >&2 2>/dev/null || true
  exit 1
fi
echo "installed, ran and uninstalled without a trace"
echo "== Windows tests passed ($((SECONDS - started)) s)"
