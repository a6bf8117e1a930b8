#!/usr/bin/env bash
# Performance table for both presets, not part of CI:
#   tools/bench/run-all.sh [--quick]
# Builds the win32 and win64 presets in build/pf32 and build/pf64, runs the benchmarks of each
# in one Wine session of its own and prints a markdown table. --quick skips the 60 s idle
# measurement of each preset. Every figure is printed beside a baseline from the same run.
set -euo pipefail

# Sample sizes are printed with one decimal, so a boundary case such as 192.0 KiB still counts
# as met; awk does the comparison because bash has no floating point.
meets() { # meets FIGURE OP GOAL -> yes/no
  awk -v f="$1" -v g="$3" -v op="$2" 'BEGIN {
    if (f !~ /^-?[0-9]+(\.[0-9]+)?$/) { print "no"; exit }
    ok = (op == "<=") ? (f <= g) : (op == ">=") ? (f >= g) : (f == g)
    print ok ? "yes" : "no" }'
}

# field OUTPUT LABEL -> the token after LABEL (and blanks, unless LABEL ends with "=") at the
# start of a line when it is a finite number, or nothing.
field() {
  printf '%s\n' "$1" | awk -v l="$2" 'index($0, l) == 1 {
    rest = substr($0, length(l) + 1)
    if (l !~ /=$/ && rest !~ /^[ \t]/) next
    split(rest, t, " ")
    if (t[1] ~ /^-?[0-9]+(\.[0-9]+)?$/) print t[1]
    exit }'
}

row() { printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$@"; }

# A benchmark that reports a fault (lost messages, differing checksums, a non-zero exit) or
# whose output lacks a figure gets no "yes", whatever its ratio says.
# ratio_row PRESET STATUS OUTPUT MEASURE FIGURE-LABEL BASELINE-LABEL UNIT OP GOAL: one benchmark
# that prints its figure, its baseline and their ratio on lines that start with the labels.
ratio_row() {
  local out=$3 unit=$7 op=$8 goal=$9 a b r shown
  a=$(field "$out" "$5") b=$(field "$out" "$6") r=$(field "$out" 'ratio')
  shown="${op/<=/≤} $goal"
  shown=${shown/>=/≥}
  if [ "$2" != 0 ] || [ -z "$a" ] || [ -z "$b" ] || [ -z "$r" ]; then
    row "$1" "$4" "failed (exit $2)" "${b:-?} $unit $6" "${r:-?}" "$shown" 'no'
    return
  fi
  row "$1" "$4" "$a $unit" "$b $unit $6" "$r" "$shown" "$(meets "$r" "$op" "$goal")"
}
text_row() { ratio_row "$1" "$2" "$3" 'Text: SharedText append' 'SharedText' 'std::wstring' ms '<=' 1.5; }
dispatch_row() {
  ratio_row "$1" "$2" "$3" 'Dispatch: thunk + RouteMessage' 'thunk + RouteMessage' 'plain procedure' msg/s '>=' 0.95
}

# pick OUTPUT KEY NAME -> the value of NAME= on the line that starts with KEY when it is a finite
# number, or nothing.
pick() {
  printf '%s\n' "$1" | awk -v k="$2" -v n="$3" '$1 == k {
    for (i = 2; i <= NF; i++) if (index($i, n "=") == 1) { v = substr($i, length(n) + 2); break }
    if (v ~ /^-?[0-9]+(\.[0-9]+)?$/) print v
    exit }'
}

