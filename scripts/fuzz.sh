#!/usr/bin/env bash
# Runs one fuzz target of the fuzz build for a number of seconds, starting
# from its checked-in corpus:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# TARGET is a directory name under fuzz/corpus (board_config, library_replies,
# ...). Inputs that find new coverage go to build/fuzz/corpus/TARGET, not into
# the source tree; a crash is written to build/fuzz/crashes/TARGET/ and the
# script fails. Build first with scripts/build.sh fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# < 2)); then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
program=build/fuzz/fuzz/fuzz_$target
if [ ! -x "$program" ]; then
  echo "no fuzz target $target (run scripts/build.sh fuzz; targets: $(cd fuzz/corpus && echo */ | tr -d /))" >&2
  exit 2
fi

work=build/fuzz/corpus/$target
crashes=build/fuzz/crashes/$target
mkdir -p "$work" "$crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
log=build/fuzz/logs/$target.log
mkdir -p build/fuzz/logs
echo "fuzz $target for ${seconds}s (log: $log)"
# -timeout: an input running longer than this many seconds counts as a hang.
set +e
"$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$@" "$work" "fuzz/corpus/$target" >"$log" 2>&1
status=$?
set -e
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|peak_rss_mb|new_units_added)' "$log" || true
if [ "$status" != 0 ]; then
  tail -n 40 "$log" >&2
  echo "fuzz $target FAILED (exit $status); the input is in $crashes" >&2
fi
exit "$status"
