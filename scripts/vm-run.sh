#!/usr/bin/env bash
# Runs a script inside a small virtual machine that has a kernel CAN stack
# (can, can-raw, vcan), for hosts without vcan (containers, CI).
#
#   scripts/vm-run.sh OUT_DIR SCRIPT
#
# The machine is Debian's qemu-system-x86_64 with software emulation (no KVM
# needed), a Debian kernel (scripts/vm-kernel.sh) and a busybox initramfs
# (tests/vm/init.sh). It sees the host's whole tree read-only over 9p, so the
# host's programs and the build are there at their usual paths, and OUT_DIR
# (an absolute directory, usually under build/) writable at the same path. It
# has no network device. SCRIPT (absolute path) runs as root under bash with
# OUT_DIR as its argument; its exit status is this script's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

for tool in qemu-system-x86_64 busybox; do
  if ! command -v "$tool" >/dev/null; then
    echo "vm-run: $tool is missing (scripts/install-deps.sh)" >&2
    exit 2
  fi
done
kernel_tree=$(bash "$root/scripts/vm-kernel.sh" "$root/build/vm-kernel")
vmlinuz=$(ls "$kernel_tree"/boot/vmlinuz-* | head -n1)
moddir=$(ls -d "$kernel_tree"/lib/modules/* | head -n1)

# The initramfs: static busybox, the modules in load order, /init.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{bin,proc,sys,dev,modules,root}
cp "$(command -v busybox)" "$work/bin/busybox"
modules=(
  drivers/virtio/virtio_ring.ko drivers/virtio/virtio.ko
  drivers/virtio/virtio_pci_legacy_dev.ko drivers/virtio/virtio_pci_modern_dev.ko
  drivers/virtio/virtio_pci.ko
  fs/netfs/netfs.ko fs/fscache/fscache.ko
  net/9p/9pnet.ko net/9p/9pnet_virtio.ko fs/9p/9p.ko
  net/can/can.ko net/can/can-raw.ko drivers/net/can/dev/can-dev.ko drivers/net/can/vcan.ko
)
: > "$work/modules.list"
for m in "${modules[@]}"; do
  src=$(ls "$moddir/kernel/$m"* 2>/dev/null | head -n1 || true)
  [ -n "$src" ] || continue  # built in, or not needed by this kernel
  name=$(basename "$src")
  case "$src" in
    *.xz) xz -dc "$src" > "$work/modules/${name%.xz}"; name=${name%.xz} ;;
    *.zst) zstd -qdc "$src" > "$work/modules/${name%.zst}"; name=${name%.zst} ;;
    *) cp "$src" "$work/modules/$name" ;;
  esac
  echo "$name" >> "$work/modules.list"
done
install -m 755 "$root/tests/vm/init.sh" "$work/init"
(cd "$work" && find . -path ./initramfs.cpio.gz -prune -o -print | busybox cpio -o -H newc 2>/dev/null | gzip -1 > "$work/initramfs.cpio.gz")

rm -f "$out/vm-status"
# The console is the serial port; the machine powers itself off at the end.
qemu-system-x86_64 -accel tcg -cpu max -smp "${HVX_VM_CPUS:-2}" -m 1024 \
  -nographic -no-reboot -nic none \
  -kernel "$vmlinuz" -initrd "$work/initramfs.cpio.gz" \
  -append "console=ttyS0 quiet panic=-1 hvx.out=$out hvx.tree=$root hvx.script=$script" \
  -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
  -virtfs local,path="$root",mount_tag=tree,security_model=none,readonly=on,multidevs=remap \
  -virtfs local,path="$out",mount_tag=out,security_model=none,multidevs=remap

if [ ! -f "$out/vm-status" ]; then
  echo "vm-run: the machine stopped without a result" >&2
  exit 2
fi
exit "$(cat "$out/vm-status")"
