#!/usr/bin/env bash
# A started class of simulated students left idle, measured from outside: the
# real client is signed in and driven into the class by X input events, left
# alone, and measured with measure-footprint.sh; then it is stopped (with its
# helper and the stand-in server) and the minimal Qt Widgets program (one
# dialog, started as the client is: X11 OpenGL integration off) is measured
# the same way under the same X server, alone. That is one pair; the pairs
# alternate which program goes first, and each run gets fresh settings, data,
# runtime and temporary folders.
#
#     bench/liveclass-footprint.sh [--bin DIR] [--pairs N] [--students N] [--settle S] [--seconds S] [--keep DIR]
#
#   --bin       folder of OrbelClient, devserver and startupbaseline (default build/release/bin)
#   --pairs     client/minimal pairs to measure (default 3)
#   --students  class size (default 1000)
#   --settle    seconds between the class's start and the sample (default 20)
#   --seconds   CPU sample length (default 10)
#   --keep      leave the runs' files there: server and client output, a
#               screenshot, both programs' /proc/PID/smaps
#
# Prints, for pair N, "pairN_order=" (client-first or baseline-first) and
# measure-footprint.sh's lines prefixed "pairN_client_", "pairN_helper_" (the
# sharing helper the classroom starts, when it runs) and "pairN_baseline_",
# with "pairN_rss_ratio", "pairN_pss_ratio" and "pairN_uss_ratio" of client to
# baseline. Then the medians over the pairs, "client_KEY_median" and
# "baseline_KEY_median" for cpu_percent, rss_kib, pss_kib and uss_kib, and
# "rss_ratio", "pss_ratio", "uss_ratio": the median of the pairs' ratios, with
# their range in "..._min" and "..._max".
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=$here/../build/release/bin
pairs=3
students=1000
settle=20
seconds=10
keep=
while [ $# -gt 0 ]; do
    case "$1" in
        --bin) bin=$2; shift 2 ;;
        --pairs) pairs=$2; shift 2 ;;
        --students) students=$2; shift 2 ;;
        --settle) settle=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        -h|--help) sed -n '2,28p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "liveclass-footprint: unknown argument $1" >&2; exit 2 ;;
    esac
