#!/usr/bin/env bash
# End-to-end tests of Lexidart.exe: the real program, resident in a Wine session made by
# tools/wine-test/session (virtual desktop, Xvfb), looking names up in the stand-in help server.
# Lookups are counted in the server's log; every lookup must come from the resident copy.
#   e2e.sh SESSION-DIR LEXIDART.EXE LEXIDART_E2E.EXE HELP-DIR-WIN32 HELP-DIR-WIN64 GROUP
# The help directories are those of tools/helpserver/register.sh ("-" for the other machine).
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
session=$(cd "$1" && pwd)
exe=$(realpath "$2") tool=$(realpath "$3") help32=$4 help64=$5 group=$6
run=$top/tools/wine-test/run
register=$top/tools/helpserver/register.sh
set -a
. "$session/env"
set +a

work=$(mktemp -d "$session/e2e-$group.XXXXXX")
log=$work/lookups.log
export LEXIDART_HELP_LOG="Z:${log//\//\\}"
winexe="Z:${exe//\//\\}"
failures=0 seen=0 resident_waiter='' resident_pid='' launched='' xclip_pid='' holder=''

fail() {
  echo "FAIL [$group]: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # what, got, wanted
  [ "$2" == "$3" ] || fail "$1: got '$2', wanted '$3'"
}

tool() {  # runs lexidart_e2e; its output on stdout, without CRs
  "$run" "$session" "$tool" "$@" </dev/null 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}
value_of() { sed -n "s/^$1=//p" <<<"$2" | head -n 1; }  # key, tool output

