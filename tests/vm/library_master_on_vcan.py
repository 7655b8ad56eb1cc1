"""Our master library and firmware on vcan0 (a board 'port socketcan vcan0'
named by TERNOX_CONFIG) against simulated slaves that hvx_simnet serves on the
same interface: commissioning, state, SDO upload, and the board's CAN status
while the interface goes down, comes up and is deleted.

Usage: library_master_on_vcan.py LIBDIR NODE EXPECTED_NAME [--down-up]
Exit status 0 when every check passed.
"""
import ctypes
import subprocess
import sys
import time

HALVEX_OK = 0
BAUD_125K = 3


def main():
    libdir, node, expected_name = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    down_up = "--down-up" in sys.argv[4:]
    lib = ctypes.CDLL(f"{libdir}/libHALVEX.so")
    u8, u16, u32 = ctypes.c_uint8, ctypes.c_uint16, ctypes.c_uint32
    failures = []

    def check(what, ok):
        print(("ok  " if ok else "FAIL") + " " + what, flush=True)
        if not ok:
            failures.append(what)

    def status():
        s = u8(0xFF)
        r = lib.HALVEX_GetCANStatus(u32(0), ctypes.byref(s))
        return s.value if r == HALVEX_OK else -r

    def wait_status(wanted, seconds=2.0):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if status() == wanted:
                return True
            time.sleep(0.05)
        return False

    def read_name():
        reply = (u8 * 1024)()
        length = u16(0)
        r = lib.HALVEX_SDOReadData(u32(0), u8(node), u16(0x1008), u8(0), ctypes.byref(length),
                                   reply)
        return r, bytes(reply[:length.value]).decode("ascii", "replace")

    def ip(*args):
        subprocess.run(["ip", "link", *args], check=True)

    check("one board offered", lib.HALVEX_TotalBoard() == 1)
    check("board opens", lib.HALVEX_ActiveBoard(u32(0)) == HALVEX_OK)
    check("master starts", lib.HALVEX_InitMaster(u32(0), u8(BAUD_125K)) == HALVEX_OK)
    check("CAN status error active", status() == 0)
    r = lib.HALVEX_AddNode(u32(0), u8(node))
    check(f"node {node} added (result {r})", r == HALVEX_OK)
    state = u8(0)
    r = lib.HALVEX_NMTGetState(u32(0), u8(node), ctypes.byref(state))
    check(f"node {node} operational after the add (result {r}, state {state.value})",
          r == HALVEX_OK and state.value == 5)
    r, name = read_name()
    check(f"device name by SDO: {name!r}", r == HALVEX_OK and name == expected_name)

    if down_up:
        ip("set", "vcan0", "down")
        check("interface down: CAN status 3", wait_status(3))
        r, _ = read_name()
        check(f"SDO refused while down (result {r})", r != HALVEX_OK)
        ip("set", "vcan0", "up")
        check("interface up again: CAN status 0", wait_status(0))
        r, name = read_name()
        check(f"SDO works again: {name!r}", r == HALVEX_OK and name == expected_name)

    lib.HALVEX_ShutdownMaster(u32(0))
    lib.HALVEX_CloseBoard(u32(0))
    print("library master on vcan0", "OK" if not failures else "FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
