#!/usr/bin/env bash
# Fuzzes the save reader: builds the libFuzzer target with clang (address and undefined-behaviour
# sanitizers) into BUILD_DIR and runs it for SECONDS. Exits non-zero on a crash, a leak, a hang
# (an input that takes longer than 10 s) or a failed build.
#   tests/fuzz/run_fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
mkdir -p "$1"
build="$(cd "$1" && pwd)"
seconds="$2"
cxx="${RC_FUZZ_CXX:-clang++}"
if ! command -v "$cxx" > /dev/null; then
  echo "run_fuzz: $cxx not found (install clang and libclang-rt-14-dev)" >&2
  exit 1
fi

binary="$build/save_reader_fuzz"
echo "run_fuzz: building $binary"
"$cxx" -std=c++20 -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root/src" -I "$root/tests" \
  "$here/SaveReaderFuzz.cpp" "$root"/src/platform/storage/nrbf/*.cpp "$root/src/platform/storage/Files.cpp" \
  -o "$binary"

corpus="$build/save_reader_corpus"
rm -rf "$build/save_reader_seeds"
RC_FUZZ_WRITE_SEEDS="$build/save_reader_seeds" "$binary"
mkdir -p "$corpus" "$build/save_reader_artifacts"

echo "run_fuzz: fuzzing the save reader for $seconds s"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The outer limit only catches a fuzzer that stops answering; libFuzzer's own -timeout reports hangs.
log="$build/save_reader_fuzz.log"
set +e
timeout --signal=KILL "$((seconds + 120))" "$binary" "$corpus" "$build/save_reader_seeds" \
  -dict="$here/save.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$build/save_reader_artifacts/" -print_final_stats=1 > "$log" 2>&1
status=$?
set -e
if [ "$status" -ne 0 ]; then
  tail -n 80 "$log"
  echo "run_fuzz: FAILED (exit $status); the input is in $build/save_reader_artifacts/, the log in $log" >&2
  exit 1
fi
grep -E '^(Done|stat::)' "$log" || true
echo "run_fuzz: no crash, leak or hang in $seconds s"
