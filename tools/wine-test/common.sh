# Shared by the Wine test harness scripts: where things live and how Wine is started here.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/lexidart
template=$cache/wine-prefix-template
# Every Wine client is started under `setarch -R` (tools/wine-test/run says why).
wine32=/usr/lib/wine/wine
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# Mono and Gecko would be offered on every new prefix; a crash must end the process at once
# instead of waiting in Wine's debugger. Wine stays quiet unless a test asks for its channels
# (LEXIDART_WINEDEBUG, e.g. -all,err+all to keep its own errors).
export WINEDEBUG=${LEXIDART_WINEDEBUG:--all}
export WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe=d'

# The 32-bit loader needs the qemu fix or every start costs a minute; $LIB stays literal so the
# dynamic loader picks the i386 build or the empty x86_64 one.
fix_preload() {
  local fix=$top/build/qemu-fix
  if [ -e "$fix/lib/i386-linux-gnu/lexidart-qemu-fix.so" ]; then
    printf '%s' "$fix/\$LIB/lexidart-qemu-fix.so"
  fi
}

# The processes of this session's prefix (WINEPREFIX) that run PROGRAM, as "pid: command line":
# Wine shows a program's Windows command line, the program's path first.
programs_running() {  # program file name
  local p line first
  for p in /proc/[0-9]*; do
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "$p/environ" 2>/dev/null || continue
    line=$(tr '\0' ' ' <"$p/cmdline" 2>/dev/null) || continue
    first=${line,,} first=${first%%.exe*}.exe
    [[ $first == *"\\${1,,}" ]] && echo "${p#/proc/}: $line"
  done
  return 0
}
