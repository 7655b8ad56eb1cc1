#!/usr/bin/env bash
# Installs what is missing, builds, and starts the utility on the built-in
# simulated network (two boards with simulated CANopen slaves).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# Only the programs and libraries a session needs; the tests are built by
# scripts/test.sh.
bash scripts/build.sh normal HVX_Utility HALVEX TERNOX hvx_replay

app=build/normal/bin/HVX_Utility
# The simulated slaves' device descriptions, found from the source tree.
export HVX_EDS_PATH="$PWD/docs/eds${HVX_EDS_PATH:+:$HVX_EDS_PATH}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found; starting the utility under Xvfb." >&2
  exec xvfb-run -a "$app" "$@"
fi
exec "$app" "$@"
