# The harness shared by e2e.sh and tests/reliability/reliability.sh, sourced by both: the real
# Lexidart.exe resident in a Wine session made by tools/wine-test/session (virtual desktop,
# Xvfb), driven with lexidart_e2e, xclip and xdotool, its lookups counted in the stand-in help
# server's log. Every lookup must come from the resident copy. The sourcing script's arguments:
#   SESSION-DIR LEXIDART.EXE LEXIDART_E2E.EXE HELP-DIR-WIN32 HELP-DIR-WIN64 GROUP
# The help directories are those of tools/helpserver/register.sh ("-" for the other machine).
# The script defines group_GROUP functions and ends with run_group. A command that fails and is
# not checked ends the group as a failure; a check that fails is counted, and the group goes on.
set -Eeuo pipefail
died() {  # an unchecked command failed: its line, and the calls that led to it
  # Command substitutions run without -e, and their callers check them.
  [[ $- == *e* ]] || return 0
  local i calls=() text
  text=$(sed -n "${BASH_LINENO[0]}{s/^ *//p}" "${BASH_SOURCE[1]}")
  for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do calls+=("${FUNCNAME[i]} line ${BASH_LINENO[i - 1]}"); done
  echo "FAIL [${group:-?}]: \"$text\" failed ($(IFS=,; echo "${calls[*]}"))" >&2
  show_tool_errors
}
trap died ERR
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
session=$(cd "$1" && pwd)
exe=$(realpath "$2") tool=$(realpath "$3") help32=$4 help64=$5 group=$6
run=$top/tools/wine-test/run
register=$top/tools/helpserver/register.sh
set -a
. "$session/env"
set +a
. "$top/tools/wine-test/common.sh"

work=$(mktemp -d "$session/e2e-$group.XXXXXX")
log=$work/lookups.log
export LEXIDART_HELP_LOG="Z:${log//\//\\}"
winexe="Z:${exe//\//\\}"
failures=0 seen=0 resident_waiter='' resident_pid='' resident_window='' xclip_pid='' holder=''
skipped=()

fail() {
  echo "FAIL [$group]: $*" >&2
  show_tool_errors
  failures=$((failures + 1))
}
show_tool_errors() {  # what the driver left on its standard error since the last failure
  if [ -s "${work:-}/tool.err" ]; then
    tail -n 20 "$work/tool.err" | sed 's/^/  /' >&2
    : >"$work/tool.err"
  fi
}
expect_eq() {  # what, got, wanted
  [ "$2" == "$3" ] || fail "$1: got '$2', wanted '$3'"
}
skip() {  # what cannot be checked here
  echo "SKIP [$group]: $*" >&2
  skipped+=("$*")
}

# Runs lexidart_e2e; its output on stdout, without CRs. Its standard error (where Wine reports a
# crash or a process it could not start, with its own errors let through) and an end with a code
# that the driver does not give (0 done, 1 not seen, 3 not in this build) are kept for the next
# failure to show.
driver_debug=${LEXIDART_WINEDEBUG:--all,err+all}
tool() {
  LEXIDART_WINEDEBUG=$driver_debug "$run" "$session" "$tool" "$@" </dev/null \
    2>>"$work/tool.err" | tr -d '\r' || {
    local code=${PIPESTATUS[0]}
    [[ $code == [013] ]] || echo "lexidart_e2e $1 ended with $code" >>"$work/tool.err"
    return "$code"
  }
}
# Starts lexidart_e2e beside the script, only ever with & (`tool_beside ARGS... >FILE &`): $! is
# then the driver itself, whose standard error is kept as tool()'s.
tool_beside() {
  export LEXIDART_WINEDEBUG=$driver_debug
  exec "$run" "$session" "$tool" "$@" </dev/null 2>>"$work/tool.err"
}
value_of() { sed -n "/^$1=/{s///p;q}" <<<"$2"; }  # key, tool output: the first value

