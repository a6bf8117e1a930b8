#!/usr/bin/env bash
# End-to-end checks of the stand-in help server through helpclient, in a Wine session made by
# tools/wine-test/session: registration per machine type, the log line (escaping, pid, flags),
# the failure and null-query switches, whole lines from concurrent processes, and the lookup
# window. Each DIR holds one build's lexidart-help.dll and helpclient.exe; with one DIR per
# machine type it also shows that the two registrations live side by side. A second DIR that
# holds no build yet is skipped, and says so.
#   helpserver_tests.sh SESSION-DIR DIR [DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
session=$(cd "$1" && pwd)
shift
run=$top/tools/wine-test/run
register=$top/tools/helpserver/register.sh
failures=0

fail() {
  echo "FAIL [$arch]: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # what, got, wanted
  [ "$2" == "$3" ] || fail "$1: got '$2', wanted '$3'"
}
expect_line() {  # output, line
  grep -qxF -- "$2" <<<"$1" || fail "no line '$2' in: $1"
}

machine_of() {  # the machine word of a PE file, as tools/wine-test/run reads it
  local pe
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' '
}

work=$(mktemp -d "$session/helpserver-tests.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/lookups.log
export LEXIDART_HELP_LOG="Z:${log//\//\\}"

win32=- win64=- dirs=()
for dir in "$@"; do
  if [ "$dir" != "$1" ] && ! [ -f "$dir/lexidart-help.dll" ] && ! [ -f "$dir/helpclient.exe" ]; then
    echo "SKIP: no build in $dir: the registrations side by side go unchecked"
    continue
  fi
  dir=$(cd "$dir" && pwd)
  case $(machine_of "$dir/lexidart-help.dll") in
    014c) win32=$dir ;;
    8664) win64=$dir ;;
    *) echo "not an i386 or x86-64 build: $dir" >&2; exit 2 ;;
  esac
  dirs+=("$dir")
done
"$register" "$session/prefix" "$win32" "$win64"

client() {  # [VAR=value ...] -- helpclient arguments; sets out and rc
  local vars=()
  while [ "$1" != -- ]; do vars+=("$1"); shift; done
  shift
  rc=0
  out=$(env "${vars[@]}" "$run" "$session" "$dir/helpclient.exe" "$@" </dev/null 2>&1 | tr -d '\r') || rc=$?
}
take_log() {  # sets fresh to the log lines appended since the last call
  local total
  total=$(wc -l 2>/dev/null <"$log" || echo 0)
  fresh=$(tail -n +$((seen + 1)) "$log" 2>/dev/null || true)
  seen=$total
}
seen=0 arch=setup

