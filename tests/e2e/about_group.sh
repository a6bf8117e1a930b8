# The About box end to end, sourced by e2e.sh for its "about" group: opened from the tray menu
# of the real resident copy, looked at from another process (about_probe) and on a screenshot
# of the desktop; the link's WM_COMMAND is seen from inside the resident copy by a hook DLL.
# Needs ABOUT_PROBE and ABOUT_HOOK, the built probe and hook.

probe() { "$run" "$session" "$ABOUT_PROBE" "$@" </dev/null 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
windows_path() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${p//\//\\}"; }

open_about() {  # what
  tool post 2024 128 0x204 0x205
  tool menu wait 60000 >/dev/null || { fail "$1: no tray menu"; return 1; }
  tool menu click 2
  probe inspect 60000 >"$work/inspect.out" || { fail "$1: no About box: $(tr '\n' ' ' <"$work/inspect.out")"; return 1; }
}

# Checks a screenshot of the desktop: the maker's name underlined in the link colour right of
# the text before it, nothing purple, the note's first line in real Chinese glyphs.
check_screenshot() {  # what, name
  local png=$work/$2.png bmp=$work/$2.bmp out
  # The link's tooltip gone and the box painted; once the resident thread has gone back to its
  # queue, the desktop shows what it painted.
  probe settle 60000 || { fail "$1: a tooltip stayed over the box"; return 1; }
  drain "$1"
  import -window root "$png" || { fail "$1: no screenshot"; return 1; }
  convert "$png" -type TrueColor "BMP3:$bmp" || { fail "$1: screenshot not converted"; return 1; }
  out=$(probe check-shot "$(windows_path "$bmp")") || fail "$1: pixels: ${out//$'\n'/ }"
  underline=$(value_of underline "$out")
}

group_about() {
  local out windows x1 x2 row watcher
  start_resident || return
  open_about "from the tray menu" || return
  out=$(cat "$work/inspect.out")
  expect_eq "box centred in the work area" "$(value_of centred "$out")" 1
  expect_eq "focus when opened" "$(value_of focus "$out")" close
  expect_eq "note lines" "$(value_of note_lines "$out")" 7
  expect_eq "empty note lines" "$(value_of note_empty "$out")" 3
  expect_eq "maker's name in tags at the end" "$(value_of maker_tags "$out")" 1
  windows=$(value_of windows "$out")
  check_screenshot "opened" opened || return

  # A click on the name tells the box (WM_COMMAND 1000 from the link) and opens nothing.
  IFS=, read -r x1 x2 row <<<"$underline"
  # Straight into the file: a pipe through tr would hold "watching" back until the end.
  "$run" "$session" "$ABOUT_PROBE" watch 60000 "$(windows_path "$ABOUT_HOOK")" </dev/null >"$work/watch.out" 2>/dev/null &
  watcher=$!
  await_line "$work/watch.out" watching=1 || fail "the command watcher did not start"
  xdotool mousemove $(((x1 + x2) / 2)) $((row - 3)) click 1
  # Away again, so that the link's tooltip does not cover the note in the next screenshot.
  xdotool mousemove 5 5
  wait "$watcher"
  out=$(tr -d '\r' <"$work/watch.out")
  expect_eq "commands from a click on the name" "$(value_of commands "$out")" 1
  expect_eq "the command" "$(value_of command "$out")" 1000,0,link
  out=$(probe inspect 1000)
  expect_eq "focus after the click" "$(value_of focus "$out")" link
  expect_eq "visible windows after the click" "$(value_of windows "$out")" "$windows"
  check_screenshot "after the click" clicked

  xdotool key Return
  probe gone 5000 || fail "Enter left the box open"
  tool wait-window 1000 >/dev/null || fail "the resident copy ended with the box"
  open_about "again" || return
  # The box shows before its focus settles, and a key pressed in between goes elsewhere.
  local deadline=$((SECONDS + 60))
  until [ "$(probe inspect 1000 | sed -n 's/^focus=//p')" == close ]; do
    [ $SECONDS -lt $deadline ] || { fail "the focus did not settle on the close button"; break; }
    sleep 0.1
  done
  xdotool key Escape
  probe gone 5000 || fail "Esc left the box open"
  second_copy MessageBox
  expect_lookups "a lookup after the About box" MessageBox
  stop_resident
}
