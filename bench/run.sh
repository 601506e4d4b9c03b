#!/bin/sh
# Runs the encoder benchmark (15 interleaved repetitions) and prints the medians with the ratios
# ours / libqrencode. Usage: bench/run.sh [build dir, default build-perf] [extra benchmark flags]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build-perf"}
[ $# -gt 0 ] && shift
json=$(mktemp /tmp/encoder_bench.XXXXXX.json)
trap 'rm -f "$json"' EXIT
"$build/bench/encoder_bench" \
    --benchmark_repetitions=15 \
    --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.1 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out_format=json --benchmark_out="$json" "$@" >/dev/null
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {}
for run in runs:
    if run.get("aggregate_name") == "median":
        kind, name = run["run_name"].split("/", 1)
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[run["time_unit"]]
        median.setdefault(name, {})[kind] = run["real_time"] * scale
print(f"{'input':<20}{'facade (2 enc)':>14}{'one encoding':>14}{'libqrencode':>13}"
      f"{'one/lib':>9}{'facade/lib':>12}")
# Goals for one encoding by version: at most this share of libqrencode's time.
def goal(name):
    version = int(name.rsplit("_v", 1)[1])
    return 0.10 if version <= 2 else 0.08 if version <= 7 else 0.03
ok = True
# Single inputs smallest symbol first (names end in _v<version>), the bulk row last.
for name, m in sorted(median.items(), key=lambda item: (item[0].startswith("bulk"),
                                                        int(item[0].rsplit("_v", 1)[1]), item[0])):
    one, lib = m["one_encoding"], m["libqrencode"]
    r1 = one / lib
    if "facade_two_encodings" in m:
        facade = m["facade_two_encodings"]
        r2 = facade / lib
        ok = ok and r1 <= goal(name) and r2 <= 1.0
        print(f"{name:<20}{facade:>11.1f} us{one:>11.1f} us{lib:>10.1f} us{r1:>9.3f}{r2:>12.2f}")
    else:
        print(f"{name:<20}{'':>14}{one / 1e3:>11.2f} ms{lib / 1e3:>10.2f} ms{r1:>9.3f}")
print("goals (one/lib <= 0.10 at v2, 0.08 at v7, 0.03 beyond; facade/lib <= 1.00):",
      "met" if ok else "NOT met")
PY
