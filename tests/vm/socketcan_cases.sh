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
  TERNOX_CONFIG=$work/master.conf $python - "$bin" "$work/heartbeat.conf" "$work" <<'PY'
import atexit, ctypes, os, pathlib, signal, socket, struct, subprocess, sys, threading, time

bin_dir, conf, work = sys.argv[1:4]
NODE, PRODUCER_MS = 5, 200
CONSUMER_MS = PRODUCER_MS * 3 // 2
MARGIN_MS = 150  # the firmware's loop, its interrupt thread, the ring poll, emulation
STATUS_NO_ANSWER, STATUS_HEARTBEAT_NO_GUARDING = 37, 51
OPERATIONAL, PRE_OPERATIONAL = 0x05, 0x7F
lib = ctypes.CDLL(f"{bin_dir}/libHALVEX.so")
u8, u16, u32 = ctypes.c_uint8, ctypes.c_uint16, ctypes.c_uint32
failures = []


def check(what, ok):
    print(("ok  " if ok else "FAIL") + " " + what, flush=True)
    if not ok:
        failures.append(what)


def ms(seconds):
    return seconds * 1000.0


class Simnet:
    """hvx_simnet serving the node; each start is a power-up with a boot-up."""
    runs = 0

    def start(self):
        Simnet.runs += 1
        out = pathlib.Path(f"{work}/simnet-heartbeat{Simnet.runs}.out")
        err = out.with_suffix(".err")
        with out.open("w") as o, err.open("w") as e:
            self.proc = subprocess.Popen([f"{bin_dir}/hvx_simnet", conf], stdout=o, stderr=e)
        end = time.monotonic() + 10
        while time.monotonic() < end and self.proc.poll() is None:
            if "serving" in out.read_text():
                return
            time.sleep(0.05)
        sys.exit("hvx_simnet did not start: " + err.read_text())

    def signal(self, sig):
        os.kill(self.proc.pid, sig)

    def stop(self):
        self.proc.send_signal(signal.SIGINT)
        return self.proc.wait(10)


class Observer(threading.Thread):
    """Frames to and from the node on vcan0, stamped on arrival."""

    def __init__(self):
        super().__init__(daemon=True)
        self.sock = socket.socket(socket.AF_CAN, socket.SOCK_RAW, socket.CAN_RAW)
        self.sock.bind(("vcan0",))
        self.frames, self.lock = [], threading.Lock()

    def run(self):
        while True:
            raw = self.sock.recv(16)
            t = time.monotonic()
            can_id, dlc, data = struct.unpack("=IB3x8s", raw)
            with self.lock:
                self.frames.append((t, can_id, bytes(data[:dlc])))

    def since(self, t0):
        with self.lock:
            return [f for f in self.frames if f[0] >= t0]

    def heartbeats(self, t0=0.0):
        return [f for f in self.since(t0) if f[1] == 0x700 + NODE and len(f[2]) == 1]

    def remote_requests(self, t0):
        return [f for f in self.since(t0) if f[1] == (0x700 + NODE) | socket.CAN_RTR_FLAG]


def get_state():
    state = u8(0xFF)
    t0 = time.monotonic()
    r = lib.HALVEX_NMTGetState(u32(0), u8(NODE), ctypes.byref(state))
    return r, state.value, ms(time.monotonic() - t0)


def read_emcy():
    node, cob, data = u8(0), u16(0), (u8 * 8)()
    t = [u16(0) for _ in range(8)]
    if lib.HALVEX_ReadEMCY(u32(0), ctypes.byref(node), ctypes.byref(cob), data,
                           *[ctypes.byref(x) for x in t]) != 0:
        return None
    return node.value, cob.value, bytes(data)


def wait_emcy(seconds):
    """The next record and when it was seen, or (None, None)."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if lib.HALVEX_ReadEMCYCount(u32(0)) > 0:
            return read_emcy(), time.monotonic()
        time.sleep(0.002)
    return None, None


LOSS = (NODE, 0x80 + NODE, bytes([0x30, 0x81, 0x11, 0, 0, 0, 0, 0]))
RESET = (NODE, 0x80 + NODE, bytes(8))
BOOT_UP = (NODE, 0x700 + NODE, bytes(8))


def expect_loss(what):
    """The loss record, timed from the node's last heartbeat; then no second one."""
    record, seen = wait_emcy(2.0)
    check(f"{what}: loss record 0x8130 (got {record})", record == LOSS)
    if record != LOSS:
        return
    last = max(f[0] for f in observer.heartbeats() if f[0] < seen)
    late = ms(seen - last)
    check(f"{what}: reported {late:.0f} ms after the last heartbeat "
          f"(consumer time {CONSUMER_MS} ms, margin {MARGIN_MS} ms)",
          CONSUMER_MS - 50 <= late <= CONSUMER_MS + MARGIN_MS)
    record, _ = wait_emcy(3 * CONSUMER_MS / 1000)
    check(f"{what}: reported once (next record {record})", record is None)


observer = Observer()
observer.start()
simnet = Simnet()
simnet.start()
atexit.register(lambda: simnet.proc.poll() is None and simnet.proc.kill())  # on an early exit
check("one board offered", lib.HALVEX_TotalBoard() == 1)
check("board opens", lib.HALVEX_ActiveBoard(u32(0)) == 0)
check("master starts", lib.HALVEX_InitMaster(u32(0), u8(3)) == 0)
r = lib.HALVEX_AddNode(u32(0), u8(NODE))
check(f"node {NODE} added and started (result {r})", r == 0)
check("nothing in the EMCY ring", lib.HALVEX_ReadEMCYCount(u32(0)) == 0)

