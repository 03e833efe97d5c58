#!/usr/bin/env bash
# The save benchmark beside .NET's BinaryFormatter (Mono) on the same content: the layout that
# bench_save writes (400 pieces, 200 scenery objects, 60 units), written and read by each.
#   bench/bench_save.sh [BUILD_DIR]     (default: build; builds bench_save there if needed)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bench_save > /dev/null
bench="$build/bench/bench_save"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bench" --write-content "$work/sceneSV.dat"
echo "content: $(stat -c %s "$work/sceneSV.dat") bytes"
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2> /dev/null > "$work/cpp.csv"
grep -E '_median' "$work/cpp.csv" | awk -F, '{ gsub(/"/, "", $1); printf "C++ %-28s %10.1f us\n", $1, $3 }'
cpp_us=$(awk -F, '/BM_WriteReadScene_median/ { print $3 }' "$work/cpp.csv")

if ! command -v mono > /dev/null || ! command -v mcs > /dev/null; then
  echo "mono or mcs not found: install mono-runtime and mono-mcs for the BinaryFormatter figures" >&2
  exit 1
fi
mcs -nologo -target:library -out:"$work/RailCore.dll" "$root/tests/interop/SaveRecords.cs"
mcs -nologo -r:"$work/RailCore.dll" -out:"$work/saveinterop.exe" "$root/tests/interop/SaveInterop.cs"
dotnet=$(mono "$work/saveinterop.exe" bench "$work/sceneSV.dat" 101)
echo "$dotnet"
dotnet_us=$(echo "$dotnet" | sed -E 's/.*write\+read ([0-9.]+) us.*/\1/')
awk -v a="$dotnet_us" -v b="$cpp_us" 'BEGIN { printf "write+read: C++ %.1f us, BinaryFormatter %.1f us: %.0fx faster\n", b, a, a / b }'
