#!/bin/sh
# Runs one test in a fresh sandbox: run-test.sh <sandbox> <qpa platform> <program> [args...]
set -e
sandbox=$1; platform=$2; shift 2
rm -rf "$sandbox"
mkdir -p "$sandbox/data" "$sandbox/config" "$sandbox/cache" "$sandbox/runtime" "$sandbox/program"
chmod 700 "$sandbox/runtime"
export XDG_DATA_HOME="$sandbox/data"
export XDG_CONFIG_HOME="$sandbox/config"
export XDG_CACHE_HOME="$sandbox/cache"
export XDG_RUNTIME_DIR="$sandbox/runtime"
export ORBEL_CONFIG_DIR="$sandbox/program"
export ORBEL_TEST_SANDBOX="$sandbox"
# Local sockets live in TMPDIR, and their paths must stay short whatever the
# checkout's path is.
TMPDIR=$(mktemp -d /tmp/orbel-test.XXXXXX)
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export QT_QPA_PLATFORM="$platform"
export LC_ALL=C.UTF-8
# Only read by sanitizer builds: known allocations of Qt and X kept until exit,
# and the program's own fatal-signal handling instead of the sanitizer's.
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
mkdir -p "${ORBEL_TEST_OUTPUT:-$sandbox/output}"
"$@"