cleanup() {
  if [ -n "$resident_waiter" ] && kill -0 "$resident_waiter" 2>/dev/null; then
    tool terminate >/dev/null
    wait "$resident_waiter" 2>/dev/null
  fi
  [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The resident copy: started with Wine's argument passing, or (launch) with one exact command
# line, for texts with quotes, which Wine's own command line would escape.
start_resident() {
  "$run" "$session" "$exe" "$@" </dev/null >/dev/null 2>&1 &
  resident_waiter=$! launched=''
  await_resident
}
launch_resident() {  # the command line after the program's quoted path
  tool launch --wait "\"$winexe\"$1" >"$work/launch.out" &
  resident_waiter=$! launched=$work/launch.out
  await_resident
}
await_resident() {
  local out
  out=$(tool wait-window 20000) || { fail "no resident window appeared"; return 1; }
  resident_pid=$(value_of pid "$out")
}
# Exit through the tray command; the process must end with 0 and take its window along.
stop_resident() {
  local code
  tool post 0x111 1001 0 || fail "could not post E&xit"
  wait "$resident_waiter"
  code=$?
  [ -n "$launched" ] && code=$(value_of exit "$(cat "$launched")")
  resident_waiter=''
  expect_eq "exit code after E&xit" "$code" 0
  tool wait-gone 5000 || fail "the main window outlived E&xit"
}
# A second copy with Wine's argument passing; it must end with 0.
second_copy() {
  "$run" "$session" "$exe" "$@" </dev/null >/dev/null 2>&1
  expect_eq "second copy's exit code ($*)" "$?" 0
}
second_copy_launch() {  # exact command line after the program's quoted path
  local out
  out=$(tool launch --wait "\"$winexe\"$1")
  expect_eq "second copy's exit code ($1)" "$(value_of exit "$out")" 0
}

log_lines() { [ -e "$log" ] && wc -l <"$log" || echo 0; }
# Takes the log lines that are new since the last call into `fresh`: their keywords, one per
# line as the log escapes them. Each must come from the resident copy.
take_new_keywords() {
  local total line
  total=$(log_lines)
  fresh=''
  while IFS= read -r line; do
    [[ $line == *" pid=$resident_pid "* ]] || fail "a lookup outside the resident copy: $line"
    line=${line#* keyword=\"}
    fresh+="${line%\"}"$'\n'
  done < <(tail -n +$((seen + 1)) "$log" 2>/dev/null | head -n $((total - seen)))
  fresh=${fresh%$'\n'}
  seen=$total
}
# Waits for exactly these lookups (as the log escapes them), in this order.
expect_lookups() {  # what, keyword...
  local what=$1 wanted deadline
  shift
  wanted=$(printf '%s\n' "$@")
  [ $# -eq 0 ] && wanted=''
  deadline=$((SECONDS + 30))
  while [ $(($(log_lines) - seen)) -lt $# ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  # A lookup too many would come right behind the last one awaited.
  sleep 0.3
  take_new_keywords
  [ "$fresh" == "$wanted" ] || fail "$what: looked up [${fresh//$'\n'/|}], wanted [${wanted//$'\n'/|}]"
}
# Nothing may have been looked up by what came before: the next lookup, of a sentinel, must be
# the only new one. Messages are handled in order, so a stray lookup would precede it.
expect_nothing_before() {  # what, command that looks up SENTINEL...
  local what=$1
  shift
  "$@"
  expect_lookups "$what (only the sentinel after it)" Sentinel
}
hand_off_sentinel() { second_copy Sentinel; }

set_clipboard() {  # text [mime type]
  [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null && wait "$xclip_pid" 2>/dev/null
  printf '%s' "$1" | xclip -quiet -selection clipboard -t "${2:-UTF8_STRING}" -i >/dev/null 2>&1 &
  xclip_pid=$!
  # Wine takes the new owner's formats when X tells it the selection changed.
  sleep 0.5
}
set_clipboard_image() {
  [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null && wait "$xclip_pid" 2>/dev/null
  convert -size 4x4 xc:red "$work/red.png"
  xclip -quiet -selection clipboard -t image/png -i "$work/red.png" >/dev/null 2>&1 &
  xclip_pid=$!
  sleep 0.5
}
press_hot_key() { xdotool key ctrl+shift+a; }
clipboard_sentinel() {
  set_clipboard Sentinel
  press_hot_key
}

expect_dialog() {  # what, caption, text pattern (bash glob)
  local out
  out=$(tool dialog 20000) || { fail "$1: no dialog appeared"; return; }
  expect_eq "$1: caption" "$(value_of caption "$out")" "$2"
  # shellcheck disable=SC2053
  [[ $(value_of text "$out") == $3 ]] || fail "$1: text '$(value_of text "$out")' is not like '$3'"
  expect_eq "$1: owner" "$(value_of owner "$out")" resident
}

# The notification area's icons as "COUNT:tip|tip..."; fails when this machine type cannot
# read them.
tray_tips() {
  local out
  out=$(tool tray-icons) || return 1
  printf '%s:%s' "$(value_of icons "$out")" "$(sed -n 's/^icon=//p' <<<"$out" | paste -sd '|')"
}
expect_tray() {  # what, expected tray_tips
  local tips
  tips=$(tray_tips) || return 0
  expect_eq "$1: the notification area's tips" "$tips" "$2"
}

# ---------------------------------------------------------------------------------------------

group_start_and_exit() {
  start_resident MessageBox
  expect_lookups "a name on the command line" MessageBox
  stop_resident
}

group_command_line() {
  launch_resident ' "Message Box "'
  expect_lookups "quotes stripped, blanks kept" 'Message Box '
  stop_resident
  launch_resident ' Create"Window  '
  expect_lookups "a quote inside a name, trailing blanks" 'CreateWindow  '
  stop_resident
  launch_resident ' """"'
  expect_nothing_before "a command line of quotes alone" hand_off_sentinel
  stop_resident
}

group_handoff() {
  start_resident
  second_copy CreateWindow
  expect_lookups "a second copy's name" CreateWindow
  second_copy_launch ''
  expect_nothing_before "an empty hand-off" hand_off_sentinel
  second_copy_launch ' "MessageBox"'
  expect_lookups "a quoted name" MessageBox
  tool handoff-burst First Second || fail "handoff-burst failed"
  expect_lookups "two hand-offs before the posted lookup" Second Second
  tool post 8899 0 0
  expect_lookups "the posted lookup message again" Second
  stop_resident
}

# The payload a second copy sends, seen by a stand-in for the resident copy, and the wait of a
# copy that finds the mutex before the window.
utf16_hex() { printf '%s\0' "$1" | iconv -t UTF-16LE | od -An -tx1 | tr -d ' \n'; }

group_handoff_sender() {
  local out started elapsed got
  fake() {  # fake-resident arguments; waits until it holds the mutex
    # Straight into the file: a pipe would hold the lines back until the program ends.
    "$run" "$session" "$tool" fake-resident "$@" </dev/null >"$work/fake.out" 2>/dev/null &
    faker=$!
    for _ in $(seq 300); do grep -q "^ready=mutex" "$work/fake.out" && return 0; sleep 0.05; done
    fail "the fake resident did not start"
  }
  fake 20000 --count 3
  for _ in $(seq 300); do grep -q "^ready=window" "$work/fake.out" && break; sleep 0.05; done
  second_copy_launch ''
  second_copy_launch ' "MessageBox"'
  second_copy_launch ' Name  '
  wait "$faker"
  # UTF-16 with its NUL, cbData its size; quotes and trailing blanks travel as they are.
  mapfile -t got < <(tr -d '\r' <"$work/fake.out" | sed -n 's/^copydata=cb=\([0-9]*\) dwData=\([0-9]*\) .* bytes=/\1 \2 /p')
  expect_eq "payloads received" "${#got[@]}" 3
  expect_eq "empty tail" "${got[0]:-}" "2 0 0000"
  expect_eq "quoted name" "${got[1]:-}" "26 0 $(utf16_hex '"MessageBox"')"
  expect_eq "trailing blanks" "${got[2]:-}" "14 0 $(utf16_hex 'Name  ')"

  fake 20000 --delay 1500 --count 1
  second_copy_launch ' Late'
  wait "$faker"
  out=$(tr -d '\r' <"$work/fake.out" | grep '^copydata')
  [ -n "$out" ] || fail "a hand-off during the resident copy's start was lost"
  elapsed=$(sed -n 's/.*after_ms=\([0-9]*\).*/\1/p' <<<"$out")
  [ "${elapsed:-0}" -ge 1400 ] || fail "the hand-off came before the window existed: $out"

  fake 6500 --no-window
  started=$SECONDS
  second_copy_launch ' Lost'
  elapsed=$((SECONDS - started))
  [ $elapsed -ge 4 ] && [ $elapsed -le 8 ] || fail "a copy without a window to find waited $elapsed s"
  wait "$faker"
}

# Payloads from other senders: read within cbData, cut where there is no NUL.
group_handoff_bounds() {
  start_resident
  tool copydata 410042004300 --cb 5
  expect_lookups "no NUL within cbData, odd byte" AB
  tool copydata 41004200 --cb 4
  expect_lookups "no NUL, cut at cbData" AB
  tool copydata 4100000042000000
  expect_lookups "text up to its first NUL" A
  tool copydata --null --cb 16
  expect_nothing_before "null lpData" hand_off_sentinel
  tool copydata 41000000 --cb 0
  expect_nothing_before "cbData 0" hand_off_sentinel
  stop_resident
}

group_hotkey() {
  start_resident
  set_clipboard $'MessageBox\n'
  press_hot_key
  expect_lookups "clipboard text, raw" 'MessageBox\r\n'
  set_clipboard ''
  press_hot_key
  expect_lookups "an empty clipboard text" ''
  set_clipboard_image
  press_hot_key
  expect_nothing_before "an image-only clipboard" clipboard_sentinel
  stop_resident
}

group_tray() {
  local win64=1
  tray_tips >/dev/null || win64=0
  # Wine's desktop, and its notification area, end with the last process.
  "$run" "$session" "$tool" hold 120000 </dev/null >/dev/null 2>&1 &
  holder=$!
  start_resident
  expect_tray "after start" 1:Lexidart
  set_clipboard TrayText
  tool post 2024 128 0x201
  expect_lookups "left press" TrayText
  tool post 2024 128 0x204
  tool menu wait 1000 >/dev/null && fail "a right press alone opened the menu"
  tool post 2024 128 0x205
  tool menu wait 5000 >/dev/null || fail "no menu after a right click"
  tool menu click 0
  tool menu gone 5000 || fail "the menu stayed open"
  expect_lookups "&Search..." TrayText
  tool post 2024 129 0x201
  expect_nothing_before "a callback for another icon id" clipboard_sentinel
  if [ $win64 = 1 ]; then
    tool taskbar-created
    sleep 0.5
    expect_tray "after TaskbarCreated" 1:
  fi
  tool post 2024 128 0x204 0x205
  tool menu wait 5000 >/dev/null || fail "no menu for E&xit"
  tool menu click 3
  wait "$resident_waiter"
  expect_eq "exit code after the menu's E&xit" "$?" 0
  resident_waiter=''
  tool wait-gone 5000 || fail "the main window outlived E&xit"
  expect_tray "after E&xit" 0:
}

group_no_help() {
  "$register" -u "$session/prefix" "$help32" "$help64" || fail "could not unregister the help server"
  start_resident MessageBox
  expect_dialog "no help system" '' 'Cannot register vshelp.dll'
  tool wait-window 1000 >/dev/null || fail "the resident copy ended after the message"
  "$register" "$session/prefix" "$help32" "$help64" || fail "could not register the help server"
  second_copy MessageBox
  expect_lookups "the first lookup once registered" MessageBox
  tool no-dialog 300 >/dev/null || fail "a message after the help server was registered"
  stop_resident
}

group_failing_help() {
  LEXIDART_HELP_FAIL=0x80004005 LEXIDART_HELP_FAIL_TEXT='The stand-in failed on purpose' start_resident
  second_copy MessageBox
  expect_dialog "a failed search" Lexidart '*MessageBox*The stand-in failed on purpose*'
  expect_lookups "the failed search reached the server" MessageBox
  second_copy CreateWindow
  expect_dialog "the next failed search" Lexidart '*CreateWindow*The stand-in failed on purpose*'
  expect_lookups "the next search reached the server" CreateWindow
  stop_resident
  LEXIDART_HELP_NULL_QUERY=1 start_resident
  second_copy MessageBox
  expect_dialog "a query without an interface" Lexidart '*MessageBox*'
  tool no-dialog 300 >/dev/null || fail "more than one message for one lookup"
  expect_lookups "no search without an interface"
  stop_resident
}

. "$top/tests/e2e/about_group.sh"
"group_$group"
if [ $failures -gt 0 ]; then
  echo "e2e [$group]: $failures failure(s)" >&2
  exit 1
fi
echo "e2e [$group]: passed"