done
case "$pairs" in ''|*[!0-9]*|0) echo "liveclass-footprint: --pairs wants a number above 0" >&2; exit 2 ;; esac
bin=$(cd "$bin" && pwd)
for tool in xdotool Xvfb; do
    command -v "$tool" >/dev/null || { echo "liveclass-footprint: $tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d /tmp/liveclass.XXXXXX)
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset XAUTHORITY WAYLAND_DISPLAY

xvfb= server= client= helper= baseline=
stop() {
    for pid in "$@"; do [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; done
    for pid in "$@"; do [ -z "$pid" ] || wait "$pid" 2>/dev/null || true; done
    # The server and the helper are not this shell's children: wait until
    # they are gone, so that the next program is measured alone.
    for pid in "$@"; do
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    done
}
cleanup() {
    stop $baseline $client $helper $server
    [ -z "$xvfb" ] || stop "$xvfb"
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        cp -r "$work"/run* "$keep"/ 2>/dev/null || true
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

# Fresh folders for one program's run; the client's single-instance key
# lives in the temporary folder.
fresh_run() {
    run=$work/$1
    mkdir -p "$run/data" "$run/config" "$run/cache" "$run/runtime" "$run/program" "$run/tmp"
    chmod 700 "$run/runtime"
    export XDG_DATA_HOME=$run/data XDG_CONFIG_HOME=$run/config XDG_CACHE_HOME=$run/cache
    export XDG_RUNTIME_DIR=$run/runtime ORBEL_CONFIG_DIR=$run/program TMPDIR=$run/tmp
}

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

# measure_client PAIR: the client in a started class, then everything of it stopped.
measure_client() {
    local pair=$1 signin main
    fresh_run "run$pair-client"
    server=$(ORBEL_DEVSERVER_HTTP_PORT=0 ORBEL_DEVSERVER_WS_PORT=0 \
        "$here/../scripts/start-devserver.sh" "$bin/devserver" "$run/program" \
        --class-size "$students" --seed 1 2>"$run/devserver.txt") || fail "devserver did not start"
    server_saw() { grep -q -- "$1" "$run/devserver.txt"; }

    ORBEL_RTC_VIRTUAL_DEVICES=1 ORBEL_RTC_SIMULATE_REMOTE=1 "$bin/OrbelClient" >"$run/client.txt" 2>&1 &
    client=$!

    wait_for 30 window_of_size 560 362 >/dev/null || fail "the sign-in dialog did not appear"
    signin=$(window_of_size 560 362)
    sleep 0.5
    xdotool windowfocus "$signin"
    xdotool key --clearmodifiers ctrl+a type --delay 30 teacher
    xdotool key --clearmodifiers Tab type --delay 30 123456
    xdotool key --clearmodifiers Return
    wait_for 30 window_of_size 1280 800 >/dev/null || fail "the main window did not appear (see $run/devserver.txt)"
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
        import -display "$DISPLAY" -window root "$run/liveclass.png" 2>/dev/null || true

    [ -z "$keep" ] || cat "/proc/$client/smaps" >"$run/client-smaps.txt"
    "$here/measure-footprint.sh" --seconds "$seconds" "$client" >"$run/client.footprint"
    sed "s/^/pair${pair}_client_/" "$run/client.footprint"
    helper=$(xdotool search --name '^SnapwellWnd$' getwindowpid 2>/dev/null | head -n 1 || true)
    [ -z "$helper" ] || "$here/measure-footprint.sh" --seconds 0 "$helper" | sed "s/^/pair${pair}_helper_/"
    stop $client $helper $server
    client= helper= server=
}

# measure_baseline PAIR: the minimal program alone.
measure_baseline() {
    local pair=$1
    fresh_run "run$pair-baseline"
    "$bin/startupbaseline" baseline >/dev/null 2>&1 &
    baseline=$!
    wait_for 15 xdotool search --onlyvisible --pid "$baseline" --name '^baseline$' >/dev/null 2>&1 ||
        fail "the minimal program's dialog did not appear"
    sleep 2
    [ -z "$keep" ] || cat "/proc/$baseline/smaps" >"$run/baseline-smaps.txt"
    "$here/measure-footprint.sh" --seconds "$seconds" "$baseline" >"$run/baseline.footprint"
    sed "s/^/pair${pair}_baseline_/" "$run/baseline.footprint"
    stop $baseline
    baseline=
}

value() { sed -n "s/^$2=//p" "$work/$1.footprint"; }

for pair in $(seq "$pairs"); do
    if [ $(( pair % 2 )) = 1 ]; then
        echo "pair${pair}_order=client-first"
        measure_client "$pair"
        measure_baseline "$pair"
    else
        echo "pair${pair}_order=baseline-first"
        measure_baseline "$pair"
        measure_client "$pair"
    fi
    for kind in rss pss uss; do
        awk -v c="$(value "run$pair-client/client" ${kind}_kib)" -v b="$(value "run$pair-baseline/baseline" ${kind}_kib)" \
            -v key="pair${pair}_${kind}_ratio" 'BEGIN { printf "%s=%.2f\n", key, (b > 0) ? c / b : 0 }'
    done | tee -a "$work/ratios"
done

# median [min max] of numbers, one a line
median() {
    sort -g | awk '{ v[NR] = $1 }
        END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%s %s %s\n", m, v[1], v[NR] }'
}
for program in client baseline; do
    for key in cpu_percent rss_kib pss_kib uss_kib; do
        for pair in $(seq "$pairs"); do value "run$pair-$program/$program" "$key"; done |
            median | awk -v key="${program}_${key}_median" '{ print key "=" $1 }'
    done
done
for kind in rss pss uss; do
    sed -n "s/^pair[0-9]*_${kind}_ratio=//p" "$work/ratios" | median |
        awk -v key="${kind}_ratio" '{ printf "%s=%.2f\n%s_min=%.2f\n%s_max=%.2f\n", key, $1, key, $2, key, $3 }'
done