# The rows of bench_against_floor: MEASURE|KEY|UNIT|KIND|OP|GOAL|GOAL-REQUIRED, each row once
# against the plain floor (GOAL) and once against the floor with the required calls
# (GOAL-REQUIRED), whose lines bear the key KEY@required. KIND "ratio": Lexidart's figure divided
# by the floor's; "launch": the same, shown with the least and greatest of the rounds' ratios;
# "difference": Lexidart's less the floor's, in UNIT; "growth": each program's time at the larger
# size divided by its time at the smaller one.
floor_measures=(
  'Hand-off throughput|handoff_per_s|lookups/s|ratio|>=|0.95|0.95'
  'Hot key: clipboard lookup|hotkey_ms|ms/lookup|ratio|<=|1.05|1.05'
  'Tray press: clipboard lookup|tray_ms|ms/lookup|ratio|<=|1.05|1.05'
  'Second copy: hand-off to the resident copy|second_copy_ms|ms|launch|<=|1.10|1.05'
  'Cold start: launch to first lookup|cold_start_ms|ms|launch|<=|1.20|1.05'
  'Memory at rest: private bytes after 100 lookups|private_kib|KiB|difference|<=|256|256'
  'Growth: hand-off 512 Ki ÷ 256 Ki units, letters|growth_letters|×|growth|<=|2.2|2.2'
  'Growth: hand-off 512 Ki ÷ 256 Ki units, double quotes|growth_quotes|×|growth|<=|2.2|2.2'
  'Growth: clipboard lookup 16 MiB ÷ 8 MiB|growth_clipboard|×|growth|<=|2.2|2.2'
  'Hand-off of 256 Ki units, letters|letters_256ki_ms|ms|ratio|<=|1.5|1.5'
  'Hand-off of 512 Ki units, letters|letters_512ki_ms|ms|ratio|<=|1.5|1.5'
  'Hand-off of 256 Ki units, double quotes|quotes_256ki_ms|ms|ratio|<=|1.5|1.5'
  'Hand-off of 512 Ki units, double quotes|quotes_512ki_ms|ms|ratio|<=|1.5|1.5'
  'Clipboard lookup of 8 MiB|clipboard_8mib_ms|ms|ratio|<=|1.5|1.5'
  'Clipboard lookup of 16 MiB|clipboard_16mib_ms|ms|ratio|<=|1.5|1.5'
)

# floor_rows PRESET STATUS OUTPUT: two rows per entry of floor_measures, the plain floor's first.
# A fault, a non-zero exit or a missing line (a launch row's spread included) fails the row.
floor_rows() {
  local out=$3 entry measure key unit kind op goals goal suffix floor k a b r lo hi shown fault
  fault=$(printf '%s\n' "$out" | sed -n 's/^fault: //p' | head -1)
  for entry in "${floor_measures[@]}"; do
    IFS='|' read -r measure key unit kind op goals <<<"$entry"
    for suffix in '' @required; do
      goal=${goals%|*} floor=floor
      [ -n "$suffix" ] && goal=${goals#*|} floor='floor with required calls'
      k=$key$suffix
      a=$(pick "$out" "$k" lexidart) b=$(pick "$out" "$k" floor) lo='' hi=''
      case $kind in
        ratio) r=$(pick "$out" "$k" ratio) ;;
        launch)
          r=$(pick "$out" "$k" ratio) lo=$(pick "$out" "spread:$k" min) hi=$(pick "$out" "spread:$k" max)
          if [ -n "$r" ] && [ -n "$lo" ] && [ -n "$hi" ]; then r="$r (spread $lo–$hi)"; else r=''; fi
          ;;
        difference) r=$(pick "$out" "$k" difference) ;;
        growth) r=$a ;;
      esac
      shown="${op/<=/≤} $goal"
      shown=${shown/>=/≥}
      [ "$kind" = difference ] && shown="$shown $unit"
      if [ "$2" != 0 ] || [ -n "$fault" ] || [ -z "$a" ] || [ -z "$b" ] || [ -z "$r" ]; then
        row "$1" "$measure" "failed (exit $2${fault:+: $fault})" "${b:-?} $unit $floor" "${r:-?}" "$shown" 'no'
      else
        row "$1" "$measure" "$a $unit" "$b $unit $floor" "$r" "$shown" "$(meets "${r%% *}" "$op" "$goal")"
      fi
    done
  done
}

# idle_row PRESET OUTPUT QUICK: measured after the floor rows, whether or not they failed; the
# idle copy must then end with 0.
idle_row() {
  local idle code
  idle=$(field "$2" 'idle_cpu_ms=') code=$(field "$2" 'exit_code=')
  if [ "$3" = 1 ]; then
    row "$1" 'Idle: CPU in 60 s' 'skipped (--quick)' '—' '—' '0 ms' '—'
  elif [ -z "$idle" ] || [ "$code" != 0 ]; then
    row "$1" 'Idle: CPU in 60 s' "failed: ${idle:+$idle ms, }exit code ${code:-unknown}" '—' '—' '0 ms' 'no'
  else
    row "$1" 'Idle: CPU in 60 s' "$idle ms" '—' '—' '0 ms' "$(meets "$idle" '=' 0)"
  fi
}

# Windows' own DLLs and the API sets; anything else (libstdc++-6.dll, libgcc_s_*.dll,
# libwinpthread-1.dll) would be missing on a user's machine.
system_dll() {
  case "${1,,}" in
    kernel32.dll | user32.dll | gdi32.dll | shell32.dll | ole32.dll | oleaut32.dll | advapi32.dll | \
      comctl32.dll | comdlg32.dll | msvcrt.dll | shlwapi.dll | uxtheme.dll | version.dll | \
      ws2_32.dll | api-ms-win-*.dll) return 0 ;;
    *) return 1 ;;
  esac
}

