#!/bin/busybox sh
# /init of the SocketCAN test machine (busybox, see scripts/vm-run.sh): loads
# the CAN and 9p modules, mounts the host's root and the project's tree
# read-only and the output directory writable, runs the test script inside
# the host's tree and powers off. The script's exit status is written to vm-status in the output share.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev

for m in $(cat /modules.list); do
  insmod "/modules/$m" || echo "vm: cannot load $m"
done

arg() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" /proc/cmdline; }
outdir=$(arg hvx.out)
script=$(arg hvx.script)
tree=$(arg hvx.tree)

mkdir -p /root
if ! mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000,cache=loose host /root; then
  echo "vm: cannot mount the host's tree"; poweroff -f
fi
mount -t proc proc /root/proc
mount -t sysfs sys /root/sys
mount -t devtmpfs dev /root/dev
mkdir -p /root/dev/pts /root/dev/shm
ln -sf /proc/self/fd /root/dev/fd
ln -sf /proc/self/fd/0 /root/dev/stdin
ln -sf /proc/self/fd/1 /root/dev/stdout
ln -sf /proc/self/fd/2 /root/dev/stderr
mount -t devpts devpts /root/dev/pts
mount -t tmpfs tmp /root/dev/shm
mount -t tmpfs tmp /root/tmp
mount -t tmpfs run /root/run
# The project's tree and the output directory come on shares of their own,
# mounted last: a tree under /tmp or /run would be hidden by the tmpfs above.
mkdir -p "/root$tree" 2>/dev/null
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000,cache=loose tree "/root$tree"
mkdir -p "/root$outdir" 2>/dev/null
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 out "/root$outdir"

echo "vm: up after $(cut -d' ' -f1 /proc/uptime) s"
chroot /root /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/tmp TMPDIR=/tmp LANG=C.UTF-8 HVX_VM=1 HVX_OUT="$outdir" \
  /bin/bash "$script" "$outdir"
echo $? > "/root$outdir/vm-status"
sync
umount "/root$outdir"
poweroff -f
