#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang, address and undefined sanitizers) in build-fuzz/
# and runs each for the given number of seconds (default 60), starting from the seed corpus in
# tests/fuzz/corpus/<target>. Fails on any crash, leak or sanitizer report.
#   scripts/fuzz.sh [seconds] [extra libFuzzer flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

for target in payload parser table symbol picture; do
  binary=build-fuzz/tests/fuzz/${target}_fuzz
  [ -x "$binary" ] || continue
  work=$(mktemp -d)
  echo "== Fuzzing ${target} for ${seconds} s"
  log=$(mktemp)
  # New inputs go to the scratch folder; the committed seeds stay as they are.
  status=0
  "$binary" "$work" "tests/fuzz/corpus/${target}" -max_total_time="$seconds" \
    -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" >"$log" 2>&1 ||
    status=$?
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
  rm -rf "$work"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "Fuzz target ${target} failed (exit ${status})" >&2
    rm -f "$log"
    exit "$status"
  fi
  rm -f "$log"
done