# The state comes from the heartbeats, at once, with no remote request.
t0 = time.monotonic()
while time.monotonic() < t0 + 3 and not any(f[2] == bytes([OPERATIONAL])
                                            for f in observer.heartbeats(t0)):
    time.sleep(0.01)
t0 = time.monotonic()
answers = [get_state() for _ in range(10)]
slowest = max(a[2] for a in answers)
check(f"state operational from heartbeats, 10 calls (results {sorted({a[:2] for a in answers})}, "
      f"slowest {slowest:.1f} ms)",
      all(a[:2] == (0, OPERATIONAL) for a in answers) and slowest < 100)
check("no remote request to the node for its state", observer.remote_requests(t0) == [])

# Guarding the node fails and writes nothing to it.
t0 = time.monotonic()
r = lib.HALVEX_NMTGuarding(u32(0), u8(NODE), u16(100), u8(3))
took = ms(time.monotonic() - t0)
writes = [f for f in observer.since(t0) if f[1] == 0x600 + NODE]
check(f"guarding refused with {STATUS_HEARTBEAT_NO_GUARDING} (result {r}, {took:.0f} ms, "
      f"{len(observer.remote_requests(t0))} remote requests)", r == STATUS_HEARTBEAT_NO_GUARDING)
check(f"nothing written to the node by the refused guarding ({len(writes)} SDO requests)",
      writes == [])

# Frozen: no heartbeat, no answer.
simnet.signal(signal.SIGSTOP)
expect_loss("frozen")
r, state, took = get_state()
check(f"state of the lost node asked by guarding, no answer (result {r}, {took:.0f} ms)",
      r == STATUS_NO_ANSWER)

# Continued: its heartbeats come back without a boot-up.
t0 = time.monotonic()
simnet.signal(signal.SIGCONT)
record, seen = wait_emcy(PRODUCER_MS / 1000 + 1.0)
check(f"continued: error reset {ms(seen - t0) if seen else -1:.0f} ms after the continue "
      f"(got {record})", record == RESET)
r, state, took = get_state()
check(f"continued: operational from heartbeats again (result {r}, state {state:#x}, "
      f"{took:.1f} ms)", (r, state) == (0, OPERATIONAL) and took < 100)

# Stopped, then started again: a power cycle of the node.
check("hvx_simnet stops cleanly", simnet.stop() == 0)
expect_loss("stopped")
t0 = time.monotonic()
simnet.start()
records = []
while time.monotonic() < t0 + 2 + 2 * PRODUCER_MS / 1000:
    record, seen = wait_emcy(0.1)
    if record:
        records.append((record, ms(seen - t0)))
print("after the restart:", [(r[1], r[2].hex(), f"{t:.0f} ms") for r, t in records], flush=True)
boots = [t for r, t in records if r == BOOT_UP]
check(f"restarted: one boot-up record ({len(boots)})", len(boots) == 1)
# The master re-learns the node after its boot-up (SDO uploads); the node
# stays lost until its first heartbeat, which gives the error reset whether
# it comes before or after the re-learning ends.
frames = observer.since(t0)
boot_up = next((f[0] for f in frames if f[1] == 0x700 + NODE and f[2] == bytes(1)), t0)
relearnt = max((f[0] for f in frames if f[1] == 0x580 + NODE), default=boot_up)
beat = next((f[0] for f in observer.heartbeats(boot_up) if f[2] != bytes(1)), boot_up)
check(f"restarted: error reset after the loss (after the boot-up: re-learnt by "
      f"{ms(relearnt - boot_up):.0f} ms, first heartbeat at {ms(beat - boot_up):.0f} ms)",
      any(r == RESET for r, _ in records))
check("restarted: no other record", all(r in (BOOT_UP, RESET) for r, _ in records))
r, state, took = get_state()
last = observer.heartbeats()[-1][2]
check(f"restarted: pre-operational (result {r}, state {state:#x}, last heartbeat {last.hex()})",
      (r, state) == (0, PRE_OPERATIONAL) and last == bytes([PRE_OPERATIONAL]))
t0 = time.monotonic()
check("restarted: NMT start", lib.HALVEX_NMTChangeState(u32(0), u8(NODE), u8(0x01)) == 0)
while time.monotonic() < t0 + 1 and not observer.heartbeats(t0):
    time.sleep(0.01)
r, state, took = get_state()
beats = observer.heartbeats(t0)
check(f"restarted: operational, as its heartbeat says (result {r}, state {state:#x}, "
      f"heartbeat {beats[0][2].hex() if beats else None})",
      (r, state) == (0, OPERATIONAL) and beats and beats[0][2] == bytes([OPERATIONAL]))

lib.HALVEX_ShutdownMaster(u32(0))
lib.HALVEX_CloseBoard(u32(0))
simnet.stop()
with open(f"{work}/heartbeat-frames.log", "w") as log:  # for a failure's post-mortem
    for t, can_id, data in observer.since(0.0):
        print(f"{ms(t - observer.frames[0][0]):10.1f} {can_id:08X} {data.hex()}", file=log)
print("heartbeat node on vcan0", "OK" if not failures else "FAILED")
sys.exit(1 if failures else 0)
PY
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
