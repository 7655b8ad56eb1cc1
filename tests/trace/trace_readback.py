#!/usr/bin/python3
"""Reads a bus trace back with python-can and checks it against the frames a
station on the same bus recorded.

usage: trace_readback.py TRACE EXPECTED
EXPECTED: first line "origin MICROS", then one line per frame the station
received, in order: "MICROS ID EXTENDED RTR DLC DATAHEX" (MICROS: bus time).
The station's frames must stand in the trace as one unbroken run, with the
same identifiers, kinds, lengths and data, stamped origin + bus time."""
import sys

import can


def main():
    trace_path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path) as f:
        header = f.readline().split()
        assert header[0] == "origin", header
        origin = int(header[1])
        expected = [line.split() for line in f if line.strip()]
    read = list(can.LogReader(trace_path))
    assert isinstance(can.LogReader(trace_path), can.CanutilsLogReader)
    assert expected, "the station saw no frames"
    assert len(read) >= len(expected), (len(read), len(expected))

    def same(msg, fields):
        micros, ident, extended, rtr, dlc = (int(fields[0]), int(fields[1], 16),
                                             fields[2] == "1", fields[3] == "1", int(fields[4]))
        data = bytes.fromhex(fields[5]) if len(fields) > 5 else b""
        return (msg.arbitration_id == ident and msg.is_extended_id == extended
                and msg.is_remote_frame == rtr and msg.dlc == dlc
                and (rtr or bytes(msg.data) == data)
                and round(msg.timestamp * 1e6) == origin + micros)

    starts = [k for k in range(len(read) - len(expected) + 1) if same(read[k], expected[0])]
    assert starts, "the station's first frame is not in the trace: %s" % expected[0]
    k = starts[0]
    for i, fields in enumerate(expected):
        assert same(read[k + i], fields), "frame %d: trace %s, station %s" % (i, read[k + i], fields)
    channels = {m.channel for m in read}
    assert len(channels) == 1, channels
    print("trace: %d frames, the station's %d match from frame %d on %s"
          % (len(read), len(expected), k, channels.pop()))


if __name__ == "__main__":
    main()
