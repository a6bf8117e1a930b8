#!/usr/bin/env bash
# Benchmark, not a test: Lexidart against the two floor programs on every user path
# (bench_against_floor), and the CPU time a resident Lexidart uses while it sits idle; or the
# launches alone of any programs that answer to Lexidart's names.
#   tools/bench/against-floor.sh BUILD-DIR [ROUNDS] [IDLE-SECONDS]
#   tools/bench/against-floor.sh --launches BUILD-DIR ROUNDS PROGRAM.exe PROGRAM.exe...
# BUILD-DIR is a configured and built tree (build/win32, build/win64, ...); ROUNDS of each
# program in turn (default 9); the idle measurement lasts IDLE-SECONDS (default 60, 0 skips it)
# and reads the resident Wine process's user and system time from /proc, Wine's own threads
# included. Prints the benchmark's lines, then idle_cpu_ms and the resident copy's exit_code
# (whole, as lexidart_e2e reads it); exits non-zero when the benchmark reported a fault.
# --launches times the cold start and the second copy of each PROGRAM (paths on this machine,
# of BUILD-DIR's machine type), each against the first, and skips the idle measurement.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
launches=()
if [ "${1:-}" = --launches ]; then
  [ $# -ge 5 ] || { echo "usage: $0 --launches BUILD-DIR ROUNDS PROGRAM.exe PROGRAM.exe..." >&2; exit 2; }
  for exe in "${@:4}"; do launches+=("$(realpath "$exe")"); done
  set -- "$2" "$3" 0 # BUILD-DIR ROUNDS, and no idle measurement
fi
build=$(realpath "$1")
rounds=${2:-9}
idle=${3:-60}
session=$(mktemp -d /tmp/lexidart-bench.XXXXXX)
run=$top/tools/wine-test/run
resident=''

cleanup() {
  if [ -n "$resident" ] && kill -0 "$resident" 2>/dev/null; then
    "$run" "$session" "$build/tools/e2e/lexidart_e2e.exe" terminate >/dev/null 2>&1 || true
  fi
  "$top/tools/wine-test/session" stop "$session"
}
trap cleanup EXIT

"$top/tools/wine-test/session" start "$session" >/dev/null
pe=$(od -An -tu4 -j60 -N4 "$build/src/app/Lexidart.exe" | tr -d ' ')
if [ "$(od -An -tx2 -j$((pe + 4)) -N2 "$build/src/app/Lexidart.exe" | tr -d ' ')" = 014c ]; then
  "$top/tools/helpserver/register.sh" "$session/prefix" "$build/tools/helpserver" -
else
  "$top/tools/helpserver/register.sh" "$session/prefix" - "$build/tools/helpserver"
fi
log=$session/lookups.log
export LEXIDART_HELP_LOG="Z:${log//\//\\}"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

status=0
if [ ${#launches[@]} -gt 0 ]; then
  programs=()
  for exe in "${launches[@]}"; do programs+=("$(winpath "$exe")"); done
  "$run" "$session" "$build/tools/bench/bench_against_floor.exe" --launches "$rounds" "${programs[@]}" </dev/null |
    tr -d '\r' || status=$?
  exit "$status"
fi
"$run" "$session" "$build/tools/bench/bench_against_floor.exe" "$rounds" "$(winpath "$build/src/app/Lexidart.exe")" \
  "$(winpath "$build/tools/bench/lexidart_floor.exe")" "$(winpath "$build/tools/bench/lexidart_floor_required.exe")" \
  "$(winpath "$build/tools/e2e/lexidart_e2e.exe")" </dev/null | tr -d '\r' || status=$?
[ "$idle" = 0 ] && exit "$status"

"$run" "$session" "$build/src/app/Lexidart.exe" </dev/null >/dev/null 2>&1 &
resident=$!
"$run" "$session" "$build/tools/e2e/lexidart_e2e.exe" wait-window 20000 >/dev/null

# utime and stime are fields 14 and 15 of /proc/PID/stat, in clock ticks; the command name in
# field 2 holds no blanks here.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$resident/stat"; }
sleep 2
before=$(cpu_ticks)
sleep "$idle"
after=$(cpu_ticks)
echo "idle_seconds=$idle"
echo "idle_cpu_ms=$(((after - before) * 1000 / $(getconf CLK_TCK)))"

out=$("$run" "$session" "$build/tools/e2e/lexidart_e2e.exe" exit 60000 </dev/null | tr -d '\r') ||
  "$run" "$session" "$build/tools/e2e/lexidart_e2e.exe" terminate >/dev/null
# Wine's exit status keeps 8 bits of the code; the driver read it whole, or it did not end.
wait "$resident" || true
resident=''
echo "exit_code=$(sed -n 's/^exit=//p' <<<"$out")"
exit "$status"
