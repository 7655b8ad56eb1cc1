"""hvx_simnet serving the default network, with python-can's socketcand client
acting as a CANopen master on the first board's bus.

Usage: /usr/bin/python3 simnet_python_master.py PATH_TO_hvx_simnet PATH_TO_default-network.conf
Exit status 0 when every check passed.
"""
import os
import re
import signal
import subprocess
import sys
import time

try:
    import can
except ImportError:
    sys.exit("python-can is missing for /usr/bin/python3: run scripts/install-deps.sh")


def node_names(conf_path):
    """(switch number, node id) -> device name, read from the configuration text."""
    names, board, node = {}, None, None
    with open(conf_path, encoding="utf-8") as f:
        for raw in f:
            words = raw.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "board":
                board, node = int(words[1]), None
            elif words[0] == "node":
                node = int(words[1])
            elif words[0] == "name" and node is not None:
                names[(board, node)] = raw.split("name", 1)[1].strip()
    return names


class Master:
    def __init__(self, bus, node):
        self.bus, self.node = bus, node

    def recv(self, predicate, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            msg = self.bus.recv(timeout=max(0.0, end - time.monotonic()))
            if msg is not None and predicate(msg):
                return msg
        return None

    def sdo(self, request):
        self.bus.send(can.Message(arbitration_id=0x600 + self.node, data=request,
                                  is_extended_id=False))
        msg = self.recv(lambda m: m.arbitration_id == 0x580 + self.node, 3)
        if msg is None:
            raise AssertionError(f"no SDO answer to {bytes(request).hex()}")
        return bytes(msg.data)

    def upload(self, index, sub):
        """Returns (segmented, data)."""
        reply = self.sdo([0x40, index & 0xFF, index >> 8, sub, 0, 0, 0, 0])
        if reply[0] == 0x80:
            raise AssertionError(f"SDO abort {int.from_bytes(reply[4:8], 'little'):#010x}")
        if reply[0] & 0xE0 != 0x40:
            raise AssertionError(f"unexpected SDO answer {reply.hex()}")
        if reply[0] & 0x02:
            size = 4 - ((reply[0] >> 2) & 3) if reply[0] & 0x01 else 4
            return False, reply[4:4 + size]
        size = int.from_bytes(reply[4:8], "little") if reply[0] & 0x01 else None
        data, toggle = b"", 0
        for _ in range(1000):
            seg = self.sdo([0x60 | toggle, 0, 0, 0, 0, 0, 0, 0])
            if seg[0] & 0xE0 != 0x00 or (seg[0] & 0x10) != toggle:
                raise AssertionError(f"bad segment {seg.hex()}")
            data += seg[1:8 - ((seg[0] >> 1) & 7)]
            toggle ^= 0x10
            if seg[0] & 0x01:
                break
        if size is not None and size != len(data):
            raise AssertionError(f"announced {size} bytes, got {len(data)}")
        return True, data

    def guard_state(self):
        """The NMT state from a node-guarding remote request, without the toggle bit."""
        self.bus.send(can.Message(arbitration_id=0x700 + self.node, is_remote_frame=True, dlc=1,
                                  is_extended_id=False))
        # The node's boot-up message shares the identifier and carries 0: on a
        # loaded machine it can still be on its way when the client connects.
        msg = self.recv(lambda m: m.arbitration_id == 0x700 + self.node and len(m.data) == 1
                        and m.data[0] != 0, 3)
        return None if msg is None else msg.data[0] & 0x7F


def main():
    simnet_path, conf_path = sys.argv[1], sys.argv[2]
    env = dict(os.environ)
    env.pop("TERNOX_CONFIG", None)  # the built-in default network
    proc = subprocess.Popen([simnet_path, "--base-port", "0"], stdout=subprocess.PIPE, text=True,
                            env=env)
    failures = []
    try:
        served = []
        for _ in range(50):
            line = proc.stdout.readline()
            if not line:
                break
            m = re.match(r"board (\d+): socketcand ([\d.]+):(\d+) \(nodes? ([\d, ]+)\)", line)
            if m:
                nodes = [int(n) for n in m.group(4).split(",")]
                served.append((int(m.group(1)), m.group(2), int(m.group(3)), nodes))
            if "serving" in line:
                break
        if not served:
            sys.exit("hvx_simnet served no bus")
        names = node_names(conf_path)
        if len(served) != len({b for b, _ in names}):
            failures.append(f"served {len(served)} buses, the default network has "
                            f"{len({b for b, _ in names})} boards")

        switch_no, host, port, nodes = served[0]
        node = nodes[0]
        bus = can.Bus(interface="socketcand", host=host, port=port, channel="vcan0")
        try:
            master = Master(bus, node)
            state = master.guard_state()
            if state != 0x7F:
                failures.append(f"node {node} before any NMT command: state {state}, "
                                "expected pre-operational (0x7F)")

            segmented, name = master.upload(0x1008, 0)
            expected = names.get((switch_no, node), "")
            if not segmented:
                failures.append("device name came expedited, expected a segmented upload")
            if name.decode("ascii", "replace") != expected:
                failures.append(f"device name {name!r}, expected {expected!r}")

            # Start the node; its transmit PDOs follow as its inputs change.
            bus.send(can.Message(arbitration_id=0, data=[0x01, node], is_extended_id=False))
            tpdos = []
            end = time.monotonic() + 15
            while len(tpdos) < 3 and time.monotonic() < end:
                msg = master.recv(lambda m: m.arbitration_id in
                                  [base + node for base in (0x180, 0x280, 0x380, 0x480)], 1)
                if msg is not None:
                    tpdos.append(msg)
            if len(tpdos) < 3:
                failures.append(f"only {len(tpdos)} transmit PDOs from node {node} after start")
            state = master.guard_state()
            if state != 0x05:
                failures.append(f"node {node} after start: state {state}, expected operational")
        finally:
            bus.shutdown()
    finally:
        proc.send_signal(signal.SIGINT)
        try:
            rest, _ = proc.communicate(timeout=15)
            if proc.returncode != 0:
                failures.append(f"hvx_simnet exited with {proc.returncode} on SIGINT")
        except subprocess.TimeoutExpired:
            proc.kill()
            failures.append("hvx_simnet did not stop on SIGINT")
    for f in failures:
        print("FAIL:", f)
    print("hvx_simnet with python-can", can.__version__, "OK" if not failures else "FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
