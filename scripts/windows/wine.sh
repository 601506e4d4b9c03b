#!/usr/bin/env bash
# Runs a Windows program under wine64 in a private, quiet prefix (KVEX_WINEPREFIX, default
# build-windows/wine in the repository), made on first use; never waits on standard input.
# Usage: wine.sh [--dll-path DIR:DIR...] PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
if [ "${1:-}" = "--dll-path" ]; then
  # WINEPATH takes Windows paths; wine maps the Unix root to drive Z:.
  IFS=: read -r -a dirs <<<"$2"
  shift 2
  for dir in "${dirs[@]}"; do
    WINEPATH="${WINEPATH:+$WINEPATH;}Z:${dir//\//\\}"
  done
  export WINEPATH
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=${KVEX_WINEPREFIX:-$root/build-windows/wine}
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs: the tool needs neither .NET nor a browser engine.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  timeout 300 "$wine" wineboot --init </dev/null >/dev/null 2>&1
  timeout 120 wineserver -w || true
fi
# Qt does not find wine's Tahoma, which the dialog fonts are substituted by, and falls back to the
# first family it knows while GDI draws with another: line edits then show no text at all. Point
# the dialog fonts at a family both see.
if [ ! -f "$WINEPREFIX/.kvex-fonts" ]; then
  for font in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma"; do
    timeout 120 "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
      /v "$font" /t REG_SZ /d "DejaVu Sans" /f </dev/null >/dev/null 2>&1
  done
  timeout 120 wineserver -w || true
  touch "$WINEPREFIX/.kvex-fonts"
fi
exec timeout "${KVEX_WINE_TIMEOUT:-600}" "$wine" "$@" </dev/null
