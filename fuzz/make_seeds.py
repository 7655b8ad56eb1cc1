#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets into corpus/<target>/.

Each target reads its input front to back (fuzz/fuzz_input.h): integers
little-endian, a value in a range from as few bytes as the range needs. The
helpers below write fields in that form. Run it again after changing a
target's input layout; inputs found by fuzzing that are worth keeping (a
fixed crash above all) are added to the directories by hand.
"""
import os
import struct

FUZZ = os.path.dirname(os.path.abspath(__file__))
HERE = os.path.join(FUZZ, "corpus")
ROOT = os.path.dirname(FUZZ)


def u8(v):
    return bytes([v & 0xFF])


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def write(target, name, data):
    os.makedirs(os.path.join(HERE, target), exist_ok=True)
    with open(os.path.join(HERE, target, name), "wb") as f:
        f.write(data)


# --- board_config: the documented example, the default network, faults.
for name, path in [("default.conf", "docs/default-network.conf"),
                   ("faults.conf", "tests/board/data/init-faults.conf")]:
    with open(os.path.join(ROOT, path), "rb") as f:
        write("board_config", name, f.read())
write("board_config", "example.conf", b"""board 3
  timing instant
  socketcand 127.0.0.1:29600
  trace /tmp/board03.log
  node 10
    kind mixed
    name Test rig I/O
    di 2
    do 1
    ai 4
    ao 2
    input-change-ms 100
    sdo-abort 0x6401 3 0x06090011
board 4
  port socketcan vcan0
  reply-delay-ms 100
  node 1
    name "Quoted # name"
    silent-after-ms 500
    pdo-burst 300
