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

# One target per core at a time: each still runs for the given seconds.
fuzz_one() { # fuzz_one TARGET [libFuzzer flags...]: runs it, prints its stats, fails on a finding
  local target=$1 binary=build-fuzz/tests/fuzz/${1}_fuzz work log status=0 extra=()
  shift
  # Spreadsheets are zips of several KB: cut to 4 KB, every seed would lose its directory.
  [ "$target" = spreadsheet ] && extra=(-max_len=16384)
  work=$(mktemp -d)
  log=$(mktemp)
  # New inputs go to the scratch folder; the committed seeds stay as they are.
  "$binary" "$work" "tests/fuzz/corpus/${target}" -max_total_time="$seconds" \
    -max_len=4096 "${extra[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" >"$log" 2>&1 ||
    status=$?
  rm -rf "$work"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "Fuzz target ${target} failed (exit ${status})" >&2
  else
    echo "== Fuzzed ${target} for ${seconds} s: $(grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" | tr '\n' ' ')"
  fi
  rm -f "$log"
  return "$status"
}

failed=0
running=0
for target in payload parser table symbol picture spreadsheet; do
  [ -x "build-fuzz/tests/fuzz/${target}_fuzz" ] || continue
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$target" "$@" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
