#!/usr/bin/env bash
# The SocketCAN cases, run inside the test machine (scripts/vm-run.sh) or on
# a host that has vcan and root:
#
#   tests/vm/socketcan_cases.sh BUILD_DIR [CASE...]
#
# BUILD_DIR is a normal build (writable: results go to BUILD_DIR/vm/). Each
# case is a function named case_NAME; a new case is one more function and
# one more name in `cases`. Exit status 0 when every case passed.
set -uo pipefail
one=""
if [ "${1:-}" = --one ]; then one=$3; shift; fi  # one case, under the runner's time-out
build=$(cd "$1" && pwd)
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$build/bin
work=$build/vm
python=/usr/bin/python3

cases=(port_suite python_master library_master library_interface_down_up
  interface_down_at_start loop_priority heartbeat_node)
if (($#)); then cases=("$@"); fi

# A board with simulated slaves on vcan0, for hvx_simnet.
slaves_conf() {
  cat <<CONF
board 1
  port socketcan vcan0
  simulate yes
  node 3
    kind mixed
    name VM mixed I/O
    ai 2
    ao 2
    input-change-ms 100
  node 4
    kind digital
    name VM digital I/O
CONF
}

# Starts hvx_simnet on CONFIG (further arguments passed on) and waits until
# it serves; its pid in $simnet_pid, its output in $work/simnet-$tag.*.
start_simnet() {
  local tag=$1 conf=$2
  shift 2
  "$bin/hvx_simnet" "$@" "$conf" > "$work/simnet-$tag.out" 2> "$work/simnet-$tag.err" &
  simnet_pid=$!
  for _ in $(seq 100); do
    grep -q "serving" "$work/simnet-$tag.out" 2>/dev/null && return 0
    kill -0 "$simnet_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "hvx_simnet did not start:"
  cat "$work/simnet-$tag.out" "$work/simnet-$tag.err"
  return 1
}

stop_simnet() {
  kill -INT "$simnet_pid" 2>/dev/null
  wait "$simnet_pid"
}

# candump -L on vcan0 into $work/candump-$tag.log until stop_candump.
start_candump() {
  candump -L vcan0 > "$work/candump-$1.log" &
  candump_pid=$!
  sleep 0.3
}

stop_candump() {
  sleep 0.3
  kill -INT "$candump_pid" 2>/dev/null
  wait "$candump_pid" 2>/dev/null
  return 0
}

# The SocketCAN port's own suite with a kernel interface: nothing skipped.
case_port_suite() {
  HVX_SOCKETCAN_IF=vcan0 HVX_SOCKETCAN_MANAGE=1 \
    "$bin/hvx_can_port_tests" --gtest_filter='SocketCan*' | tee "$work/port_suite.out" |
    grep -E "^\[  (PASSED|FAILED|SKIPPED) |tests? ran"
  local status=${PIPESTATUS[0]}
  if grep -q "^\[  SKIPPED \]" "$work/port_suite.out"; then
    echo "a test skipped although the interface is there"
    return 1
  fi
  return "$status"
}

# python-can as master against hvx_simnet's slaves on vcan0, and the slaves'
# board trace frame by frame against candump.
case_python_master() {
  slaves_conf > "$work/slaves.conf"
  mkdir -p "$work/trace-python"
  start_candump python
  start_simnet python "$work/slaves.conf" --trace "$work/trace-python" || return 1
  cat "$work/simnet-python.out"
  $python "$root/tests/vm/python_master_on_vcan.py" 3 "VM mixed I/O"
  local status=$?
  stop_simnet || status=1
  stop_candump
  $python "$root/tests/vm/compare_trace.py" "$work/trace-python/board01.log" \
    "$work/candump-python.log" || status=1
  return $status
}

# Our library and firmware as master on vcan0 against hvx_simnet's slaves;
# the master board's trace against candump.
case_library_master() {
  slaves_conf > "$work/slaves.conf"
  printf 'board 0\n  port socketcan vcan0\n  trace %s\n' "$work/master.log" > "$work/master.conf"
  start_candump library
  start_simnet library "$work/slaves.conf" || return 1
  TERNOX_CONFIG=$work/master.conf $python "$root/tests/vm/library_master_on_vcan.py" \
    "$bin" 3 "VM mixed I/O"
  local status=$?
  stop_simnet || status=1
  stop_candump
  $python "$root/tests/vm/compare_trace.py" "$work/master.log" "$work/candump-library.log" ||
    status=1
  return $status
}

# The same master while vcan0 goes down and comes up under it (candump
# stops at a downed interface: no trace comparison here).
case_library_interface_down_up() {
  slaves_conf > "$work/slaves.conf"
  printf 'board 0\n  port socketcan vcan0\n' > "$work/master.conf"
  start_simnet downup "$work/slaves.conf" || return 1
  TERNOX_CONFIG=$work/master.conf $python "$root/tests/vm/library_master_on_vcan.py" \
    "$bin" 3 "VM mixed I/O" --down-up
  local status=$?
  stop_simnet || status=1
  return $status
}

# An interface that is down when the board starts is reported on standard
# error; one that is deleted under a running board leaves it without an
# interface and without a hang.
case_interface_down_at_start() {
  ip link add dev vcan1 type vcan
  slaves_conf | sed 's/vcan0/vcan1/' > "$work/down.conf"
  start_simnet down "$work/down.conf" || return 1
  local status=0
  if grep -q "SocketCAN interface 'vcan1' is down" "$work/simnet-down.err"; then
    echo "reported: $(cat "$work/simnet-down.err")"
  else
    echo "no report of the down interface on standard error:"
    cat "$work/simnet-down.err"
    status=1
  fi
  ip link set up vcan1
  ip link del vcan1
  sleep 0.5
  stop_simnet || { echo "hvx_simnet did not stop cleanly after the deletion"; status=1; }
  return $status
}

# A SocketCAN board's loop and reader run at real-time priority (root may);
# a virtual bus's loop stays ten nice steps down.
case_loop_priority() {
  slaves_conf > "$work/slaves.conf"
  start_simnet prio "$work/slaves.conf" || return 1
  local threads status=0
  threads=$(ps -L -o comm=,cls=,rtprio=,ni= -p "$simnet_pid")
  echo "$threads"
  grep -Eq "^hvx-board-loop +FF +20 " <<< "$threads" || { echo "loop not SCHED_FIFO 20"; status=1; }
  grep -Eq "^hvx-can-reader +FF +20 " <<< "$threads" || { echo "reader not SCHED_FIFO 20"; status=1; }
  stop_simnet || status=1
  start_simnet virtual "$root/docs/default-network.conf" --base-port 0 || return 1
  threads=$(ps -L -o comm=,cls=,rtprio=,ni= -p "$simnet_pid")
  echo "$threads" | grep hvx-board-loop
  grep -Eq "^hvx-board-loop +TS +- +10$" <<< "$threads" || { echo "virtual loop not at nice 10"; status=1; }
  stop_simnet || status=1
  return $status
}

# A strict node on vcan0 (heartbeat every 200 ms, no node guarding) served by
# hvx_simnet, for case_heartbeat_node.
heartbeat_conf() {
  cat <<CONF
board 1
  port socketcan vcan0
  simulate yes
  node 5
    kind digital
    name VM heartbeat node
    strict yes
    heartbeat-ms 200
CONF
}

# Our library and firmware commission a heartbeat-only node: its state comes
# from its heartbeats at once and without remote requests, guarding it fails
# with status 51, its loss (hvx_simnet frozen, then stopped) is reported once
# within its consumer time, its return (hvx_simnet continued, then started
# again) by an error reset and by a boot-up record, and its state follows.
# A raw socket beside the master times the node's heartbeats and sees what
# the master sends it.
case_heartbeat_node() {
  heartbeat_conf > "$work/heartbeat.conf"
  printf 'board 0\n  port socketcan vcan0\n' > "$work/master.conf"
  TERNOX_CONFIG=$work/master.conf $python "$root/tests/vm/heartbeat_node_on_vcan.py" \
    "$bin" "$work/heartbeat.conf" "$work"
}

if [ -n "$one" ]; then
  "case_$one"
  exit
fi

rm -rf "$work"
mkdir -p "$work"
ip link add dev vcan0 type vcan 2>/dev/null
ip link set up vcan0
failed=()
for c in "${cases[@]}"; do
  echo "=== vm case $c"
  start=$(date +%s.%N)
  if timeout -k 5 120 bash "$0" --one "$build" "$c" > "$work/$c.log" 2>&1; then
    result=passed
  else
    result=FAILED
    failed+=("$c")
  fi
  cat "$work/$c.log"
  printf '=== vm case %s %s (%.1f s)\n' "$c" "$result" "$(echo "$(date +%s.%N) - $start" | bc)"
done
if ((${#failed[@]})); then
  echo "vm cases failed: ${failed[*]}"
  exit 1
fi
echo "vm cases: all ${#cases[@]} passed"
