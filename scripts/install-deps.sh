#!/usr/bin/env bash
# Installs the Debian packages the toolkit needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev
  python3-can can-utils
  clang-format
  clang libclang-rt-14-dev
  xvfb xauth
  dpkg-dev file
  qemu-system-x86 busybox-static bc procps
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

# The kernel of the SocketCAN test machine (scripts/vm-run.sh), fetched once
# from Debian's archive into build/vm-kernel; later runs find it there.
bash "$(dirname "$0")/vm-kernel.sh" >/dev/null
