#!/usr/bin/env bash
# Builds the Debian package hvx-toolkit_<version>_<arch>.deb in build/package.
#   scripts/package.sh
# The tree is configured for the prefix /usr (the libraries then go to
# /usr/lib/<multiarch>), without tests and benchmarks; cpack strips the files.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/package -G Ninja -DCMAKE_INSTALL_PREFIX=/usr \
  -DHVX_BUILD_TESTS=OFF -DHVX_BUILD_BENCH=OFF >/dev/null
cmake --build build/package -j "$(nproc)"
(cd build/package && cpack -G DEB)
ls -l build/package/hvx-toolkit_*.deb
