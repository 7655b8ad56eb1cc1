"""python-can's socketcand client on a virtual bus that carries the master
firmware and a simulated slave (served by socketcand_firmware_bus).

Checks that the client sees the master's frames (SDO requests of the node
add, NMT start, cyclic SYNC) and that an SDO request it sends to the slave is
answered on the bus and the answer reaches it.

Usage: /usr/bin/python3 socketcand_firmware_client.py PATH_TO_socketcand_firmware_bus
"""
import subprocess
import sys
import time

try:
    import can
except ImportError:
    sys.exit("python-can is missing for /usr/bin/python3: run scripts/install-deps.sh")

NODE = 1
NAME = b"HVX Socketcand Test Node"


def main():
    proc = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    failures = []
    try:
        line = proc.stdout.readline().split()
        if len(line) != 2 or line[0] != "PORT":
            sys.exit(f"firmware bus did not start: {line}")
        bus = can.Bus(interface="socketcand", host="127.0.0.1", port=int(line[1]), channel="vcan0")
        try:
            proc.stdin.write("go\n")
            proc.stdin.flush()
            seen = {"sdo_request": 0, "sdo_answer": 0, "nmt_start": 0, "sync": 0}
            end = time.monotonic() + 20
            while seen["sync"] < 5 and time.monotonic() < end:
                msg = bus.recv(timeout=1)
                if msg is None:
                    continue
                if msg.arbitration_id == 0x600 + NODE:
                    seen["sdo_request"] += 1
                elif msg.arbitration_id == 0x580 + NODE:
                    seen["sdo_answer"] += 1
                elif msg.arbitration_id == 0 and list(msg.data) == [0x01, NODE]:
                    seen["nmt_start"] += 1
                elif msg.arbitration_id == 0x80 and len(msg.data) == 0:
                    seen["sync"] += 1
            result = proc.stdout.readline().strip()
            if result != "ready":
                failures.append(f"master start: {result}")
            for what, count in seen.items():
                if count == 0:
                    failures.append(f"no {what} frame seen on the bus")
            print("seen:", seen)

            # The client's own SDO upload of the device name (segmented).
            def sdo(request):
                bus.send(can.Message(arbitration_id=0x600 + NODE, data=request,
                                     is_extended_id=False))
                end = time.monotonic() + 3
                while time.monotonic() < end:
                    msg = bus.recv(timeout=0.5)
                    if msg is not None and msg.arbitration_id == 0x580 + NODE:
                        return bytes(msg.data)
                raise AssertionError(f"no SDO answer to {bytes(request).hex()}")

            try:
                reply = sdo([0x40, 0x08, 0x10, 0x00, 0, 0, 0, 0])
                if reply[0] & 0xE3 != 0x41:
                    raise AssertionError(f"expected a segmented upload answer, got {reply.hex()}")
                name, toggle = b"", 0
                while True:
                    seg = sdo([0x60 | toggle, 0, 0, 0, 0, 0, 0, 0])
                    name += seg[1:8 - ((seg[0] >> 1) & 7)]
                    toggle ^= 0x10
                    if seg[0] & 0x01:
                        break
                if name != NAME:
                    failures.append(f"device name {name!r}, expected {NAME!r}")
            except AssertionError as e:
                failures.append(str(e))
        finally:
            bus.shutdown()
    finally:
        try:
            proc.stdin.close()
            proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            proc.kill()
            failures.append("firmware bus did not stop")
    if proc.returncode not in (0, None):
        failures.append(f"firmware bus exited with {proc.returncode}")
    for f in failures:
        print("FAIL:", f)
    print("firmware bus with python-can", can.__version__, "OK" if not failures else "FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
