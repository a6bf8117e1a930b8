#!/usr/bin/env bash
# Checks run-all.sh's reading of benchmark output without Wine: a misread figure or a goal
# compared the wrong way round would print a "yes" the run never earned.
#   tools/bench/run-all-selftest.sh
set -uo pipefail
# shellcheck source=run-all.sh
. "$(dirname "$0")/run-all.sh"
set +e
failures=0

expect() { # expect NAME ACTUAL EXPECTED
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  got:      %s\n  expected: %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
met_of() { awk -F' \\| ' '{ sub(/ \|$/, "", $7); print $7 }'; }
figure_of() { awk -F' \\| ' '{ print $3 }'; }

# The goals at, just inside and just outside their bounds, both directions.
expect 'le at bound' "$(meets 1.500 '<=' 1.5)" yes
expect 'le outside' "$(meets 1.501 '<=' 1.5)" no
expect 'ge at bound' "$(meets 0.950 '>=' 0.95)" yes
expect 'ge outside' "$(meets 0.949 '>=' 0.95)" no
expect 'eq zero' "$(meets 0 '=' 0)" yes
expect 'eq non-zero' "$(meets 10 '=' 0)" no
expect 'not a number' "$(meets '' '<=' 1.5)" no

# Output in the benchmarks' printed formats; "ratio" must not be taken from the ratio_4_senders line.
text='units 200000, best of 7
SharedText       3.210 ms
std::wstring     2.500 ms
ratio            1.284 (goal <= 1.5)'
dispatch='64-bit, 20000 messages per round, 9 rounds each
thunk + RouteMessage       4700000 messages/s
plain procedure            4750000 messages/s
ratio                        0.987 (median of paired rounds; goal >= 0.95)'
handoff='lookups=1000
bare_per_s=1500
handoff_per_s=1400
ratio=0.93
handoff_4_senders_per_s=1300
ratio_4_senders=0.87
idle_cpu_ms=0'
expect 'text figure' "$(text_row win64 0 "$text" | figure_of)" '3.210 ms'
expect 'text met' "$(text_row win64 0 "$text" | met_of)" yes
expect 'text slow' "$(text_row win64 0 "${text/1.284/1.620}" | met_of)" no
expect 'dispatch figure' "$(dispatch_row win64 0 "$dispatch" | figure_of)" '4700000 msg/s'
expect 'dispatch met' "$(dispatch_row win64 0 "$dispatch" | met_of)" yes
expect 'handoff ratio' "$(handoff_rows win64 0 "$handoff" 0 | head -1 | awk -F' \\| ' '{print $5}')" 0.93
expect 'handoff met' "$(handoff_rows win64 0 "$handoff" 0 | head -1 | met_of)" yes
expect 'idle met' "$(handoff_rows win64 0 "$handoff" 0 | tail -1 | met_of)" yes
expect 'idle busy' "$(handoff_rows win64 0 "${handoff/idle_cpu_ms=0/idle_cpu_ms=30}" 0 | tail -1 | met_of)" no

# A benchmark that reported a fault, or whose output is cut short, never meets its goal.
expect 'text exit 1' "$(text_row win64 1 "$text" | met_of)" no
expect 'dispatch lost' "$(dispatch_row win32 1 "$dispatch
lost messages: 3 of 360000" | met_of)" no
expect 'dispatch cut short' "$(dispatch_row win32 0 "${dispatch%ratio*}" | met_of)" no
expect 'handoff failed' "$(handoff_rows win32 1 '' 0 | head -1 | met_of)" no
expect 'idle failed' "$(handoff_rows win32 1 '' 0 | tail -1 | met_of)" no

# Imports: the runtime DLLs that a non-static link brings are not system DLLs.
for d in KERNEL32.dll msvcrt.dll USER32.dll api-ms-win-crt-runtime-l1-1-0.dll; do
  system_dll "$d" || expect "system $d" no yes
done
for d in libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll; do
  system_dll "$d" && expect "not system $d" yes no
done

[ "$failures" = 0 ] && echo 'run-all self-test: all passed' || echo "run-all self-test: $failures failed"
[ "$failures" = 0 ]
