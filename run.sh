#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the tool.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kvex_install_deps

# Warnings stay errors in the development and CI builds; here they must not keep a user from
# starting the tool when a newer compiler warns about something new.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DKVEX_WERROR=OFF >/dev/null
cmake --build build-release -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): start the tool under a virtual X server with: xvfb-run -a ./run.sh" >&2
  exit 1
fi
exec build-release/app/kvex-qr-rozazivazudur "$@"