cleanup() {
  set +e
  trap - ERR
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
  resident_waiter=$!
  await_resident
}
launch_resident() {  # the command line after the program's quoted path
  tool launch --wait "\"$winexe\"$1" >/dev/null &
  resident_waiter=$!
  await_resident
}
await_resident() {
  local out
  out=$(tool wait-window 60000) || { fail "no resident window appeared within 60 s"; return 1; }
  resident_pid=$(value_of pid "$out") resident_window=$(value_of window "$out")
}
# Exit through the tray command, posted or (--menu) clicked in the tray menu; the process must
# end with 0, whole (the driver reads it; Wine's exit status keeps 8 bits), and take its window
# along. Once it has ended, nothing more may have been looked up.
stop_resident() {  # [--menu]
  local out
  if out=$(tool exit 60000 "$@"); then
    expect_eq "exit code after E&xit" "$(value_of exit "$out")" 0
  else
    fail "E&xit did not end the resident copy"
    tool terminate >/dev/null
  fi
  # Its status is Wine's, checked above whole.
  wait "$resident_waiter" || true
  resident_waiter=''
  out=$(tool wait-gone 5000) || fail "the main window outlived E&xit ($(value_of error "$out"))"
  take_new_keywords
  [ "$fresh_lines" == 0 ] || fail "looked up after the last lookup awaited: [${fresh//$'\n'/|}]"
}
# A second copy with Wine's argument passing; it must end with 0.
second_copy() {
  local code=0
  "$run" "$session" "$exe" "$@" </dev/null >/dev/null 2>&1 || code=$?
  expect_eq "second copy's exit code ($*)" "$code" 0
}
second_copy_launch() {  # exact command line after the program's quoted path
  local out
  out=$(tool launch --wait "\"$winexe\"$1") || { fail "second copy ($1) not launched ($(value_of error "$out"))"; return; }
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
  fresh=${fresh%$'\n'} fresh_lines=$((total - seen))
  seen=$total
}
# Waits until the resident thread has taken every message posted to it so far (the driver's
# queue mark), and with them those that their handlers posted: whatever they were to look up has
# been looked up by then.
drain() {  # what
  local out
  out=$(tool drain 120000) || fail "$1: the resident copy did not take its messages ($(value_of error "$out"))"
}
# Waits for exactly these lookups (as the log escapes them), in this order.
expect_lookups() {  # what, keyword...
  local what=$1 wanted deadline
  shift
  wanted=$(printf '%s\n' "$@")
  [ $# -eq 0 ] && wanted=''
  deadline=$((SECONDS + 30))
  while [ $(($(log_lines) - seen)) -lt $# ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  # A lookup too many would have come from a message posted before the mark.
  drain "$what"
  take_new_keywords
  # Counted too: an empty keyword awaited must not match no lookup at all.
  [ "$fresh_lines" == $# ] && [ "$fresh" == "$wanted" ] ||
    fail "$what: looked up $fresh_lines [${fresh//$'\n'/|}], wanted $# [${wanted//$'\n'/|}]"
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

# Waits up to 60 s for a line that starts with LINE in FILE, written by a driver started beside;
# the file must not exist before that driver, or a line left there would pass for its own.
await_line() {  # file, line
  local deadline=$((SECONDS + 60))
  until grep -qs "^$2" "$1"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# xclip stays the owner until it is ended, or ends by itself when another takes the clipboard.
end_xclip() {
  if [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null; then wait "$xclip_pid" || [ $? == 143 ]; fi
}
set_clipboard() {  # text
  printf '%s' "$1" >"$work/clipboard.txt"
  set_clipboard_file "$work/clipboard.txt"
}
# The new owner takes the selection from the last one, so that Wine sees a single change; the
# driver, started first, waits for that change and for the clipboard to offer the text.
set_clipboard_file() {  # file
  local waiter last=$xclip_pid
  # Made afresh: the last call's "ready" must not pass for this one's.
  rm -f "$work/clipboard.out"
  tool_beside clipboard-text 180000 "Z:${1//\//\\}" >"$work/clipboard.out" &
  waiter=$!
  await_line "$work/clipboard.out" ready=clipboard || fail "the clipboard's watcher did not start"
  xclip -quiet -selection clipboard -t UTF8_STRING -i "$1" >/dev/null 2>&1 &
  xclip_pid=$!
  wait "$waiter" || fail "the clipboard did not take the text of $(basename "$1") (the watcher ended with $?)"
  if [ -n "$last" ]; then
    kill "$last" 2>/dev/null || true
    wait "$last" || [ $? == 143 ]
  fi
}
set_clipboard_image() {
  end_xclip
  convert -size 4x4 xc:red "$work/red.png"
  xclip -quiet -selection clipboard -t image/png -i "$work/red.png" >/dev/null 2>&1 &
  xclip_pid=$!
  tool clipboard-image 10000 || fail "the clipboard does not offer the image alone"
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

# The notification area's icons as "COUNT:tip|tip..."; fails with 3 when this machine type
# cannot read them.
tray_tips() {
  local out code=0
  out=$(tool tray-icons) || code=$?
  [ $code == 1 ] && echo "$out" >>"$work/tool.err"
  [ $code == 0 ] || return $code
  printf '%s:%s' "$(value_of icons "$out")" "$(sed -n 's/^icon=//p' <<<"$out" | paste -sd '|')"
}
# The resident window's own icon is asked for on every machine type; the notification area's
# tips only where they can be read.
expect_tray() {  # what, expected tray_tips
  local tips code=0
  expect_eq "$1: the resident's icon" "$(value_of icon "$(tool has-icon "$resident_window")")" "${2%%:*}"
  tips=$(tray_tips) || code=$?
  if [ $code == 3 ]; then
    skip "$1: the notification area's tips (read by the 64-bit driver alone)"
  else
    expect_eq "$1: the notification area's tips" "$tips" "$2"
  fi
}

run_group() {
  local left
  declare -F "group_$group" >/dev/null || { echo "$(basename "$0"): no group '$group'" >&2; exit 2; }
  # A copy left by an earlier test would take this group's hand-offs.
  left=$(programs_running Lexidart.exe)
  [ -z "$left" ] || { echo "FAIL [$group]: a Lexidart.exe runs before the group: $left" >&2; exit 1; }
  "group_$group"
  if [ $failures -gt 0 ]; then
    echo "$(basename "$0" .sh) [$group]: $failures failure(s)" >&2
    exit 1
  fi
  left=$(printf '; %s' "${skipped[@]}")
  echo "$(basename "$0" .sh) [$group]: passed${skipped[0]+, ${#skipped[@]} skipped: ${left#; }}"
}
