"""Compares a board's bus trace with what candump -L recorded on the same
interface: the same frames in the same order, with the same time stamps.

Usage: compare_trace.py TRACE CANDUMP_LOG
Frames candump saw before the trace's first one (before the board started)
are left out. On vcan, two frames sent at the same moment from two CPUs may
reach two sockets in either order; such a pair (stamps within 100 us) may
stand swapped. Exit status 0 when they agree.
"""
import sys


def read(path):
    lines = []
    with open(path, encoding="ascii") as f:
        for raw in f:
            words = raw.split()
            if len(words) == 3 and words[0].startswith("("):
                lines.append((int(words[0][1:-1].replace(".", "")), words[1], words[2]))
    return lines


def main():
    trace, dump = read(sys.argv[1]), read(sys.argv[2])
    if not trace:
        print("FAIL: the trace is empty")
        return 1
    # candump ran before and after the board: cut it to the trace's span.
    first = next((i for i, d in enumerate(dump) if d[2] == trace[0][2] and
                  abs(d[0] - trace[0][0]) < 1000), None)
    if first is None:
        print(f"FAIL: candump never saw the trace's first frame {trace[0]}")
        return 1
    dump = dump[first:first + len(trace)]
    worst, swapped = 0, 0
    for i, (t, d) in enumerate(zip(trace, dump)):
        if (t[1], t[2]) != (d[1], d[2]):
            # The same two frames, each with its own stamp, close together?
            if (i + 1 < len(trace) and i + 1 < len(dump) and t == dump[i + 1]
                    and trace[i + 1] == d and abs(t[0] - d[0]) <= 100):
                swapped += 1
                continue
            if i > 0 and trace[i - 1] == d and dump[i - 1] == t:
                continue  # the second of a swapped pair
            print(f"FAIL: frame {i}: trace {t}, candump {d}")
            return 1
        worst = max(worst, abs(t[0] - d[0]))
    if len(dump) != len(trace):
        print(f"FAIL: trace has {len(trace)} frames, candump {len(dump)} from there on")
        return 1
    print(f"trace {sys.argv[1]}: {len(trace)} frames in candump's order "
          f"({swapped} pairs sent at the same moment swapped), stamps at most {worst} us apart")
    return 0 if worst == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
