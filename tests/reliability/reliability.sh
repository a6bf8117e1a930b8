#!/usr/bin/env bash
# Reliability of the resident copy under hostile input, failing help systems, load and
# interference, through the end-to-end harness (tests/e2e/harness.sh). Every group checks that
# the process that became resident is still the one resident, and counts in the stand-in's log
# that nothing handed to it was lost.
#   reliability.sh SESSION-DIR LEXIDART.EXE LEXIDART_E2E.EXE HELP-DIR-WIN32 HELP-DIR-WIN64 GROUP
# Sizes come from the environment: HANDOFFS (full-speed hand-offs), COPIES (second copies
# started at once), LOOKUPS (lookups between the leak measurements).
. "$(dirname "$0")/../e2e/harness.sh"

expect_resident() {  # what
  local out
  out=$(tool wait-window 2000) || { fail "$1: the resident copy is gone ($(value_of error "$out"))"; return; }
  expect_eq "$1: the resident process" "$(value_of pid "$out")" "$resident_pid"
}

# Takes the lookups since the last call once the resident thread has taken every message posted
# to it (within TIMEOUT s): COUNT of them (no more than MOST, by default COUNT), all from the
# resident copy; puts their keywords, as the log escapes them, one per line in $work/keywords.
# What started them must have been posted or sent by then.
await_lookups() {  # what, count, timeout [most]
  local total got
  tool drain $(($3 * 1000)) >/dev/null || fail "$1: the resident copy did not take its messages"
  total=$(log_lines)
  tail -n +$((seen + 1)) "$log" | head -n $((total - seen)) >"$work/lines"
  seen=$total
  got=$(wc -l <"$work/lines")
  [ "$got" -ge "$2" ] && [ "$got" -le "${4:-$2}" ] || fail "$1: $got lookups, wanted $2${4:+ to $4}"
  grep -v -m 1 -F " pid=$resident_pid " "$work/lines" | cut -c 1-200 | grep . &&
    fail "$1: a lookup outside the resident copy"
  sed 's/^[^"]* keyword="//; s/"$//' "$work/lines" >"$work/keywords"
}
# The one name just awaited must be COUNT times CHARACTER and nothing else.
expect_run_of() {  # what, character, count
  expect_eq "$1: the name" "$(tr -d "$2"'\n' <"$work/keywords" | wc -c):$(wc -c <"$work/keywords")" "0:$(($3 + 1))"
}
# The help system's answer to the last lookup logged, as the log writes it ("hr=... ok").
last_result() { tail -n 1 "$log" | sed -n 's/.* \(hr=0x[0-9A-F]* [A-Za-z]*\) keyword=.*/\1/p'; }

# ---------------------------------------------------------------------------------------------

# Payloads from other senders, as the system copies them between processes: the receiving copy
# holds cbData bytes, or none for a null lpData; text outside the BMP reaches the help system
# whole; 1 MiB with and without its NUL. (PayloadTest has the cases of reading within cbData.)
group_copydata() {
  start_resident
  tool copydata 410042004300 --cb 6
  expect_lookups "no NUL within cbData" ABC
  tool copydata --null --cb 16
  expect_nothing_before "a null lpData with a cbData of 16" hand_off_sentinel
  tool copydata 3dd800de410034d81edd0000
  expect_lookups "text outside the BMP" '😀A𝄞'
  # 1 MiB: with its NUL at the very end, and without one.
  tool copydata 4100 --repeat 524287 --tail 0000
  await_lookups "1 MiB of text" 1 30
  expect_run_of "1 MiB of text" A 524287
  tool copydata 4200 --repeat 524288
  await_lookups "1 MiB without a NUL" 1 30
  expect_run_of "1 MiB without a NUL" B 524288
  expect_resident "after the payloads"
  stop_resident
}

