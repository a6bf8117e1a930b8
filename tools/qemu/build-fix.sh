#!/usr/bin/env bash
# Builds the 32-bit loader fix into build/qemu-fix when this machine runs i386 code only through
# qemu, next to an empty 64-bit library of the same name: LD_PRELOAD names both through the
# dynamic loader's $LIB, so wine64 and wineserver load the empty one silently.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(dirname "$(dirname "$here")")/build/qemu-fix
name=lexidart-qemu-fix.so

if /lib/ld-linux.so.2 --version >/dev/null 2>&1 && ! [ -e /proc/sys/fs/binfmt_misc/lexidart-i386 ]; then
  rm -rf "$out"  # i386 runs natively: nothing to mend
  exit 0
fi
lib32=$out/lib/i386-linux-gnu/$name
lib64=$out/lib/x86_64-linux-gnu/$name
if [ "$lib32" -nt "$here/loader-fix.c" ] && [ -e "$lib64" ]; then exit 0; fi
mkdir -p "$(dirname "$lib32")" "$(dirname "$lib64")"
gcc -m32 -O2 -Wall -Wextra -Werror -shared -fPIC -o "$lib32" "$here/loader-fix.c" -ldl
echo 'void lexidart_qemu_fix_absent(void) {}' | gcc -O2 -shared -fPIC -x c -o "$lib64" -
echo "setup: built the qemu loader fix in $out"
