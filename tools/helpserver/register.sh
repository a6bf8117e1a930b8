#!/usr/bin/env bash
# Registers the stand-in help server in a Wine prefix, each build with the regsvr32 of its own
# machine type: a 32-bit regsvr32 writes the 32-bit registry view, where 32-bit Lexidart looks,
# and the 64-bit one the 64-bit view, so both twins find a DLL they can load.
#   register.sh [-u] PREFIX DLL-DIR-WIN32 DLL-DIR-WIN64
# A directory given as "-" is skipped (so win64-only runs never start the emulated 32-bit Wine);
# -u unregisters instead. The prefix's wineserver is used when it runs, else Wine starts one.
set -euo pipefail
. "$(dirname "$0")/../wine-test/common.sh"

unregister=()
if [ "${1:-}" = -u ]; then
  unregister=(/u)
  shift
fi
if [ $# -ne 3 ]; then
  echo "usage: $0 [-u] PREFIX DLL-DIR-WIN32 DLL-DIR-WIN64" >&2
  exit 2
fi
WINEPREFIX=$(cd "$1" && pwd)
export WINEPREFIX
dll=lexidart-help.dll

# Wine's Z: drive is the Unix root, which spares a winepath process per DLL.
windows_path() { local p; p=$(cd "$1" && pwd)/$dll; printf 'Z:%s' "${p//\//\\}"; }

pids=() names=()
if [ "$2" != - ]; then
  [ -f "$2/$dll" ] || { echo "register: no $dll in $2" >&2; exit 1; }
  LD_PRELOAD=$(fix_preload) setarch -R "$wine32" 'C:\windows\syswow64\regsvr32.exe' /s "${unregister[@]}" \
    "$(windows_path "$2")" </dev/null >/dev/null 2>&1 &
  pids+=($!) names+=(win32)
fi
if [ "$3" != - ]; then
  [ -f "$3/$dll" ] || { echo "register: no $dll in $3" >&2; exit 1; }
  setarch -R "$wine64" 'C:\windows\system32\regsvr32.exe' /s "${unregister[@]}" "$(windows_path "$3")" \
    </dev/null >/dev/null 2>&1 &
  pids+=($!) names+=(win64)
fi
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "register: regsvr32 ${unregister[*]} failed for the ${names[$i]} build" >&2
    status=1
  fi
done
exit $status
