#!/usr/bin/env bash
# Builds the state-load fuzzer with clang in a build folder of its own and
# runs it for a bounded time (default 60 s) on the seed corpus.
#   tests/fuzz/run-fuzz.sh [seconds]
# Any crash, hang (10 s per input), leak or sanitizer report fails the run;
# the input that caused it is kept in the build folder. New inputs the fuzzer
# finds stay there too: the corpus in the repository is only read.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
dir="${DREVANI_FUZZ_BUILD_DIR:-$root/build/fuzz}"
jobs="$(nproc)"

mkdir -p "$dir"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DDREVANI_SANITIZE=address,undefined -DDREVANI_BUILD_FUZZ=ON \
  -DDREVANI_BUILD_UI=OFF -DDREVANI_BUILD_BENCH=OFF > "$dir.configure.log" 2>&1 \
  || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$jobs" --target state-load-fuzz

found="$dir/fuzz-found"
mkdir -p "$found"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$dir/tests/fuzz/state-load-fuzz" \
  -max_total_time="$seconds" -timeout=10 -max_len=4096 -rss_limit_mb=4096 \
  -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$dir/" \
  "$found" "$root/tests/fuzz/corpus"
