#!/usr/bin/env bash
# Configures and builds one flavour of the toolkit.
#   scripts/build.sh [normal|asan|tsan|fuzz] [target...]   (default: normal, everything)
# The build tree is build/<flavour>. The fuzz flavour builds only the fuzz
# targets and what they need, with clang (see fuzz/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-normal}
shift || true
# Named targets build only what they need (the utility starts sooner that way).
targets=()
if (($#)); then targets=(--target "$@"); fi
# The sanitizer builds run the tests only; benchmarks are built in the normal one.
case "$flavour" in
  normal) sanitize="" bench=ON ;;
  asan) sanitize="address" bench=OFF ;;
  tsan) sanitize="thread" bench=OFF ;;
  fuzz)
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DHVX_FUZZ=ON >/dev/null
    cmake --build build/fuzz -j "$(nproc)" --target hvx_fuzz
    exit 0
    ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac

cmake -S . -B "build/$flavour" -G Ninja -DHVX_SANITIZE="$sanitize" -DHVX_BUILD_BENCH="$bench" >/dev/null
cmake --build "build/$flavour" -j "$(nproc)" "${targets[@]}"
