#!/usr/bin/env bash
# End-to-end tests of Lexidart.exe: start and exit, the command line, the hand-off, the hot key,
# the tray and the About box, through harness.sh.
#   e2e.sh SESSION-DIR LEXIDART.EXE LEXIDART_E2E.EXE HELP-DIR-WIN32 HELP-DIR-WIN64 GROUP
. "$(dirname "$0")/harness.sh"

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
  out=$(tr -d '\r' <"$work/fake.out" | grep '^copydata') || fail "a hand-off during the resident copy's start was lost"
  elapsed=$(sed -n 's/.*after_ms=\([0-9]*\).*/\1/p' <<<"$out")
  [ "${elapsed:-0}" -ge 1400 ] || fail "the hand-off came before the window existed: $out"

  # The holder stays far longer than the patience, so that a loaded machine's slow starts cannot
  # make the copy outlive it (and then become resident); it is ended once the copy has given up.
  fake 90000 --no-window
  started=$SECONDS
  second_copy_launch ' Lost'
  elapsed=$((SECONDS - started))
  [ $elapsed -ge 29 ] && [ $elapsed -le 80 ] || fail "a copy without a window to find waited $elapsed s"
  kill "$faker"
  wait "$faker" || [ $? == 143 ]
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
  tool taskbar-created
  sleep 0.5
  expect_tray "after TaskbarCreated" 1:
  stop_resident --menu
  expect_tray "after E&xit" 0:
}

. "$top/tests/e2e/about_group.sh"
run_group
