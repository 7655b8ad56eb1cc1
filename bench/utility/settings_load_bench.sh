#!/usr/bin/env bash
# How long replaying a settings file of 16 boards x 8 nodes takes: the file
# activates every board, adds every node, restores two SDO requests per node,
# re-maps each node's first receive PDO and installs, maps and parameterises
# one new transmit PDO per node. The software board runs 16 boards with 8
# mixed slaves each, in instant timing and at 1000 K bps real timing.
#   bench/utility/settings_load_bench.sh [BUILD_DIR]   (default build/normal)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/normal}/bin
[ -x "$bin/hvx_replay" ] || { echo "build $bin/hvx_replay first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

settings() {
  printf 'HVX Utility Setting Parameter.\n\n'
  for b in $(seq 0 15); do
    printf '[Board: %02d Baudrate: 7]\n' "$b"
    for n in $(seq 1 8); do
      printf ' [Node: %03d, SDOCnt: 0002]\n' "$n"
      printf '  :R  1008  00  00 - XX :name\n'
      printf '  :W 1017  00  02 - 00 00 :no heartbeat\n'
      printf '  [RxPDO: 01]\n'
      printf '   [0x%03X: TxType:FF, Entry:1, Len:1, PDOCnt:0001]\n' $((0x200 + n))
      printf '    [08,01,00,62]\n'
      printf '     :%03X - 1 - 0F   :on\n' $((0x200 + n))
      printf '  [TxPDO: 02]\n'
      printf '   [0x%03X: TxType:FF, EventTimer:0000, Entry:1, Len:1]\n' $((0x180 + n))
      printf '    [08,01,00,60]\n'
      printf '   [0x%03X: TxType:01, EventTimer:0000, Entry:2, Len:3]\n' $((0x1C0 + n))
      printf '    [08,01,00,60]\n'
      printf '    [10,01,01,64]\n'
    done
  done
  printf '[END]'
}

network() {
  for b in $(seq 0 15); do
    printf 'board %d\n  port virtual\n  timing %s\n' "$b" "$1"
    for n in $(seq 1 8); do
      printf '  node %d\n    kind mixed\n    name bench %d.%d\n    di 2\n    do 2\n    ai 2\n    ao 2\n' "$n" "$b" "$n"
    done
  done
}

settings >"$work/net.hvx"
echo "settings file: 16 boards x 8 nodes, $(wc -l <"$work/net.hvx") lines"
for timing in instant real; do
  network "$timing" >"$work/$timing.conf"
  for run in 1 2 3; do
    start=$(date +%s.%N)
    TERNOX_CONFIG="$work/$timing.conf" "$bin/hvx_replay" "$work/net.hvx" >"$work/out" 2>&1 || {
      tail -3 "$work/out"
      exit 1
    }
    end=$(date +%s.%N)
    ops=$(grep -cE ': (ok |kept) ' "$work/out" || true)
    printf '%-8s run %d: %6.2f s for %d operations\n' "$timing" "$run" "$(echo "$end - $start" | bc)" "$ops"
  done
done
