#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it with the
# stand-in school server beside it.
#
#   ./run.sh [client options...]
#   ORBEL_DEMO_UPGRADE=forced ./run.sh   # the upgrade demo, from version 1.0.0
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh Release
bin=build/release/bin
# The build folder is the installation that upgrades go into.
"$bin/OrbelUpdater" --register "$bin" >/dev/null

# The client's settings for runs of this script: config.ini in a folder of
# its own, pointed at the server started below and no other.
config=build/release/run-config
server_options=(--data devserver/data/demo.json)
if [ -n "${ORBEL_DEMO_UPGRADE:-}" ]; then
    # The demo starts again from the version before the upgrade.
    mkdir -p "$config"
    touch "$config/config.ini"
    awk '/^\[/ { group = $0 } !(group == "[version]" && /^version[ \t]*=/) { print } /^\[version\]$/ { print "version=1.0.0" }' \
        "$config/config.ini" >"$config/config.ini.new"
    grep -q '^\[version\]$' "$config/config.ini.new" || printf '\n[version]\nversion=1.0.0\n' >>"$config/config.ini.new"
    mv "$config/config.ini.new" "$config/config.ini"
    server_options+=(--upgrade "$ORBEL_DEMO_UPGRADE")
fi

# The stand-in for the school's servers (devserver/), with the demo data, for
# as long as the client runs: on ports 18080 and 18081, or on free ports when
# those are taken.
server=$(scripts/start-devserver.sh "$bin/devserver" "$config" "${server_options[@]}")
trap 'kill "$server" 2>/dev/null || true' EXIT
export ORBEL_CONFIG_DIR=$PWD/$config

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
