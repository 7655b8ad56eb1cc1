"""python-can's socketcand client against a bus served by socketcand_test_bus.

Usage: /usr/bin/python3 socketcand_python_client.py PATH_TO_socketcand_test_bus
Exit status 0 when every check passed.
"""
import subprocess
import sys
import time

try:
    import can
except ImportError:
    sys.exit("python-can is missing for /usr/bin/python3: run scripts/install-deps.sh")


def recv_until(bus, predicate, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        msg = bus.recv(timeout=max(0.0, end - time.monotonic()))
        if msg is not None and predicate(msg):
            return msg
    return None


def main():
    server = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    failures = []
    try:
        line = server.stdout.readline().split()
        if len(line) != 2 or line[0] != "PORT":
            sys.exit(f"test bus did not start: {line}")
        port = int(line[1])
        bus = can.Bus(interface="socketcand", host="127.0.0.1", port=port, channel="vcan0")
        try:
            # A frame sent by the client is received by a station and answered.
            bus.send(can.Message(arbitration_id=0x123, data=[1, 2, 3], is_extended_id=False))
            answer = recv_until(bus, lambda m: m.arbitration_id == 0x124, 5)
            if answer is None or list(answer.data) != [1, 2, 3]:
                failures.append(f"standard frame not answered: {answer}")

            bus.send(can.Message(arbitration_id=0x1ABCDE0, data=[], is_extended_id=True))
            answer = recv_until(bus, lambda m: m.arbitration_id == 0x1ABCDE1, 5)
            if answer is None or len(answer.data) != 0:
                failures.append(f"extended empty frame not answered: {answer}")

            # 300 frames back to back from the bus side arrive complete and in order.
            count = 300
            bus.send(can.Message(arbitration_id=0x7E5, data=[count & 0xFF, count >> 8],
                                 is_extended_id=False))
            received = []
            end = time.monotonic() + 20
            while len(received) < count and time.monotonic() < end:
                msg = bus.recv(timeout=1)
                if msg is not None and msg.arbitration_id == 0x181:
                    received.append(msg)
            sequence = [m.data[0] | (m.data[1] << 8) for m in received if len(m.data) == 4]
            if sequence != list(range(count)):
                failures.append(f"burst: got {len(received)} frames, sequence ok up to "
                                f"{next((i for i, s in enumerate(sequence) if s != i), len(sequence))}")
            if any(bytes(m.data[2:]) != b"\xa5\x5a" for m in received):
                failures.append("burst: corrupted data bytes")
        finally:
            bus.shutdown()
    finally:
        server.stdin.close()
        try:
            if server.wait(timeout=10) != 0:
                failures.append(f"test bus exited with {server.returncode}")
        except subprocess.TimeoutExpired:
            server.kill()
            failures.append("test bus did not stop")
    for f in failures:
        print("FAIL:", f)
    print("python-can", can.__version__, "OK" if not failures else "FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
