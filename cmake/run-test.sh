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
xvfb=
# Shared-memory segments of single-instance guards that a test killed outlive
# it; their keys come from key files in TMPDIR (ftok with 'Q'), so they are
# found and removed before the folder goes.
release_segments() {
    for file in "$TMPDIR"/qipc_sharedmemory_*; do
        [ -e "$file" ] || continue
        set -- $(stat -c '%i %d' "$file")
        key=$(printf '0x%08x' $(( ($1 & 0xffff) | (($2 & 0xff) << 16) | (0x51 << 24) )))
        ipcs -m | awk -v key="$key" '$1 == key && $6 == 0 { found = 1 } END { exit !found }' \
            && ipcrm -M "$key" 2>/dev/null
    done
}
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
    release_segments
    rm -rf "$TMPDIR"
}
trap cleanup EXIT
export QT_QPA_PLATFORM="$platform"
# A test with windows gets an X server of its own: tests that run at the same
# time must not cover each other's windows, as some compare screen grabs.
# Xvfb picks a free display itself and writes its number once it listens.
if [ "$platform" = xcb ]; then
    Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp -noreset \
        3>"$TMPDIR/display" 2>"$TMPDIR/xvfb.log" &
    xvfb=$!
    for _ in $(seq 200); do
        grep -q '^[0-9][0-9]*$' "$TMPDIR/display" 2>/dev/null && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.05
    done
    if ! grep -q '^[0-9][0-9]*$' "$TMPDIR/display"; then
        echo "run-test.sh: Xvfb did not start:" >&2
        cat "$TMPDIR/xvfb.log" >&2
        exit 1
    fi
    DISPLAY=:$(cat "$TMPDIR/display")
    export DISPLAY
    unset XAUTHORITY WAYLAND_DISPLAY
fi
export LC_ALL=C.UTF-8
# Windows draw as the program draws them (app/main.cpp): the X11 platform's
# OpenGL integration stays off, also in the quick-test page's web engine. With
# it on, the first window loads the machine's GL driver, and on some machines
# (Mesa on an AMD EPYC) the driver's one-time set-up keeps a block that
# LeakSanitizer reports as a leak in an unloaded module once the driver is gone:
# a finding about the driver, not about us, that no suppression could name
# without also hiding leaks of ours. Off, no GL driver is ever loaded.
export QT_XCB_GL_INTEGRATION=none
# Only read by sanitizer builds: known allocations of Qt and X kept until exit,
# and the program's own fatal-signal handling instead of the sanitizer's.
# The sanitizer runtime's __tls_get_addr hook (up to GCC 13) takes a heap block
# of dynamic TLS that happens to sit 16 bytes into a page for an old glibc's
# header and reads a bogus range from it; the leak check at exit then crashes
# ("Tracer caught signal 11") and the program ends with 1 now and then. Left
# unhooked, those blocks are plain heap memory reachable from the thread.
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Undefined behaviour fails the test, as a sanitizer's other findings do.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
mkdir -p "${ORBEL_TEST_OUTPUT:-$sandbox/output}"
status=0
"$@" || status=$?
# A program of the test that crashed, the client above all, leaves its dump
# in its data folder (".../vesta/OrbelClient/crash/"), also where the test
# itself saw nothing wrong: the crash came after its last look, at the
# program's end, or in a process it does not watch. Tests that crash a program
# on purpose remove the dumps they expected once they have read them.
dumps=$(find "$sandbox/data" -path '*/vesta/OrbelClient/crash/*' -type f 2>/dev/null)
if [ -n "$dumps" ]; then
    echo "run-test.sh: a program crashed during the test and left its dump:" >&2
    for dump in $dumps; do
        echo "--- $dump" >&2
        head -c 4000 "$dump" >&2
        echo >&2
    done
    [ "$status" -ne 0 ] || status=1
fi
exit $status
