#!/usr/bin/env bash
# Runs the SocketCAN cases (tests/vm/socketcan_cases.sh) of a normal build on
# a kernel vcan interface: directly when this host has vcan and root, else
# inside the test machine (scripts/vm-run.sh, about 40 s).
#
#   scripts/socketcan-tests.sh [BUILD_DIR]      (default: build/normal)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/normal}" && pwd)
cases=$PWD/tests/vm/socketcan_cases.sh

host_has_vcan() {
  [ "$(id -u)" = 0 ] || return 1
  if ip link show vcan0 >/dev/null 2>&1; then return 0; fi
  # Try to make one; a container without the module says no.
  ip link add dev hvxprobe0 type vcan 2>/dev/null || return 1
  ip link del hvxprobe0
}

if host_has_vcan; then
  echo "vcan on this host: the SocketCAN cases run here"
  exec bash "$cases" "$build"
fi
echo "no vcan on this host: the SocketCAN cases run in the test machine"
exec bash scripts/vm-run.sh "$build" "$cases"
