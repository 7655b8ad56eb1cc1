"""A strict heartbeat-only node that hvx_simnet serves on vcan0, commissioned
by our master library and firmware (a board 'port socketcan vcan0' named by
TERNOX_CONFIG): state from heartbeats, guarding refused, loss and return.

Usage: heartbeat_node_on_vcan.py BINDIR SIMNET_CONF WORKDIR
Exit status 0 when every check passed.
"""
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
