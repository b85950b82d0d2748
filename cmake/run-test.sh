#!/bin/sh
# Runs one test in a fresh sandbox: run-test.sh <sandbox> <qpa platform> <program> [args...]
set -e
sandbox=$1; platform=$2; shift 2
rm -rf "$sandbox"
mkdir -p "$sandbox/data" "$sandbox/config" "$sandbox/cache" "$sandbox/runtime" "$sandbox/program" "$sandbox/tmp"
chmod 700 "$sandbox/runtime"
export XDG_DATA_HOME="$sandbox/data"
export XDG_CONFIG_HOME="$sandbox/config"
export XDG_CACHE_HOME="$sandbox/cache"
export XDG_RUNTIME_DIR="$sandbox/runtime"
export ORBEL_CONFIG_DIR="$sandbox/program"
export ORBEL_TEST_SANDBOX="$sandbox"
export TMPDIR="$sandbox/tmp"
export QT_QPA_PLATFORM="$platform"
export LC_ALL=C.UTF-8
mkdir -p "${ORBEL_TEST_OUTPUT:-$sandbox/output}"
exec "$@"
