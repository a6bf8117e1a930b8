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
floor='rounds=6
clipboard_16mib_ms lexidart=600.000 floor=290.000 ratio=2.100
clipboard_8mib_ms lexidart=270.000 floor=110.000 ratio=2.400
cold_start_ms lexidart=163.099 floor=150.000 ratio=1.087
handoff_per_s lexidart=755.143 floor=694.988 ratio=1.087
hotkey_ms lexidart=0.824 floor=0.851 ratio=0.969
letters_256ki_ms lexidart=5.000 floor=7.000 ratio=0.709
letters_512ki_ms lexidart=10.000 floor=14.000 ratio=0.714
private_kib lexidart=7244.0 floor=6292.0 difference=952.0
quotes_256ki_ms lexidart=8.000 floor=8.000 ratio=1.000
quotes_512ki_ms lexidart=16.500 floor=16.000 ratio=1.031
second_copy_ms lexidart=228.245 floor=149.886 ratio=1.523
tray_ms lexidart=0.828 floor=0.780 ratio=1.061
growth_letters lexidart=2.000 floor=2.000
growth_quotes lexidart=2.201 floor=2.000
growth_clipboard lexidart=2.200 floor=2.541
spread:cold_start_ms min=1.010 max=1.150
spread:second_copy_ms min=1.400 max=1.600
clipboard_16mib_ms@required lexidart=600.000 floor=290.000 ratio=2.100
clipboard_8mib_ms@required lexidart=270.000 floor=200.000 ratio=1.350
cold_start_ms@required lexidart=163.099 floor=156.000 ratio=1.040
handoff_per_s@required lexidart=755.143 floor=800.000 ratio=0.944
hotkey_ms@required lexidart=0.824 floor=0.851 ratio=0.969
letters_256ki_ms@required lexidart=5.000 floor=7.000 ratio=0.709
letters_512ki_ms@required lexidart=10.000 floor=14.000 ratio=0.714
private_kib@required lexidart=7244.0 floor=7100.0 difference=144.0
quotes_256ki_ms@required lexidart=8.000 floor=8.000 ratio=1.000
quotes_512ki_ms@required lexidart=16.500 floor=16.000 ratio=1.031
second_copy_ms@required lexidart=228.245 floor=211.338 ratio=1.080
tray_ms@required lexidart=0.828 floor=0.812 ratio=1.020
growth_letters@required lexidart=2.000 floor=2.100
growth_quotes@required lexidart=2.201 floor=1.900
growth_clipboard@required lexidart=2.200 floor=2.400
spread:cold_start_ms@required min=0.990 max=1.120
spread:second_copy_ms@required min=1.020 max=1.130
idle_cpu_ms=0
exit_code=0'
expect 'text figure' "$(text_row win64 0 "$text" | figure_of)" '3.210 ms'
expect 'text met' "$(text_row win64 0 "$text" | met_of)" yes
expect 'text slow' "$(text_row win64 0 "${text/1.284/1.620}" | met_of)" no
# Not a finite number: the goal on the same line must not be read in its place.
expect 'text nan' "$(text_row win64 0 "${text/1.284/nan}" | met_of)" no
expect 'dispatch figure' "$(dispatch_row win64 0 "$dispatch" | figure_of)" '4700000 msg/s'
expect 'dispatch met' "$(dispatch_row win64 0 "$dispatch" | met_of)" yes
# Every row, in this order, against each floor in turn: a row lost from the table fails here or
# in the next check.
expect 'floor measures' "$(floor_rows win64 0 "$floor" | awk -F' \\| ' '{ print $2 }' | uniq | paste -sd';')" \
  "Hand-off throughput;Hot key: clipboard lookup;Tray press: clipboard lookup;\
Second copy: hand-off to the resident copy;Cold start: launch to first lookup;\
Memory at rest: private bytes after 100 lookups;Growth: hand-off 512 Ki ÷ 256 Ki units, letters;\
Growth: hand-off 512 Ki ÷ 256 Ki units, double quotes;Growth: clipboard lookup 16 MiB ÷ 8 MiB;\
Hand-off of 256 Ki units, letters;Hand-off of 512 Ki units, letters;Hand-off of 256 Ki units, double quotes;\
Hand-off of 512 Ki units, double quotes;Clipboard lookup of 8 MiB;Clipboard lookup of 16 MiB"
# Each row reads its own line, against its own floor, and its goal the right way round.
expect 'floor met' "$(floor_rows win64 0 "$floor" | sed -n 'p;n' | met_of | paste -sd' ')" \
  'yes yes no no yes no yes no yes yes yes yes yes no no'
