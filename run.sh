#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it with the
# stand-in school server beside it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh Release
bin=build/release/bin
# The build folder is the installation that upgrades go into.
"$bin/OrbelUpdater" --register "$bin" >/dev/null

# The stand-in for the school's servers (devserver/), on its default ports
# with the demo data, for as long as the client runs.
"$bin/devserver" --data devserver/data/demo.json &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/18080) 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || { echo "devserver did not start (is port 18080 taken?)"; break; }
    sleep 0.1
done

# The video engine of this machine: without a camera it offers a test camera
# and microphone, so a class can start; students given the floor show a
# test picture.
if ! ls /dev/video* >/dev/null 2>&1; then
    export ORBEL_RTC_VIRTUAL_DEVICES=${ORBEL_RTC_VIRTUAL_DEVICES:-1}
fi
export ORBEL_RTC_SIMULATE_REMOTE=${ORBEL_RTC_SIMULATE_REMOTE:-1}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the client under Xvfb (xvfb-run)."
    xvfb-run -a -s "-screen 0 1600x900x24" "$bin/OrbelClient" "$@"
else
    "$bin/OrbelClient" "$@"
fi
