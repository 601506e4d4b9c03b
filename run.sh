#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the tool.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kvex_install_deps

# The release preset leaves warnings as warnings: a newer compiler that warns about something new
# must not keep a user from starting the tool.
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): start the tool under a virtual X server with: xvfb-run -a ./run.sh" >&2
  exit 1
fi
exec build-release/app/kvex-qr-rozazivazudur "$@"
