#!/usr/bin/env bash
# Fails when a tracked C or C++ source is not formatted with clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.c' '*.cpp' '*.h' '*.hpp' 2>/dev/null || true)
[ -z "$files" ] && exit 0
# shellcheck disable=SC2086
if ! clang-format --dry-run -Werror $files; then
  echo "Formatting differs; run: clang-format -i \$(git ls-files '*.c' '*.cpp' '*.h' '*.hpp')" >&2
  exit 1
fi
