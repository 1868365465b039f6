#!/usr/bin/env bash
# Installs what the project needs, checks the format, then builds and runs
# every test: the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (editor tests inside a headless X server), a
# bounded fuzzing run of the state reader, then the tests that cross threads
# again under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash tools/setup-debian.sh
jobs="$(nproc)"

echo "== format"
bash tools/check-format.sh

configure() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; exit 1; }
}

mkdir -p build
echo "== suite under address,undefined sanitizers"
configure build/asan -DDREVANI_SANITIZE=address,undefined -DDREVANI_BUILD_BENCH=OFF
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_ctest() {
  if command -v xvfb-run > /dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest "$@"
  else
    ctest "$@"
  fi
}
(cd build/asan && run_ctest --output-on-failure -j "$jobs" )

echo "== state reader fuzzing (bounded)"
bash tests/fuzz/run-fuzz.sh "${DREVANI_FUZZ_SECONDS:-60}" > build/fuzz.log 2>&1 \
  || { tail -n 60 build/fuzz.log; echo "fuzzing found a fault (log: build/fuzz.log)"; exit 1; }
grep -E "^(stat::number_of_executed_units|Done )" build/fuzz.log || true

echo "== lock-free rings under thread sanitizer"
configure build/tsan -DDREVANI_SANITIZE=thread -DDREVANI_BUILD_BENCH=OFF -DDREVANI_BUILD_UI=OFF
cmake --build build/tsan -j "$jobs" --target tsan-targets
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1" ctest --output-on-failure -j "$jobs" -L tsan)
