#!/usr/bin/env bash
# Runs sync_jitter_bench on vcan0, with and without the right to real-time
# priority. Inside the test machine:
#
#   scripts/vm-run.sh build/bench "$PWD/bench/board/sync_jitter_vm.sh"
#
# (or as root on a host with vcan: bench/board/sync_jitter_vm.sh build/bench).
set -euo pipefail
build=$(cd "$1" && pwd)
ip link add dev vcan0 type vcan 2>/dev/null || true
ip link set up vcan0
{
  echo "--- root (CAP_SYS_NICE: real-time priority allowed)"
  "$build/bin/sync_jitter_bench" vcan0 10 500 2
  echo "--- without CAP_SYS_NICE and RLIMIT_RTPRIO 0 (normal priority)"
  prlimit --rtprio=0 setpriv --inh-caps=-sys_nice --bounding-set=-sys_nice \
    "$build/bin/sync_jitter_bench" vcan0 10 500 2
} 2>&1 | tee "$build/sync_jitter.txt"
