#!/usr/bin/env bash
# A started class of simulated students left idle, measured from outside: the
# real client is signed in and driven into the class by X input events, left
# alone, and measured with measure-footprint.sh; then the minimal Qt Widgets
# program (one dialog) is measured the same way under the same X server.
#
#     bench/liveclass-footprint.sh [--bin DIR] [--students N] [--settle S] [--seconds S] [--keep DIR]
#
#   --bin       folder of OrbelClient, devserver and startupbaseline (default build/release/bin)
#   --students  class size (default 1000)
#   --settle    seconds between the class's start and the sample (default 20)
#   --seconds   CPU sample length (default 10)
#   --keep      leave the run's files there: server and client output, a
#               screenshot, both programs' /proc/PID/smaps
#
# Prints measure-footprint.sh's lines prefixed "client_", "helper_" (the
# sharing helper the classroom starts, when it runs), "baseline_" (the minimal
# program as it starts by default) and "baseline_nogl_" (the same with Qt's
# OpenGL integration off, as the client starts itself), then "rss_ratio",
# "pss_ratio" and "uss_ratio" of client to baseline, and the same with
# "_nogl" of client to baseline_nogl.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$here/../build/release/bin
students=1000
settle=20
seconds=10
keep=
while [ $# -gt 0 ]; do
    case "$1" in
        --bin) bin=$2; shift 2 ;;
        --students) students=$2; shift 2 ;;
        --settle) settle=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "liveclass-footprint: unknown argument $1" >&2; exit 2 ;;
    esac
done
bin=$(cd "$bin" && pwd)
for tool in xdotool Xvfb; do
    command -v "$tool" >/dev/null || { echo "liveclass-footprint: $tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d /tmp/liveclass.XXXXXX)
mkdir -p "$work/data" "$work/config" "$work/cache" "$work/runtime" "$work/program"
chmod 700 "$work/runtime"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime ORBEL_CONFIG_DIR=$work/program TMPDIR=$work
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset XAUTHORITY WAYLAND_DISPLAY

xvfb= server= client= baseline=
cleanup() {
    for pid in $baseline $client $server; do kill "$pid" 2>/dev/null || true; done
    for pid in $baseline $client $server; do wait "$pid" 2>/dev/null || true; done
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        cp -r "$work"/*.txt "$work"/*.png "$work/data" "$keep"/ 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "liveclass-footprint: $*" >&2; exit 1; }

# waits up to $1 seconds for the command after it to succeed
wait_for() {
    local limit=$(( $1 * 10 )); shift
    for _ in $(seq "$limit"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.txt" &
xvfb=$!
wait_for 10 grep -q '^[0-9][0-9]*$' "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")

server=$(ORBEL_DEVSERVER_HTTP_PORT=0 ORBEL_DEVSERVER_WS_PORT=0 \
    "$here/../scripts/start-devserver.sh" "$bin/devserver" "$work/program" \
    --class-size "$students" --seed 1 2>"$work/devserver.txt") || fail "devserver did not start"
server_saw() { grep -q -- "$1" "$work/devserver.txt"; }

ORBEL_RTC_VIRTUAL_DEVICES=1 ORBEL_RTC_SIMULATE_REMOTE=1 "$bin/OrbelClient" >"$work/client.txt" 2>&1 &
client=$!

# The client's window of the given size (the sign-in dialog and the main
# window share their title).
window_of_size() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$client" --name . 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
click_in() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool windowfocus "$1" mousemove $(( X + $2 )) $(( Y + $3 ))
    sleep 0.15
    xdotool click 1
    sleep 0.25
}

wait_for 30 window_of_size 560 362 >/dev/null || fail "the sign-in dialog did not appear"
signin=$(window_of_size 560 362)
sleep 0.5
xdotool windowfocus "$signin"
xdotool key --clearmodifiers ctrl+a type --delay 30 teacher
xdotool key --clearmodifiers Tab type --delay 30 123456
xdotool key --clearmodifiers Return
wait_for 30 window_of_size 1280 800 >/dev/null || fail "the main window did not appear (see $work/devserver.txt)"
main=$(window_of_size 1280 800)
wait_for 15 server_saw "POST course/teachertable -> ok" || fail "the main window did not ask for today's lessons"
sleep 1.5

click_in "$main" 1173 346
wait_for 30 server_saw "opens plan" || fail "the classroom did not open the lesson's channel"
sleep 3
click_in "$main" 910 764
wait_for 30 server_saw 'signal 1009 "start"' || fail "the class did not start"
sleep "$settle"
command -v import >/dev/null &&
    import -display "$DISPLAY" -window root "$work/liveclass.png" 2>/dev/null || true

[ -z "$keep" ] || cat "/proc/$client/smaps" >"$work/client-smaps.txt"
"$here/measure-footprint.sh" --seconds "$seconds" "$client" | sed 's/^/client_/' | tee "$work/client.footprint"
helper=$(xdotool search --name '^SnapwellWnd$' getwindowpid 2>/dev/null | head -n 1 || true)
[ -z "$helper" ] || "$here/measure-footprint.sh" --seconds 0 "$helper" | sed 's/^/helper_/'

# The minimal program twice: as it starts by default (Qt's X11 platform then
# loads the OpenGL drivers with the first window, tens of MiB of mapped
# libraries), and with the OpenGL integration off, as the client runs.
measure_baseline() {
    local name=$1
    shift
    env "$@" "$bin/startupbaseline" baseline >/dev/null 2>&1 &
    baseline=$!
    wait_for 15 xdotool search --onlyvisible --pid "$baseline" --name '^baseline$' >/dev/null 2>&1 ||
        fail "the minimal program's dialog did not appear"
    sleep 2
    [ -z "$keep" ] || cat "/proc/$baseline/smaps" >"$work/$name-smaps.txt"
    "$here/measure-footprint.sh" --seconds "$seconds" "$baseline" | sed "s/^/${name}_/" | tee "$work/$name.footprint"
    kill "$baseline"
    wait "$baseline" 2>/dev/null || true
    baseline=
}
measure_baseline baseline
measure_baseline baseline_nogl QT_XCB_GL_INTEGRATION=none

ratio() {
    local c b
    c=$(sed -n "s/^client_$1=//p" "$work/client.footprint")
    b=$(sed -n "s/^$2_$1=//p" "$work/$2.footprint")
    awk -v c="$c" -v b="$b" 'BEGIN { printf "%.2f\n", (b > 0) ? c / b : 0 }'
}
for kind in rss pss uss; do
    echo "${kind}_ratio=$(ratio ${kind}_kib baseline)"
    echo "${kind}_ratio_nogl=$(ratio ${kind}_kib baseline_nogl)"
done
