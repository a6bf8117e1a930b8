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

# The tail that the runtime hands over: the blanks after the program's name dropped, the rest as
# typed, quotes then stripped (RunApplicationTest has the cases of the stripping).
group_command_line() {
  launch_resident ' "Message Box"  '
  expect_lookups "quotes stripped, blanks kept" 'Message Box  '
  stop_resident
}

group_handoff() {
  start_resident
  second_copy CreateWindow
  expect_lookups "a second copy's name" CreateWindow
  tool handoff-burst First Second || fail "handoff-burst failed"
  expect_lookups "two hand-offs before the posted lookup" Second Second
  tool post 8899 0 0
  expect_lookups "the posted lookup message again" Second
  stop_resident
}

# The payload of a real second copy, seen by a stand-in for the resident copy (SendHandOffTest
# has the cases of the payload), and the wait of a copy that finds the mutex before the window.
utf16_hex() { printf '%s\0' "$1" | iconv -t UTF-16LE | od -An -tx1 | tr -d ' \n'; }

group_handoff_sender() {
  local got hex
  # The fake is the group's holder, which the clean-up ends: a group cut short must not leave
  # the mutex held for the next one.
  fake() {  # fake-resident arguments; waits until it holds the mutex
    # Straight into a file made afresh (the last fake's "ready" must not pass for this one's):
    # a pipe would hold the lines back until the program ends.
    rm -f "$work/fake.out"
    tool_beside fake-resident "$@" >"$work/fake.out" &
    holder=$!
    await_line "$work/fake.out" ready=mutex || fail "the fake resident did not start"
  }
  fake 60000 --count 1
  await_line "$work/fake.out" ready=window || fail "the fake resident's window did not appear"
  second_copy_launch ' "Message Box"  '
  wait "$holder"
  holder=''
  # UTF-16 with its NUL, cbData its size; quotes and trailing blanks travel as they are.
  got=$(tr -d '\r' <"$work/fake.out" | sed -n 's/^copydata=cb=\([0-9]*\) dwData=\([0-9]*\) .* bytes=/\1 \2 /p')
  hex=$(utf16_hex '"Message Box"  ')
  expect_eq "the tail handed over" "$got" "$((${#hex} / 2)) 0 $hex"

  # The window comes later than the mutex, as a starting resident copy's does.
  fake 60000 --delay 1500 --count 1
  second_copy_launch ' Late'
  wait "$holder"
  holder=''
  grep -q '^copydata' "$work/fake.out" || fail "a hand-off during the resident copy's start was lost"

  # The holder stays far longer than the patience, so that a loaded machine's slow starts cannot
  # make the copy outlive it (and then become resident): the copy must give up and end with 0
  # while it holds the mutex still.
  fake 90000 --no-window
  second_copy_launch ' Lost'
  kill -0 "$holder" 2>/dev/null || fail "the copy without a window to find outlived the holder"
  kill "$holder"
  wait "$holder" || [ $? == 143 ]
  holder=''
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
  tool_beside hold 120000 >/dev/null &
  holder=$!
  start_resident
  expect_tray "after start" 1:Lexidart
  set_clipboard TrayText
  tool post 2024 128 0x201
  expect_lookups "left press" TrayText
  tool post 2024 128 0x204
  # The menu would show while the press is handled, and take the mark in its own loop.
  drain "a right press"
  tool menu wait 0 >/dev/null && fail "a right press alone opened the menu"
  tool post 2024 128 0x205
  tool menu wait 60000 >/dev/null || fail "no menu after a right click"
  tool menu click 0
  tool menu gone 60000 || fail "the menu stayed open"
  expect_lookups "&Search..." TrayText
  tool post 2024 129 0x201
  expect_nothing_before "a callback for another icon id" clipboard_sentinel
  tool taskbar-created
  drain "TaskbarCreated"
  expect_tray "after TaskbarCreated" 1:
  stop_resident --menu
  expect_tray "after E&xit" 0:
}

. "$top/tests/e2e/about_group.sh"
run_group