for dir in "${dirs[@]}"; do
  if [ "$dir" == "$win32" ]; then arch=x86 other=$win64; else arch=x64 other=$win32; fi

  # Control characters escaped, UTF-8 kept, flags and pid as the caller sent them.
  printf 'Message\r\nBox\tTab\\Back "q" \x01\x7f\xc2\x85 中文 😀' >"$work/keyword"
  client -- --flags 0x12 --keyword-file "Z:${work//\//\\}\\keyword"
  expect_eq "exit code" "$rc" 0
  expect_line "$out" "search hr=0x00000000"
  pid=$(sed -n 's/^process pid=//p' <<<"$out")
  take_log
  line=$fresh
  expect_eq "log line" "${line#* }" "pid=$pid arch=$arch flags=0x00000012 reserved=0x00000000 hr=0x00000000 ok keyword=\"Message\\r\\nBox\\tTab\\\\Back \"q\" \\x01\\x7F\\u0085 中文 😀\""
  stamp=${line%% *}
  if ! [[ $stamp =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z$ ]] ||
    [ $(($(date -u +%s) - $(date -u -d "${stamp%Z}" +%s))) -gt 120 ]; then
    fail "time stamp '$stamp' is not UTC now"
  fi

  # A failure code: error information with the given description, a marked log line.
  client LEXIDART_HELP_FAIL=0x80004005 'LEXIDART_HELP_FAIL_TEXT=Boom: 失败' -- Fail
  expect_eq "exit code" "$rc" 1
  expect_line "$out" "search hr=0x80004005"
  expect_line "$out" "errorinfo supports=0x00000000 get=0x00000000 description=Boom: 失败"
  take_log
  line=$fresh
  expect_eq "log line" "${line#* pid=* flags=0x00000000 reserved=0x00000000 }" 'hr=0x80004005 FAILED keyword="Fail"'
  # Without a text the description still names the code; "0x" is optional, garbage means E_FAIL.
  client LEXIDART_HELP_FAIL=8007000E -- Fail
  expect_line "$out" "errorinfo supports=0x00000000 get=0x00000000 description=KeywordSearch failed with 0x8007000E"
  client LEXIDART_HELP_FAIL=nonsense -- Fail
  expect_line "$out" "search hr=0x80004005"
  # A success code other than S_OK is returned as it is, without error information.
  client LEXIDART_HELP_FAIL=0x00000001 -- Quiet
  expect_eq "exit code" "$rc" 0
  expect_line "$out" "search hr=0x00000001"
  grep -q '^errorinfo' <<<"$out" && fail "error information after a success: $out"
  take_log
  expect_eq "log lines" "$(grep -cE ' hr=(0x8007000E FAILED keyword="Fail"|0x80004005 FAILED keyword="Fail"|0x00000001 ok keyword="Quiet")$' <<<"$fresh")" 3

  # LEXIDART_HELP_TIMES: the failure applies to the first N searches of the process only.
  client LEXIDART_HELP_FAIL=0x80004005 LEXIDART_HELP_TIMES=2 -- --count 3 Twice
  expect_eq "searches failed, then succeeded" "$(grep '^search' <<<"$out" | paste -sd '|')" \
    "search hr=0x80004005|search hr=0x80004005|search hr=0x00000000"
  take_log
  expect_eq "log of the counted failures" "$(sed 's/.* hr=//' <<<"$fresh" | paste -sd '|')" \
    '0x80004005 FAILED keyword="Twice"|0x80004005 FAILED keyword="Twice"|0x00000000 ok keyword="Twice"'

  # The null-query switch: success without a pointer, and so no search and no log line.
  client LEXIDART_HELP_NULL_QUERY=1 -- Null
  expect_eq "exit code" "$rc" 1
  expect_line "$out" "query hr=0x00000000 pointer=null"
  grep -q '^search' <<<"$out" && fail "searched through a null pointer: $out"
  take_log
  expect_eq "log after null query" "$fresh" ""
  # A log line that cannot be written (here, to a directory) ends the caller.
  client "LEXIDART_HELP_LOG=Z:${work//\//\\}" -- Unwritten
  expect_eq "exit code when the log cannot be written" "$rc" 108

  # Concurrent processes: every line whole, none lost.
  pids=()
  for n in 1 2 3 4; do
    "$run" "$session" "$dir/helpclient.exe" --count 100 "$(printf "$n%.0s" $(seq 150))" </dev/null >/dev/null 2>&1 &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || fail "a concurrent client failed"; done
  take_log
  lines=$fresh
  for n in 1 2 3 4; do
    expect_eq "whole lines of writer $n" \
      "$(grep -cE "^[^ ]+ pid=[0-9]+ arch=$arch flags=0x00000000 reserved=0x00000000 hr=0x00000000 ok keyword=\"$n{150}\"$" <<<"$lines")" 100
  done
  expect_eq "lines from concurrent writers" "$(wc -l <<<"$lines")" 400

  # The lookup window: the call does not wait for it, a second lookup reuses it, it is visible
  # and on top, and the process still ends cleanly while it is open.
  client LEXIDART_HELP_SHOW=1 -- --count 2 --lookup-windows 5000 'Message	Box'
  expect_eq "exit code" "$rc" 0
  expect_eq "searches with the window" "$(grep -c '^search hr=0x00000000$' <<<"$out")" 2
  expect_eq "lookup windows" "$(grep '^window ' <<<"$out")" 'window visible=1 topmost=1 title=Help lookup: Message\tBox'
  client -- --lookup-windows 300 Hidden
  grep -q '^window ' <<<"$out" && fail "a lookup window without LEXIDART_HELP_SHOW: $out"
  take_log

  # Unregistered, creation fails as for a missing help system; the other machine type's
  # registration is a separate entry and stays.
  if [ "$arch" == x86 ]; then "$register" -u "$session/prefix" "$dir" -; else "$register" -u "$session/prefix" - "$dir"; fi
  client -- Gone
  expect_line "$out" "create hr=0x80040154"
  if [ "$other" != - ]; then
    saved=$dir
    dir=$other
    client -- Other
    expect_line "$out" "search hr=0x00000000"
    dir=$saved
  fi
  "$register" "$session/prefix" "$win32" "$win64"
  client -- Back
  expect_line "$out" "search hr=0x00000000"
  take_log
done

if [ "$failures" -gt 0 ]; then
  echo "helpserver tests: $failures failure(s)" >&2
  exit 1
fi
echo "helpserver tests: all passed for ${dirs[*]}"
