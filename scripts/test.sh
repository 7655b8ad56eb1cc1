#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in the normal
# build and in the two sanitizer builds (AddressSanitizer + UndefinedBehavior-
# Sanitizer, ThreadSanitizer), then the SocketCAN cases on a kernel vcan
# interface (in a small virtual machine when the host has none), then runs
# every fuzz target briefly from its corpus (FUZZ_SECONDS each, default 20).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"

status=0
for flavour in normal asan tsan; do
  echo "=== $flavour build"
  bash scripts/build.sh "$flavour"
  echo "=== $flavour tests"
  if ! ctest --test-dir "build/$flavour" --output-on-failure -j 2 --timeout 900; then
    status=1
  fi
  if [ "$flavour" = normal ]; then
    echo "=== SocketCAN cases on a kernel interface"
    if ! bash scripts/socketcan-tests.sh build/normal; then
      status=1
    fi
  fi
done
echo "=== fuzz build"
bash scripts/build.sh fuzz
echo "=== fuzz targets"
for dir in fuzz/corpus/*/; do
  target=$(basename "$dir")
  if ! bash scripts/fuzz.sh "$target" "${FUZZ_SECONDS:-20}"; then
    status=1
  fi
done
exit $status
