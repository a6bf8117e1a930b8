# The harness shared by e2e.sh and tests/reliability/reliability.sh, sourced by both: the real
# Lexidart.exe resident in a Wine session made by tools/wine-test/session (virtual desktop,
# Xvfb), driven with lexidart_e2e, xclip and xdotool, its lookups counted in the stand-in help
# server's log. Every lookup must come from the resident copy. The sourcing script's arguments:
#   SESSION-DIR LEXIDART.EXE LEXIDART_E2E.EXE HELP-DIR-WIN32 HELP-DIR-WIN64 GROUP
# The help directories are those of tools/helpserver/register.sh ("-" for the other machine).
# The script defines group_GROUP functions and ends with run_group.
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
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
  out=$(tool wait-window 60000) || { fail "no resident window appeared within 60 s"; return 1; }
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

run_group() {
  "group_$group"
  if [ $failures -gt 0 ]; then
    echo "$(basename "$0" .sh) [$group]: $failures failure(s)" >&2
    exit 1
  fi
  echo "$(basename "$0" .sh) [$group]: passed"
}
