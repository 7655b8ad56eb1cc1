#!/usr/bin/env bash
# Configures and builds one flavour of the toolkit.
#   scripts/build.sh [normal|asan|tsan]   (default: normal)
# The build tree is build/<flavour>.
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-normal}
# The sanitizer builds run the tests only; benchmarks are built in the normal one.
case "$flavour" in
  normal) sanitize="" bench=ON ;;
  asan) sanitize="address" bench=OFF ;;
  tsan) sanitize="thread" bench=OFF ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac

cmake -S . -B "build/$flavour" -G Ninja -DHVX_SANITIZE="$sanitize" -DHVX_BUILD_BENCH="$bench" >/dev/null
cmake --build "build/$flavour" -j "$(nproc)"