size_rows() { # size_rows PRESET EXE TRIPLET
  local exe=$2 copy bytes kib dlls all=yes d
  if ! [ -f "$exe" ]; then
    row "$1" 'Size: Lexidart.exe stripped' 'not available: Lexidart target not built' '—' '—' '≤ 192 KiB' '—'
    row "$1" 'Size: imports' 'not available' '—' '—' 'system DLLs only' '—'
    return
  fi
  copy=$(mktemp)
  "$3-strip" -o "$copy" "$exe"
  bytes=$(stat -c %s "$copy")
  dlls=$("$3-objdump" -p "$copy" | awk '/DLL Name:/ {print $3}' | sort -fu)
  rm -f "$copy"
  kib=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1024 }')
  row "$1" 'Size: Lexidart.exe stripped' "$kib KiB ($bytes bytes)" '—' '—' '≤ 192 KiB' "$(meets "$kib" '<=' 192)"
  for d in $dlls; do system_dll "$d" || all=no; done
  row "$1" 'Size: imports' "$(printf '%s\n' "$dlls" | paste -sd' ')" '—' '—' 'system DLLs only' "$all"
}

run_preset() { # run_preset PRESET BUILD-DIR TRIPLET
  local preset=$1 build=$2 session out status
  [ -f "$build/CMakeCache.txt" ] || cmake --preset "$preset" -B "$build" >"$build.configure.log" 2>&1 ||
    { echo "configure of $preset failed: $build.configure.log" >&2; return 1; }
  cmake --build "$build" -j2 --target bench_text_append bench_dispatch bench_against_floor >"$build.build.log" 2>&1 ||
    { echo "build of $preset failed: $build.build.log" >&2; return 1; }

  session=$sessions/$preset
  "$top/tools/wine-test/session" start "$session" >/dev/null
  status=0
  out=$("$top/tools/wine-test/run" "$session" "$build/tools/bench/bench_text_append.exe" </dev/null 2>/dev/null |
    tr -d '\r') || status=$?
  printf '%s\n' "$out" >"$build.text.log"
  text_row "$preset" "$status" "$out" >>"$table"
  status=0
  out=$("$top/tools/wine-test/run" "$session" "$build/tools/bench/bench_dispatch.exe" </dev/null 2>/dev/null |
    tr -d '\r') || status=$?
  printf '%s\n' "$out" >"$build.dispatch.log"
  dispatch_row "$preset" "$status" "$out" >>"$table"
  "$top/tools/wine-test/session" stop "$session"

  # It starts a session of its own, with the stand-in help system registered in it.
  status=0
  out=$("$top/tools/bench/against-floor.sh" "$build" "$rounds" "$([ "$quick" = 1 ] && echo 0 || echo 60)" \
    2>"$build.floor.err") || status=$?
  printf '%s\n' "$out" >"$build.floor.log"
  floor_rows "$preset" "$status" "$out" >>"$table"
  idle_row "$preset" "$out" "$quick" >>"$table"
  size_rows "$preset" "$build/src/app/Lexidart.exe" "$3" >>"$table"
}

# A failed step must not leave a wineserver or an Xvfb behind.
cleanup() {
  local s
  for s in "$sessions"/win32 "$sessions"/win64; do
    if [ -e "$s/env" ]; then "$top/tools/wine-test/session" stop "$s" >/dev/null 2>&1 || true; fi
  done
  rm -rf "$sessions"
}

main() {
  quick=0
  rounds=9
  case "${1:-}" in
    --quick) quick=1 ;;
    '') ;;
    *) echo "usage: tools/bench/run-all.sh [--quick]" >&2; exit 2 ;;
  esac
  top=$(cd "$(dirname "$0")/../.." && pwd)
  sessions=$(mktemp -d /tmp/lexidart-run-all.XXXXXX)
  table=$sessions/table.md
  trap cleanup EXIT
  mkdir -p "$top/build"
  {
    row Preset Measure Figure Baseline Ratio Goal 'Met?'
    row --- --- --- --- --- --- ---
  } >"$table"
  run_preset win32 "$top/build/pf32" i686-w64-mingw32
  run_preset win64 "$top/build/pf64" x86_64-w64-mingw32
  cat "$table"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then main "$@"; fi
