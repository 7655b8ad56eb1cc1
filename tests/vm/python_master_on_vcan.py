"""python-can as the CANopen master on vcan0 (its socketcan interface)
against simulated slaves that hvx_simnet serves there: boot-up, node
guarding, an expedited and a segmented SDO upload, NMT start and the transmit
PDOs that follow.

Usage: python_master_on_vcan.py NODE EXPECTED_NAME
Needs hvx_simnet serving NODE on vcan0 already; exit status 0 when every
check passed.
"""
import os
import sys
import time

import can

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "can"))
from simnet_python_master import Master  # noqa: E402


def main():
    node, expected_name = int(sys.argv[1]), sys.argv[2]
    failures = []
    with can.Bus(interface="socketcan", channel="vcan0") as bus:
        master = Master(bus, node)
        # A reset brings the node back through its boot-up.
        bus.send(can.Message(arbitration_id=0, data=[0x81, node], is_extended_id=False))
        boot = master.recv(lambda m: m.arbitration_id == 0x700 + node and list(m.data) == [0], 3)
        if boot is None:
            failures.append(f"no boot-up of node {node} after the reset")
        state = master.guard_state()
        if state != 0x7F:
            failures.append(f"node {node} after reset: state {state}, expected 0x7F")
        segmented, device_type = master.upload(0x1000, 0)
        if segmented or int.from_bytes(device_type, "little") & 0xFFFF != 401:
            failures.append(f"device type {device_type.hex()}, expected profile 401 expedited")
        segmented, name = master.upload(0x1008, 0)
        if not segmented or name.decode("ascii", "replace") != expected_name:
            failures.append(f"device name {name!r} (segmented {segmented}), "
                            f"expected {expected_name!r}")
        bus.send(can.Message(arbitration_id=0, data=[0x01, node], is_extended_id=False))
        tpdos = 0
        end = time.monotonic() + 10
        while tpdos < 3 and time.monotonic() < end:
            if master.recv(lambda m: m.arbitration_id in
                           [base + node for base in (0x180, 0x280, 0x380, 0x480)], 1):
                tpdos += 1
        if tpdos < 3:
            failures.append(f"only {tpdos} transmit PDOs from node {node} after start")
        state = master.guard_state()
        if state != 0x05:
            failures.append(f"node {node} after start: state {state}, expected operational")
        bus.send(can.Message(arbitration_id=0, data=[0x80, node], is_extended_id=False))
    for f in failures:
        print("FAIL:", f)
    print("python-can", can.__version__, "master on vcan0", "OK" if not failures else "FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