# The clipboard: huge, held open by another program.
group_clipboard() {
  local size=$((16 * 1024 * 1024)) out found='' deadline
  start_resident
  head -c $size /dev/zero | tr '\0' x >"$work/huge.txt"
  set_clipboard_file "$work/huge.txt"
  press_hot_key
  # Looked up whole, and the program stays; a message instead is a failure, shown.
  deadline=$((SECONDS + 180))
  while [ -z "$found" ] && [ $SECONDS -lt $deadline ]; do
    if [ "$(log_lines)" -gt "$seen" ]; then
      found=lookup
    elif out=$(tool dialog 1000); then
      found="message: $(value_of text "$out" | cut -c 1-120)"
    fi
  done
  if [ "$found" == lookup ]; then
    await_lookups "16 MiB on the clipboard" 1 60
    expect_run_of "16 MiB on the clipboard" x "$size"
  else
    fail "16 MiB on the clipboard: not looked up, ${found:-nothing within 180 s}"
  fi
  expect_resident "after 16 MiB on the clipboard"
  clipboard_sentinel
  expect_lookups "the clipboard's next lookup" Sentinel

  set_clipboard Held
  tool_beside hold-clipboard 6000 >"$work/holder.out" &
  holder=$!
  await_line "$work/holder.out" ready=clipboard || fail "the other program could not open the clipboard"
  press_hot_key
  tool no-dialog 2000 >/dev/null || fail "a message while another program held the clipboard"
  wait "$holder"
  holder=''
  expect_nothing_before "the clipboard held open by another program" clipboard_sentinel
  expect_resident "after the clipboard was held"
  stop_resident
}

# The help system absent, failing with a description, answering S_OK with no interface: each
# gives its message, the program stays, and the next lookup succeeds.
group_help_system() {
  "$register" -u "$session/prefix" "$help32" "$help64" || fail "could not unregister the help server"
  start_resident MessageBox
  expect_dialog "no help system" '' 'Cannot register vshelp.dll'
  expect_resident "after the missing help system's message"
  "$register" "$session/prefix" "$help32" "$help64" || fail "could not register the help server"
  second_copy MessageBox
  expect_lookups "the first lookup once registered" MessageBox
  expect_eq "its answer" "$(last_result)" "hr=0x00000000 ok"
  tool no-dialog 300 >/dev/null || fail "a message after the help server was registered"
  stop_resident

  LEXIDART_HELP_FAIL=0x80004005 LEXIDART_HELP_FAIL_TEXT='The stand-in failed on purpose' LEXIDART_HELP_TIMES=1 \
    start_resident
  second_copy MessageBox
  expect_dialog "a failed search" Lexidart '*MessageBox*The stand-in failed on purpose*'
  expect_lookups "the failed search reached the server" MessageBox
  expect_eq "its answer" "$(last_result)" "hr=0x80004005 FAILED"
  expect_resident "after the failed search's message"
  second_copy CreateWindow
  expect_lookups "the search after a failed one" CreateWindow
  expect_eq "its answer" "$(last_result)" "hr=0x00000000 ok"
  tool no-dialog 300 >/dev/null || fail "a message for the search after a failed one"
  stop_resident

  LEXIDART_HELP_NULL_QUERY=1 LEXIDART_HELP_TIMES=1 start_resident
  second_copy MessageBox
  expect_dialog "a query without an interface" Lexidart '*MessageBox*'
  tool no-dialog 300 >/dev/null || fail "more than one message for one lookup"
  expect_lookups "no search without an interface"
  expect_resident "after the null query's message"
  second_copy CreateWindow
  expect_lookups "the search after a null query" CreateWindow
  expect_eq "its answer" "$(last_result)" "hr=0x00000000 ok"
  stop_resident
}

