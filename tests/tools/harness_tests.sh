#!/usr/bin/env bash
# Checks tests/e2e/harness.sh without Wine, with a stand-in driver and a log written by hand:
# each group here breaks what a test leans on, and the harness must fail it (or pass it, for the
# first), as it would a broken product.
set -euo pipefail
harness=$(cd "$(dirname "$0")/../e2e" && pwd)/harness.sh
session=$(mktemp -d)
trap 'rm -rf "$session"' EXIT
echo "WINEPREFIX=$session/prefix" >"$session/env"
touch "$session/Lexidart.exe" "$session/lexidart_e2e.exe"
cat >"$session/groups.sh" <<'EOF'
. "$HARNESS"
# The resident copy is process 7; the driver answers as told, and waits take no time.
resident_pid=7 exit_code=0 tray=0 drained=0
tool() {
  case $1 in
    exit) echo "exit=$exit_code" ;;
    drain) return $drained ;;
    has-icon) echo icon=1 ;;
    tray-icons) [ $tray == 0 ] && printf 'icon=Lexidart\nicons=1\n' || return $tray ;;
    post) return 1 ;;
  esac
}
sleep() { SECONDS=$((SECONDS + 1)); }
logged() { echo "2026-12-10T00:00:00.000Z pid=$1 arch=x64 hr=0x00000000 ok keyword=\"$2\"" >>"$log"; }
group_good() { logged 7 ''; expect_lookups "an empty text" ''; expect_tray "icon" 1:Lexidart; stop_resident; }
group_empty_missing() { expect_lookups "an empty text" ''; }
group_late() { logged 7 A; expect_lookups "A" A; logged 7 Late; stop_resident; }
group_exit_code() { exit_code=256; stop_resident; }
group_not_drained() { drained=1; logged 7 A; expect_lookups "A" A; }
group_stimulus_failed() { tool post 2024 129 0x201; expect_lookups "nothing"; }
group_tray_unreadable() { tray=3; expect_tray "icon" 1:Lexidart; }
group_tray_failed() { tray=1; expect_tray "icon" 1:Lexidart; }
group_driver_died() { local why='wine says why'; echo "err:module:$why" >>"$work/tool.err"; false; }
run_group
EOF
failures=0
expect() {  # group, wanted status, wanted text in the output
  local out status=0
  out=$(HARNESS=$harness bash "$session/groups.sh" "$session" "$session/Lexidart.exe" "$session/lexidart_e2e.exe" - - "$1" 2>&1) ||
    status=$?
  if [ $status != "$2" ] || [[ $out != *"$3"* ]]; then
    echo "FAIL $1: exit status $status, wanted $2 and '$3'; it said: $out"
    failures=$((failures + 1))
  fi
}
expect good 0 'groups [good]: passed'
expect empty_missing 1 'looked up 0 [], wanted 1 []'
expect late 1 'looked up after the last lookup awaited: [Late]'
expect exit_code 1 "exit code after E&xit: got '256'"
expect not_drained 1 'A: the resident copy did not take its messages'
expect stimulus_failed 1 'failed (group_stimulus_failed line'
expect tray_unreadable 0 'passed, 1 skipped'
expect tray_failed 1 "the notification area's tips: got ''"
expect driver_died 1 'err:module:wine says why'
expect no_such_group 2 "no group 'no_such_group'"
[ $failures == 0 ] && echo "harness tests: all passed" || echo "harness tests: $failures failed"
[ $failures == 0 ]
