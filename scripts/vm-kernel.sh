#!/usr/bin/env bash
# Fetches a Debian amd64 kernel for the SocketCAN test machine (see
# scripts/vm-run.sh) into a cache directory and unpacks it there. A second run
# finds the cache and fetches nothing. Prints the unpacked tree's path.
#
#   scripts/vm-kernel.sh [CACHE_DIR]      (default: build/vm-kernel)
#
# The generic image is taken, not the cloud one: the cloud kernel has neither
# CAN nor 9p.
set -euo pipefail
cd "$(dirname "$0")/.."
cache=${1:-build/vm-kernel}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

if [ -f "$cache/tree/ready" ]; then
  echo "$cache/tree"
  exit 0
fi

# The kernel package the meta-package points at, e.g. linux-image-6.1.0-58-amd64.
package=$(apt-cache depends linux-image-amd64 2>/dev/null |
  awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
if [ -z "$package" ]; then
  echo "vm-kernel: no linux-image-amd64 in the package lists (apt-get update?)" >&2
  exit 1
fi
# The unsigned image has the same kernel and modules without the signing chain.
if apt-cache show "$package-unsigned" >/dev/null 2>&1; then package="$package-unsigned"; fi

rm -rf "$cache/tree" "$cache"/*.deb
(cd "$cache" && apt-get download "$package" >&2)
mkdir -p "$cache/tree"
dpkg -x "$cache"/*.deb "$cache/tree"
rm -f "$cache"/*.deb
for m in net/can/can.ko net/can/can-raw.ko drivers/net/can/vcan.ko fs/9p/9p.ko net/9p/9pnet_virtio.ko; do
  if ! ls "$cache"/tree/lib/modules/*/kernel/$m* >/dev/null 2>&1; then
    echo "vm-kernel: $package has no $m" >&2
    exit 1
  fi
done
touch "$cache/tree/ready"
echo "$cache/tree"