# Hand-offs back to back. Each posts one lookup of the text stored last, so the count is exact
# and the n-th lookup names hand-off n or a later one; never an earlier one than the lookup
# before it.
group_handoff_flood() {
  local n=${HANDOFFS:-1000} out started=$SECONDS
  start_resident
  out=$(tool flood "$n" Flood) || fail "flood: $out"
  await_lookups "$n hand-offs at full speed" "$n" 300
  out=$(awk -v n="$n" '
    !/^Flood[0-9]+$/ { print "not a name handed over: " substr($0, 1, 60); exit }
    { k = substr($0, 6) + 0
      if (k < NR - 1 || k >= n) { print "lookup " NR " names hand-off " k; exit }
      if (k < last) { print "lookup " NR " went back to hand-off " k; exit }
      last = k; if (!(k in seen)) { seen[k]; distinct++ } }
    END { if (last != n - 1) print "the last lookup is not of the last hand-off"; else print "distinct=" distinct }
  ' "$work/keywords")
  [[ $out == distinct=* ]] || fail "$n hand-offs: $out"
  echo "$n hand-offs: $n lookups, ${out#distinct=} names distinct (the rest coalesced), $((SECONDS - started)) s"
  expect_resident "after $n hand-offs"
  stop_resident
}

# Second copies started all at once, most while the resident copy is still starting; each with
# a name of its own. The copy started first normally wins the mutex, but on a loaded machine any
# may: the winner stays and looks its own name up, the others hand theirs over and end with 0.
# Each hand-off posts one lookup of the name stored last, so the lookups number the hand-offs
# plus one. (A copy without a name would hand over an empty text, and every lookup still queued
# behind it would then look nothing up.) A copy gives up after HAND_OFF_PATIENCE_MS of finding
# no window, which a loaded machine can make the resident window take: only a copy that ran
# that long may account for a missing lookup. Each copy's output, Wine's own errors included, is
# kept and shown when it ends with anything but 0.
group_second_copies() {
  local n=${COPIES:-50} pids=() i code out ended patience_ms
  patience_ms=$(sed -n 's/.*HAND_OFF_PATIENCE_MS = \([0-9]*\);.*/\1/p' "$top/src/app/StartUp.h")
  local deadline=$((SECONDS + 180)) waited=0
  start_copy() {  # number, arguments
    local number=$1
    shift
    (
      local began=${EPOCHREALTIME/./} status=0
      LEXIDART_WINEDEBUG=-all,err+all "$run" "$session" "$exe" "$@" </dev/null >"$work/copy$number.err" 2>&1 ||
        status=$?
      echo $(((${EPOCHREALTIME/./} - began) / 1000)) >"$work/copy$number.ms"
      echo $status >"$work/copy$number.exit"
    ) &
    pids[$number]=$!
  }
  for i in $(seq 0 "$n"); do start_copy "$i" "Copy$i"; done
  while ended=$(find "$work" -name 'copy*.exit' | wc -l) && [ "$ended" -lt "$n" ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.5
  done
  expect_eq "copies ended" "$ended" "$n"
  await_resident
  for i in $(seq 0 "$n"); do
    if [ -e "$work/copy$i.exit" ]; then
      code=$(cat "$work/copy$i.exit")
      [ "$code" == 0 ] || fail "copy $i ended with '$code' after $(cat "$work/copy$i.ms") ms; $(copy_said "$i")"
      [ "$(cat "$work/copy$i.ms")" -ge "$patience_ms" ] && waited=$((waited + 1))
    else
      resident_waiter=${pids[$i]}
      echo "$n second copies: copy $i stayed resident"
    fi
  done
  await_lookups "$n second copies ($waited ran for the whole patience)" $((n + 1 - waited)) 120 $((n + 1))
  out=$(grep -cvxE 'Copy[0-9]+' "$work/keywords") || [ $? == 1 ]
  expect_eq "$n second copies: lookups of names not handed over" "$out" 0
  echo "$n second copies: $(wc -l <"$work/keywords") lookups, $(sort -u "$work/keywords" | wc -l) names distinct, $waited copies ran for the whole patience, the longest $(sort -n "$work"/copy*.ms | tail -n 1) ms"
  expect_resident "after $n second copies"
  stop_resident
}
# What a copy printed, Wine's own messages included; the harness's run script prefixes its own
# with "run:", and Wine's loader with "wine:".
copy_said() {  # number
  if [ -s "$work/copy$1.err" ]; then
    echo "it said: $(tr '\r\n' '  ' <"$work/copy$1.err" | cut -c 1-2000)"
  else
    echo "it printed nothing: neither the harness nor Wine failed (their failures print), so the code is the program's own"
  fi
}

# Another program owns Ctrl+Shift+A: Lexidart starts all the same and every other trigger works.
group_hotkey_taken() {
  tool_beside take-hotkey 60000 >"$work/taker.out" &
  holder=$!
  await_line "$work/taker.out" ready=hotkey || fail "the other program could not take the hot key"
  start_resident CommandLine
  expect_lookups "the command line with the hot key taken" CommandLine
  expect_tray "with the hot key taken" 1:Lexidart
  set_clipboard Clipboard
  press_hot_key
  await_line "$work/taker.out" hotkey=1 || fail "the hot key's owner did not get the press"
  second_copy HandOff
  expect_lookups "a hand-off (and nothing for the press)" HandOff
  tool post 2024 128 0x201
  expect_lookups "the tray icon's left press" Clipboard
  tool post 2024 128 0x204 0x205
  tool menu click 0 || fail "no tray menu"
  expect_lookups "the tray menu's &Search..." Clipboard
  expect_resident "with the hot key taken"
  stop_resident
}

# Handles, GDI and USER objects and private bytes after many lookups equal those after the
# first hundred (private bytes within 64 KiB).
group_leaks() {
  local n=${LOOKUPS:-10000} before after out started=$SECONDS
  usage_of() { sed -n "s/^$1=//p" <<<"$2"; }
  # The last lookup logged may still be closing its files and objects: counts are taken once
  # the resident thread has taken every message posted so far, so that each lookup has returned,
  # and until two in a row agree.
  settled_usage() {
    local previous='' now counts
    drain "the count of objects"
    for _ in 1 2 3 4 5; do
      now=$(tool usage) || return 1
      counts=$(grep -E '^(handles|gdi|user)=' <<<"$now")
      [ "$counts" == "$previous" ] && break
      previous=$counts
    done
    printf '%s\n' "$now"
  }
  start_resident
  # The first count loads the hook that counts; the figures compared come after it.
  tool usage >/dev/null || fail "the usage probe failed"
  out=$(tool trigger 100 Leak) || fail "the first 100 triggers: $out"
  await_lookups "the first 100 lookups" 100 120
  before=$(settled_usage) || fail "the usage probe failed"
  out=$(tool trigger $((n - 100)) Leak) || fail "the triggers: $(tr '\n' ' ' <<<"$out")"
  await_lookups "$((n - 100)) more lookups" $((n - 100)) 1200
  after=$(settled_usage) || fail "the usage probe failed"
  for what in handles gdi user; do
    expect_eq "$what after $n lookups" "$(usage_of "$what" "$after")" "$(usage_of "$what" "$before")"
  done
  # Shown only: the handle count's check is above.
  [ "$(usage_of handles "$after")" == "$(usage_of handles "$before")" ] ||
    diff <(grep "^object=" <<<"$before") <(grep "^object=" <<<"$after") || true
  local grown=$(($(usage_of private "$after") - $(usage_of private "$before")))
  [ $grown -le 65536 ] || fail "private bytes grew by $grown after $n lookups"
  echo "after 100 lookups: $(grep -v '^object=' <<<"$before" | tr '\n' ' ')"
  echo "after $n lookups: $(grep -v '^object=' <<<"$after" | tr '\n' ' ') ($((SECONDS - started)) s)"
  expect_resident "after $n lookups"
  stop_resident
}

# The stand-in help system's behaviour from the next call on (tools/helpserver/HelpServer.cpp):
# present, absent, failing, slow or pumping. The resident copy must be started after the first.
help_mode() {
  help_mode_file=${help_mode_file:-$work/help-mode}
  export LEXIDART_HELP_MODE_FILE="Z:${help_mode_file//\//\\}"
  echo "$1" >"$help_mode_file"
}

# Each trigger FLOOD times back to back while the help system is absent: never more message
# boxes than the nest's bound, each closes with OK, and once the help system is back the request
# kept past the bound and the next trigger are both looked up. Then the same floods against a
# help system that dispatches messages inside its search, as COM does while a call to an
# out-of-process server waits: the lookups nest there instead, and the process lives. A held
# hot key looks up once.
group_trigger_flood() {
  local n=${FLOOD:-2000} bound kind out kept next i
  bound=$(sed -n 's/.*MAX_NESTED_LOOKUPS = \([0-9]*\);.*/\1/p' "$top/src/app/LookupNest.h")
  help_mode present
  start_resident
  set_clipboard Kept
  second_copy Pending
  expect_lookups "the hand-off that the posted lookup repeats" Pending
  for kind in hotkey tray search pending handoff; do
    kept=Kept next=Kept
    [ $kind == pending ] && kept=Pending next=Pending
    [ $kind == handoff ] && kept=Flood$((n - 1)) next=Next0
    help_mode absent
    out=$(tool trigger-flood $kind "$n" Flood) || fail "$kind: $(tr '\n' ' ' <<<"$out")"
    expect_eq "$kind: message boxes open after $n" "$(value_of boxes "$out")" "$bound"
    help_mode present
    for i in $(seq "$bound"); do tool dialog 20000 >/dev/null || fail "$kind: box $i did not close with OK"; done
    expect_lookups "$kind: the request kept past the bound" "$kept"
    tool trigger-flood $kind 1 Next >/dev/null || fail "$kind: the next trigger"
    expect_lookups "$kind: the next trigger" "$next"
  done
  expect_resident "after the floods with the help system absent"

  help_mode pumping
  for kind in hotkey tray search pending handoff; do
    out=$(tool trigger-flood $kind "$n" Pump) || fail "$kind, pumping: $(tr '\n' ' ' <<<"$out")"
    expect_eq "$kind, pumping: message boxes" "$(value_of boxes "$out")" 0
    expect_resident "after $n of $kind into a pumping help system"
  done
  help_mode present
  second_copy Settled
  # The hand-off after the floods comes last: once it is logged, every lookup of theirs names
  # what was on the clipboard or handed over.
  local deadline=$((SECONDS + 60))
  until [ "$(tail -n 1 "$log" | sed 's/.* keyword="//; s/"$//')" == Settled ] || [ $SECONDS -ge $deadline ]; do
    sleep 0.1
  done
  take_new_keywords
  out=$(grep -cvxE 'Kept|Pending|Next0|Pump[0-9]+|Settled' <<<"$fresh" || true)
  expect_eq "pumping floods: lookups of names never given" "$out" 0
  expect_eq "pumping floods: the last lookup" "$(tail -n 1 <<<"$fresh")" Settled
  echo "pumping floods: $(wc -l <<<"$fresh") lookups for $((5 * n)) triggers"

  # Held for two seconds, the key repeats; the hot key fires once all the same.
  set_clipboard Held
  xdotool keydown ctrl+shift+a
  sleep 2
  xdotool keyup a shift ctrl
  expect_lookups "a held hot key" Held
  expect_resident "after the floods"
  stop_resident
}

# A seeded random run of SOAK_EVENTS events of every kind, its invariants checked after each
# event and every 500 (tools/e2e/Soak.cpp). A failure names the seed and the event; SOAK_SEED
# replays the run.
group_soak() {
  local seed=${SOAK_SEED:-1} out started=$SECONDS
  help_mode present
  start_resident
  # Its lines as they come: where a run stalls shows.
  tool soak "$seed" "${SOAK_EVENTS:-10000}" "$LEXIDART_HELP_MODE_FILE" "$LEXIDART_HELP_LOG" | tee "$work/soak.out" ||
    fail "soak: $(grep '^error=' "$work/soak.out")"
  out=$(cat "$work/soak.out")
  # The soak has checked its lookups itself.
  take_new_keywords
  echo "soak, seed $seed: $(grep -E '^(events|lookups|checked|boxes_closed)=' <<<"$out" | tr '\n' ' ')in $((SECONDS - started)) s"
  expect_resident "after the soak"
  stop_resident
}

# A process that holds the mutex and ends before any window exists: a copy started meanwhile,
# waiting for that window, becomes the resident copy and looks up its own name.
group_holder_gone() {
  tool_beside fake-resident 5000 --no-window >"$work/fake.out" &
  holder=$!
  await_line "$work/fake.out" ready=mutex || fail "the mutex holder did not start"
  "$run" "$session" "$exe" HolderGone </dev/null >/dev/null 2>&1 &
  resident_waiter=$!
  wait "$holder"
  holder=''
  await_resident || return
  await_lookups "a copy that outlived the mutex holder" 1 60
  expect_eq "the name it looked up" "$(cat "$work/keywords")" HolderGone
  expect_resident "after the mutex holder ended"
  stop_resident
}

run_group
