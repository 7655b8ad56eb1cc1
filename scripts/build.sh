#!/usr/bin/env bash
# Configures and builds one flavour of the toolkit.
#   scripts/build.sh [normal|asan|tsan]   (default: normal)
# The build tree is build/<flavour>.
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-normal}
case "$flavour" in
  normal) sanitize="" ;;
  asan) sanitize="address" ;;
  tsan) sanitize="thread" ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac

cmake -S . -B "build/$flavour" -G Ninja -DHVX_SANITIZE="$sanitize" >/dev/null
cmake --build "build/$flavour" -j "$(nproc)"