""")

# --- eds_reader: a published description, the hand-written one of every
# section kind, and a DCF with compact arrays (the first byte, odd, gives
# the reader a node id).
for name, path in [("simulated_mixed.eds", "docs/eds/board5_node3.eds"),
                   ("every_section.eds", "tests/eds/data/every_section.eds")]:
    with open(os.path.join(ROOT, path), "rb") as f:
        write("eds_reader", name, f.read())
write("eds_reader", "compact.dcf", b""";
[FileInfo]
FileName=compact.dcf
[DeviceInfo]
VendorNumber=0x1
ProductNumber=0x2
[DeviceComissioning]
NodeID=0x21
[MandatoryObjects]
SupportedObjects=2
1=0x1000
2=0x6200
[1000]
ParameterName=Device type
DataType=0x0007
AccessType=ro
DefaultValue=$NODEID+0x191
ParameterValue=0x191
[6200]
ParameterName=Write output 8-bit
ObjectType=0x8
DataType=0x0005
AccessType=rww
PDOMapping=1
CompactSubObj=4
DefaultValue=0
[6200Name]
NrOfEntries=2
1=Outputs 1-8
4=Outputs 25-32
[6200Value]
NrOfEntries=1
3=0xFF
""")

# --- socketcand_protocol: reads of 1..64 bytes (a length byte, then the bytes).
def reads(text, size=20):
    out = b""
    for i in range(0, len(text), size):
        piece = text[i:i + size]
        out += u8(len(piece) - 1) + piece
    return out


write("socketcand_protocol", "session", reads(
    b"< open vcan0 >< rawmode >< send 601 8 40 08 10 00 00 00 00 00 >"
    b"< send 1ABCDEF0 2 FF 01 >< send 701 1 >< send 080 0 >< echo >< bcmmode >"))
write("socketcand_protocol", "errors", reads(
    b"junk>< frobnicate >< add 1 0 123 0 >< send 123 4 1 2 >< send XYZ 1 1 >"
    b"< open " + b"x" * 300 + b" >< send 123 9 1 2 3 4 5 6 7 8 9 >", 7))

# --- library_replies: per call the board (0: the started board), the node,
# the export (1..42 as one byte, value - 1), its arguments, then for each
# command frame the replies: count 0..3, each with length (2 bytes), bytes,
# polls before it (0..3), a claimed-length flag; then a remote-record flag.
def replies(*rs, remote=None):
    out = u8(len(rs))
    for r in rs:
        out += u16(len(r)) + r + u8(0) + u8(0)
    if remote is None:
        out += u8(0)
    else:
        out += u8(1) + remote
    return out


def call(export, node, args=b"", answer=b""):
    return u8(0) + u8(node) + u8(export - 1) + args + answer


lib = {
    "version": call(40, 0, answer=replies(bytes([0x02, 0x01]))),
    "sdo_expedited": call(22, 5, u16(0x1000) + u8(0),
                          replies(bytes([0x43, 0x00, 0x10, 0x00, 0x91, 0x01, 0x0F, 0x00]))),
    "sdo_segmented": call(22, 5, u16(0x1008) + u8(0), replies(b"HVX Digital I/O")),
    "sdo_abort": call(22, 5, u16(0x6401) + u8(3),
                      replies(bytes([0x80, 0x01, 0x64, 0x03, 0x11, 0x00, 0x09, 0x06]))),
    "sdo_write": call(23, 5, u16(4) + b"\x01\x02\x03\x04" + u16(0x6200) + u8(1),
                      replies(bytes([0x60, 0x00, 0x62, 0x01, 0, 0, 0, 0]))),
    "cobid_info": call(38, 5, answer=replies(
        u16(0x80) + u16(0x85) + u8(2) + u8(0) + u16(0x205) + u16(0x305) + u8(1) + u8(0) +
        u16(0x185))),
    "mapping_info": call(39, 0, u16(0x185), replies(
        u8(0) + u8(1) + u8(2) + u8(2) + u32(0x60000108) + u32(0x60000208) + b"\x5a\xa5")),
    "sync_list": call(42, 0, answer=replies(u8(1) + u16(0x80) + u32(1000))),
    "node_state": call(14, 5, answer=replies(bytes([0x00, 0x05]))),
    "status_then_late": call(12, 5, answer=replies(bytes([0x02, 0x00]), bytes([0x00]))) +
                        call(40, 0, answer=replies(bytes([0x00]), bytes([0x02, 0x01]))),
    "pdo_remote": call(30, 0, u16(0x181), replies(
        remote=u16(0x181) + u8(2) + b"\xaa\xbb" + struct.pack("<Q", 123456) + bytes(6))),
    "event_timer": call(28, 5, u16(0x185) + u16(500),
                        replies(u16(0x1800)) + replies(bytes([0x60, 0, 0x18, 5, 0, 0, 0, 0]))),
    "add_node": call(11, 5, answer=replies(bytes([0x00]))),
}
for name, data in lib.items():
    write("library_replies", name, data)

# --- library_rings: an operation 0..6 as one byte, then its fields.
def pdo_record(cob, data, stamp):
    r = u16(cob) + u8(len(data)) + data + struct.pack("<Q", stamp)
    return r + bytes(19 - len(r))


def block(records, second=False, count=None):
    area = b"".join(records)
    return u8(0) + u8(1 if second else 0) + u8(len(records) if count is None else count) + \
        u16(len(area)) + area


emcy = u8(2) + u8(5) + u16(0x85) + bytes([0x30, 0x81, 0x11, 0, 0, 0, 0, 0])
write("library_rings", "blocks_and_reads",
      block([pdo_record(0x181, b"\x01\x02", 10), pdo_record(0x281, bytes(8), 11)]) +
      block([pdo_record(0x182, b"", 12)], second=True) + u8(6) + u8(4) + u16(2) + emcy + u8(5) +
      u8(6))
write("library_rings", "overflow",
      b"".join(block([pdo_record(0x181, u16(i), i)] * 100) for i in range(3)) + u8(6) +
      u8(4) + u16(299) + b"".join(emcy for _ in range(25)) + u8(6))
write("library_rings", "odd_records",
      block([pdo_record(0x181, b"", 1)], count=101) + block([u16(0x181) + u8(9) + bytes(16)]) +
      u8(3) + u32(5) + u8(4) + u16(1))

# --- firmware_frames: a step 0..3 as one byte: 0 a command frame (length in
# two bytes, then the bytes), 1 a CAN frame (flags, identifier, length code,
# data), 2 time passing (two bytes, 100-us steps), 3 the host taking messages.
def cmd(*frame):
    return u8(0) + u16(len(frame)) + bytes(frame)


def frame(cob, data=b"", rtr=False, dlc=None):
    return u8(1) + u8(2 if rtr else 0) + u32(cob) + u8(len(data) if dlc is None else dlc) + \
        (b"" if rtr else data)


def wait(ms):
    return u8(2) + u16(ms * 10)


take = u8(3)
start = cmd(1, 7) + wait(1)
write("firmware_frames", "start_add_node",
      start + cmd(2, 5, 0, 0, 0) + wait(1) + frame(0x705, b"\x7f") +
      frame(0x585, bytes([0x43, 0x00, 0x10, 0x00, 0x91, 0x01, 0x0F, 0x00])) + wait(5) +
      frame(0x585, bytes([0x80, 0x00, 0x18, 0x01, 0x00, 0x00, 0x02, 0x06])) + wait(400))
write("firmware_frames", "sdo_segmented_upload",
      start + cmd(6, 5, 0x40, 0x08, 0x10, 0x00) + wait(1) +
      frame(0x585, bytes([0x41, 0x08, 0x10, 0x00, 0x0F, 0, 0, 0])) + wait(1) +
      frame(0x585, b"\x00HVX Dig") + wait(1) + frame(0x585, b"\x10ital I/") + wait(1) +
      frame(0x585, b"\x0b\x4f" + bytes(6)) + wait(1))
write("firmware_frames", "pdos_emcy_guarding",
      start + cmd(13, 5, 100, 0, 3) + frame(0x181, b"\x01\x02") + frame(0x281, bytes(8)) +
      frame(0x85, bytes([0x30, 0x81, 0x11, 0, 0, 0, 0, 0])) + take + wait(100) +
      frame(0x705, b"\x05") + wait(100) + frame(0x705, b"\x85") + wait(500) + take +
      cmd(14, 0x80, 0x00, 0xE8, 0x03, 0, 0) + wait(20) + cmd(8, 0x81, 0x01) + wait(1) +
      frame(0x181, b"\x07") + take + cmd(30))
write("firmware_frames", "pdo_setup",
      start + cmd(10, 5, 0x85, 0x01, 0, 1, 0x08, 0x01, 0x00, 0x60) + wait(1) +
      frame(0x585, bytes([0x60, 0, 0x18, 1, 0, 0, 0, 0])) + wait(1) +
      frame(0x585, bytes([0x60, 0, 0x1A, 0, 0, 0, 0, 0])) + wait(300) +
      cmd(19, 5) + cmd(20, 0x85, 0x01) + cmd(21) + cmd(22) + cmd(9, 0x05, 0x02, 0, 2, 0xAA, 0xBB) +
      wait(1000))

# --- slave_frames: the device (node, kind, DI, DO, AI, AO groups, input
# period in 10 ms, event timer, transmission type, an SDO abort flag), then
# steps: 0 time passing (two bytes), 1..3 a frame as for the firmware, with
# flag 4 addressing it to the node.
def device(node=5, kind=2, di=1, do=1, ai=2, ao=2, change=10, timer=0, tx=255, abort=0):
    return bytes([node - 1, kind, di, do, ai, ao, change, timer, tx, abort])


def to_node(cob, data=b"", rtr=False, dlc=None):
    return u8(1) + u8(4 | (2 if rtr else 0)) + u32(cob) + \
        u8(len(data) if dlc is None else dlc) + (b"" if rtr else data)


def later(ms):
    return u8(0) + u16(ms * 10)


def nmt(command, node=5):
    return u8(1) + u8(0) + u32(0) + u8(2) + bytes([command, node])


write("slave_frames", "sdo_and_nmt",
      device() + later(1) + to_node(0x600, bytes([0x40, 0x08, 0x10, 0, 0, 0, 0, 0])) +
      to_node(0x600, bytes([0x60] + [0] * 7)) + to_node(0x600, bytes([0x70] + [0] * 7)) +
      to_node(0x600, bytes([0x2F, 0x00, 0x62, 0x01, 0x55, 0, 0, 0])) +
      to_node(0x600, bytes([0x21, 0x08, 0x10, 0x00, 0x0A, 0, 0, 0])) +
      to_node(0x600, bytes([0x80, 0x00, 0x10, 0x00, 0, 0, 0, 0])) + nmt(0x01) + later(50) +
      nmt(0x80) + nmt(0x02) + nmt(0x81) + later(10))
write("slave_frames", "pdos_sync_guarding",
      device(tx=1, timer=50) + nmt(0x01) + to_node(0x200, b"\x0f") +
      to_node(0x300, b"\x01\x02\x03\x04") + u8(1) + u8(0) + u32(0x80) + u8(0) +
      to_node(0x180, rtr=True, dlc=1) + to_node(0x700, rtr=True, dlc=1) + later(100) +
      to_node(0x700, rtr=True, dlc=1) + later(300))
write("slave_frames", "dynamic_mapping",
      device(kind=0, ai=0, ao=0) +
      to_node(0x600, bytes([0x23, 0x00, 0x18, 0x01, 0x85, 0x01, 0x00, 0x80])) +
      to_node(0x600, bytes([0x2F, 0x00, 0x1A, 0x00, 0, 0, 0, 0])) +
      to_node(0x600, bytes([0x23, 0x00, 0x1A, 0x01, 0x08, 0x01, 0x00, 0x60])) +
      to_node(0x600, bytes([0x2F, 0x00, 0x1A, 0x00, 1, 0, 0, 0])) +
      to_node(0x600, bytes([0x23, 0x00, 0x18, 0x01, 0x85, 0x01, 0x00, 0x00])) +
      to_node(0x600, bytes([0x2B, 0x00, 0x18, 0x05, 0x64, 0x00, 0, 0])) + nmt(0x01) + later(500))
