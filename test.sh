#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the unit tests again
# under address and undefined-behaviour sanitizers and valgrind, and fuzzes the facade and the
# payload builders for a minute each (KVEX_FUZZ_SECONDS). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kvex_install_deps
kvex_install_test_locales

jobs=$(nproc)

echo "== Build and test (build/)"
# The benchmarks are built (not run) so that they keep compiling.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVEX_BUILD_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
grep -h 'Random round trips:' build/Testing/Temporary/LastTest*.log || true

echo "== Unit tests under sanitizers (build-asan/)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKVEX_SANITIZE=ON \
  -DKVEX_BUILD_APP=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== Encoder and payload unit tests under valgrind memcheck"
# The seeded random round trip is left to the runs above: under valgrind it would take long.
for binary in build/tests/payload/payload_tests build/tests/QRCodeEncoder/QRCodeEncoder_tests; do
  valgrind --quiet --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect,possible --suppressions=tests/valgrind.supp \
    "$binary" --gtest_brief=1 --gtest_filter=-RandomRoundTrip.*
done

echo "== Fuzzing (address and undefined-behaviour sanitizers)"
scripts/fuzz.sh "${KVEX_FUZZ_SECONDS:-60}"
echo "== All checks passed"
