#!/usr/bin/env bash
# The footprint of one running process: its CPU use over an interval and its
# memory at the end of it, as "key=value" lines on standard output.
#
#     bench/measure-footprint.sh [--seconds S] PID
#
#   pid=1234
#   seconds=10.00          wall time the CPU was sampled over
#   cpu_percent=3.1        user + system time over that interval, % of one core
#   threads=14
#   vmrss_kib=123456       VmRSS of /proc/PID/status
#   rss_kib=123400         Rss of /proc/PID/smaps_rollup
#   pss_kib=98000          Pss: shared pages split between their users
#   uss_kib=80000          Private_Clean + Private_Dirty: what only this process holds
#   anon_kib=70000         Anonymous (heap, stacks, buffers)
#   swap_kib=0
#
# With --seconds 0 only the memory lines are read (cpu_percent is left out).
# The exit status is 1 when the process is gone before or during the sample.
set -euo pipefail

seconds=10
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds=${2:?--seconds wants a number}; shift 2 ;;
        -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "measure-footprint: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
pid=${1:?usage: measure-footprint.sh [--seconds S] PID}
case "$pid" in *[!0-9]*|'') echo "measure-footprint: PID must be a number" >&2; exit 2 ;; esac
proc=/proc/$pid

# User plus system clock ticks; the command name may hold spaces and
# parentheses, so fields are counted after its last ')'.
cpu_ticks() {
    local line
    read -r line 2>/dev/null < "$proc/stat" || return 1
    line=${line##*) }
    set -- $line
    echo $(( ${12} + ${13} ))
}

# Microseconds, without starting a process.
now_us() { local t=$EPOCHREALTIME; echo $(( ${t/./} )); }

gone() { echo "measure-footprint: process $pid is gone" >&2; exit 1; }

[ -r "$proc/status" ] || gone
echo "pid=$pid"

if [ "$seconds" != 0 ]; then
    ticks_per_second=$(getconf CLK_TCK)
    start_ticks=$(cpu_ticks) || gone
    start_us=$(now_us)
    sleep "$seconds"
    end_ticks=$(cpu_ticks) || gone
    end_us=$(now_us)
    awk -v t="$((end_ticks - start_ticks))" -v hz="$ticks_per_second" -v us="$((end_us - start_us))" \
        'BEGIN { s = us / 1e6; printf "seconds=%.2f\ncpu_percent=%.1f\n", s, 100 * t / hz / s }'
fi

awk '/^Threads:/ { print "threads=" $2 } /^VmRSS:/ { print "vmrss_kib=" $2 }' "$proc/status" || gone
awk '/^Rss:/ { rss = $2 } /^Pss:/ { pss = $2 }
     /^Private_Clean:/ { uss += $2 } /^Private_Dirty:/ { uss += $2 }
     /^Anonymous:/ { anon = $2 } /^Swap:/ { swap = $2 }
     END { if (rss == "") exit 1
           printf "rss_kib=%d\npss_kib=%d\nuss_kib=%d\nanon_kib=%d\nswap_kib=%d\n", rss, pss, uss, anon, swap }' \
    "$proc/smaps_rollup" || gone