expect 'required floor met' "$(floor_rows win64 0 "$floor" | sed -n 'n;p' | met_of | paste -sd' ')" \
  'no yes yes no yes yes yes no yes yes yes yes yes yes no'
expect 'floor figures' "$(floor_rows win64 0 "$floor" | sed -n '1p;11p;15p' | figure_of | paste -sd';')" \
  '755.143 lookups/s;7244.0 KiB;2.201 ×'
expect 'floor baselines' "$(floor_rows win64 0 "$floor" | sed -n '7p;8p' | awk -F' \\| ' '{ print $4 }' |
  paste -sd';')" \
  '149.886 ms floor;211.338 ms floor with required calls'
expect 'launch spreads' "$(floor_rows win64 0 "$floor" | sed -n '9p;10p' | awk -F' \\| ' '{ print $5 }' |
  paste -sd';')" \
  '1.087 (spread 1.010–1.150);1.040 (spread 0.990–1.120)'
expect 'memory below floor' "$(floor_rows win64 0 "${floor/difference=952.0/difference=-12.0}" | sed -n 11p |
  met_of)" yes
expect 'idle met' "$(idle_row win64 "$floor" 0 | met_of)" yes
expect 'idle busy' "$(idle_row win64 "${floor/idle_cpu_ms=0/idle_cpu_ms=30}" 0 | met_of)" no
expect 'idle quick' "$(idle_row win64 "$floor" 1 | figure_of)" 'skipped (--quick)'
expect 'idle exit 3' "$(idle_row win64 "${floor/exit_code=0/exit_code=3}" 0 | met_of)" no

# A benchmark that reported a fault, or whose output is cut short, never meets its goal.
expect 'text exit 1' "$(text_row win64 1 "$text" | met_of)" no
expect 'dispatch lost' "$(dispatch_row win32 1 "$dispatch
lost messages: 3 of 360000" | met_of)" no
expect 'dispatch cut short' "$(dispatch_row win32 0 "${dispatch%ratio*}" | met_of)" no
expect 'floor exit 1' "$(floor_rows win32 1 "$floor" | met_of | sort -u)" no
expect 'floor fault' "$(floor_rows win32 0 "fault: lost lookups: hand-off
$floor" | sed -n 1p | figure_of)" 'failed (exit 0: lost lookups: hand-off)'
expect 'floor fault met' "$(floor_rows win32 0 "fault: lost lookups: hand-off
$floor" | met_of | sort -u)" no
expect 'floor line missing' "$(floor_rows win32 0 "$(printf '%s\n' "$floor" | grep -v '^tray_ms')" | sed -n 5p |
  met_of)" no
expect 'floor figure missing' "$(floor_rows win32 0 "${floor/growth_quotes lexidart=2.201/growth_quotes}" |
  sed -n 15p | figure_of)" 'failed (exit 0)'
expect 'spread missing' "$(floor_rows win32 0 "$(printf '%s\n' "$floor" | grep -v '^spread:cold_start_ms@')" |
  sed -n 10p | met_of)" no
expect 'idle failed' "$(idle_row win32 '' 0 | met_of)" no

# Imports: the runtime DLLs that a non-static link brings are not system DLLs.
for d in KERNEL32.dll msvcrt.dll USER32.dll api-ms-win-crt-runtime-l1-1-0.dll; do
  system_dll "$d" || expect "system $d" no yes
done
for d in libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll; do
  system_dll "$d" && expect "not system $d" yes no
done

[ "$failures" = 0 ] && echo 'run-all self-test: all passed' || echo "run-all self-test: $failures failed"
[ "$failures" = 0 ]
