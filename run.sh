#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh Release
bin=build/release/bin

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the client under Xvfb (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1600x900x24" "$bin/OrbelClient" "$@"
fi
exec "$bin/OrbelClient" "$@"
