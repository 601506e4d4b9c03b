#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through the CMake presets (CMakePresets.json),
# one section each:
#   1. dev   (build/):       every test, warnings as errors, benchmarks built
#   2. asan  (build-asan/):  unit and offscreen GUI tests under address, undefined and leak checks
#   3. valgrind:             the encoder and payload unit tests under memcheck
#   4. package (build-package/): the Debian package, checked with desktop-file-validate,
#                            appstreamcli, lintian, and its unpacked program asked --version
#   5. fuzz  (build-fuzz/):  every libFuzzer target for a minute each, one per core at a time
#                            (KVEX_FUZZ_SECONDS)
#   6. windows (build-windows/): the Windows build's unit tests, real window, command line and
#                            installer under wine (the build itself, and the first time on a
#                            machine its libraries, runs in the background from the start)
# Exits non-zero on any failure. New steps go at the end, in a section of their own.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kvex_install_deps
kvex_install_test_locales

jobs=$(nproc)
section() { printf '\n== %s (at %d s)\n' "$*" "$SECONDS"; }

# The Windows build (Qt, zbar and GoogleTest for MinGW, built once per machine, Qt a quarter of an
# hour and more; then the tool and its tests) runs in the background from the start, at the same
# priority as the Linux sections: both share the two cores, and neither is left to finish alone
# on one of them. Section 6 waits for it and runs its tests under wine.
kvex_install_deps "${KVEX_WINDOWS_PACKAGES[@]}"
windows_build_log=$(mktemp)
KVEX_WINDOWS_NICE=0 setsid scripts/windows/build.sh >"$windows_build_log" 2>&1 </dev/null &
windows_build=$!
stop_windows_build() { kill -- "-$windows_build" 2>/dev/null || true; }
trap stop_windows_build EXIT

section "1. Build and test (preset dev, build/)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"
grep -hE '(Random|Parser) round trips:' build/Testing/Temporary/LastTest*.log || true

section "2. Unit and GUI tests under sanitizers (preset asan, build-asan/)"
# Leak checks on; the GUI tests read their exact suppressions from tests/lsan.supp.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --preset asan -j "$jobs"

section "3. Encoder and payload unit tests under valgrind memcheck"
# The seeded random round trip is left to the runs above: under valgrind it would take long.
for binary in build/tests/payload/payload_tests build/tests/QRCodeEncoder/QRCodeEncoder_tests; do
  valgrind --quiet --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect,possible --suppressions=tests/valgrind.supp \
    "$binary" --gtest_brief=1 --gtest_filter=-RandomRoundTrip.*
done

section "4. Debian package (preset release, build-package/)"
scripts/package.sh

section "5. Fuzzing (preset fuzz, build-fuzz/)"
scripts/fuzz.sh "${KVEX_FUZZ_SECONDS:-60}"

section "6. Windows build under wine (preset windows, build-windows/)"
if ! wait "$windows_build"; then
  tail -n 80 "$windows_build_log" >&2
  echo "The Windows build failed (log: $windows_build_log)" >&2
  exit 1
fi
grep -E '^(Qt|zbar|GoogleTest).* built in|^== Windows' "$windows_build_log" || true
scripts/windows/test.sh

section "All checks passed"
