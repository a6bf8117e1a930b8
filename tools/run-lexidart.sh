#!/usr/bin/env bash
# Runs Lexidart as a user would meet it: the product (win32 preset, i686) resident under Wine,
# looking names up in the stand-in help system, which shows each keyword in a small window.
#   tools/run-lexidart.sh [NAME]    start Lexidart and look NAME up (default MessageBox); when
#                                   it already runs, hand NAME to it as a second copy would
#   tools/run-lexidart.sh --exit    end it through its tray menu's E&xit and clean up
# Lexidart uses $DISPLAY when there is one, otherwise a private Xvfb, and then says so and saves
# a screenshot. Everything lives in build/run: the Wine prefix, the lookup log, the screenshot.
set -euo pipefail
. "$(dirname "$0")/wine-test/common.sh"
run_dir=$top/build/run
build=$top/build/win32
exe=$build/src/app/Lexidart.exe
tool=$build/tools/e2e/lexidart_e2e.exe
help_dir=$build/tools/helpserver
log=$run_dir/lookups.log

say() { printf 'run-lexidart: %s\n' "$*"; }
windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# The state of the run that is going on: prefix, display and the Xvfb we started, if any.
load_run() {
  [ -e "$run_dir/env" ] || return 1
  set -a
  . "$run_dir/env"
  set +a
}
resident_alive() {
  load_run && [ -n "${RESIDENT_PID:-}" ] && kill -0 "$RESIDENT_PID" 2>/dev/null
}
lexidart_env() {
  export LEXIDART_HELP_LOG LEXIDART_HELP_SHOW=1
  LEXIDART_HELP_LOG=$(windows_path "$log")
  LD_PRELOAD=$(fix_preload)
  export LD_PRELOAD
}

stop_run() {
  load_run || return 0
  if resident_alive; then
    say "ending Lexidart through its tray menu's E&xit"
    (lexidart_env && "$wine32" "$tool" post 0x111 1001 0 </dev/null >/dev/null 2>&1) || true
    for _ in $(seq 100); do kill -0 "$RESIDENT_PID" 2>/dev/null || break; sleep 0.1; done
    kill "$RESIDENT_PID" 2>/dev/null || true
  fi
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  rm -f "$run_dir/env"
}

# A display for Wine: the user's, or a private Xvfb of the size the prefix's desktop uses.
choose_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    echo "DISPLAY=$DISPLAY" >>"$run_dir/env"
    return 0
  fi
  local n pid
  for n in $(seq 200 299); do
    [ -e "/tmp/.X$n-lock" ] && continue
    setsid Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$run_dir/xvfb.log" 2>&1 </dev/null &
    pid=$!
    for _ in $(seq 50); do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        printf 'DISPLAY=:%s\nXVFB_PID=%s\nPRIVATE_DISPLAY=1\n' "$n" "$pid" >>"$run_dir/env"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
  done
  echo "run-lexidart: no X display could be started" >&2
  return 1
}

# A prefix copied from the test harness's template (virtual desktop 1280x800, fonts for the
# About box's Chinese text), with the stand-in help server registered.
prepare_prefix() {
  if ! [ -e "$template/.ready" ]; then
    say "building the Wine prefix template (once, about a minute)"
    "$top/tools/wine-test/session" start "$run_dir/template-session" >/dev/null
    "$top/tools/wine-test/session" stop "$run_dir/template-session"
  fi
  rm -rf "$run_dir/prefix"
  cp -a "$template" "$run_dir/prefix"
  echo "WINEPREFIX=$run_dir/prefix" >>"$run_dir/env"
}

start_run() {
  local name=$1
  mkdir -p "$run_dir"
  : >"$run_dir/env"
  prepare_prefix
  choose_display
  load_run
  # Wine's background services must not hold this script's output open.
  setsid "$wineserver" -p >/dev/null 2>&1 </dev/null
  say "registering the stand-in help server"
  "$top/tools/helpserver/register.sh" "$run_dir/prefix" "$help_dir" -
  : >"$log"
  lexidart_env
  say "starting Lexidart.exe (i686) resident on display $DISPLAY"
  setsid "$wine32" "$exe" "$name" </dev/null >"$run_dir/lexidart.out" 2>&1 &
  echo "RESIDENT_PID=$!" >>"$run_dir/env"
}

wait_for_lookup() {  # lines in the log before
  for _ in $(seq 600); do
    [ "$(wc -l <"$log")" -gt "$1" ] && return 0
    resident_alive || return 1
    sleep 0.1
  done
  return 1
}

tell() {
  sed -n '$s/.* keyword=/looked up: /p' "$log"
  cat <<EOF

Lexidart is resident in Wine (display $DISPLAY); the help stand-in shows each keyword in a
small window of the Wine desktop. More lookups:
  tools/run-lexidart.sh CreateWindow      a second copy hands the name to the resident one
  Ctrl+Shift+A                            looks up the clipboard's text
  the tray icon (bottom right)            left click: the clipboard; right click: the menu
EOF
  if [ -n "${PRIVATE_DISPLAY:-}" ]; then
    cat <<EOF
  On the private display, for instance:
    printf CreateWindow | DISPLAY=$DISPLAY xclip -selection clipboard; DISPLAY=$DISPLAY xdotool key ctrl+shift+a
EOF
  fi
  cat <<EOF
The lookup log: $log
To exit: the tray menu's E&xit, or tools/run-lexidart.sh --exit
EOF
}

if [ "${1:-}" = --exit ]; then
  stop_run
  say "Lexidart has ended"
  exit 0
fi
# The words given are one name, blanks kept, as on Lexidart's own command line.
name=${*:-MessageBox}

"$top/tools/setup.sh"
say "building the win32 preset"
(cd "$top" && cmake --preset win32 >/dev/null && cmake --build --preset win32 --target Lexidart \
  lexidart_helpserver lexidart_e2e)

if resident_alive; then
  before=$(wc -l <"$log")
  lexidart_env
  say "Lexidart already runs: a second copy hands \"$name\" over to it"
  "$wine32" "$exe" "$name" </dev/null >/dev/null 2>&1
else
  stop_run
  before=0
  start_run "$name"
fi
if ! wait_for_lookup "$before"; then
  echo "run-lexidart: no lookup arrived; see $run_dir/lexidart.out" >&2
  exit 1
fi
if [ -n "${PRIVATE_DISPLAY:-}" ]; then
  # The stand-in's window needs a moment to be drawn.
  sleep 1
  import -display "$DISPLAY" -window root "$run_dir/screenshot.png"
  say "no \$DISPLAY: Lexidart runs on a private Xvfb ($DISPLAY); screenshot: $run_dir/screenshot.png"
fi
tell
