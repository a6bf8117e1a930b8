#!/usr/bin/env bash
# Registers qemu-i386 for 32-bit ELF programs through binfmt_misc when this machine cannot run
# them natively. The registration lasts until the next reboot, so this runs on every setup.
# --always registers it on a machine that can, where it then takes precedence over the kernel's
# own loader, so that the emulated leg can be tried there; writing -1 to
# /proc/sys/fs/binfmt_misc/lexidart-i386 takes it away again.
set -euo pipefail
probe() { /lib/ld-linux.so.2 --version >/dev/null 2>&1; }
[ "${1:-}" != --always ] && probe && exit 0
sudo_() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
misc=/proc/sys/fs/binfmt_misc
[ -e "$misc/register" ] || sudo_ mount -t binfmt_misc binfmt_misc "$misc"
if ! [ -e "$misc/lexidart-i386" ]; then
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf ':lexidart-i386:M::%s:%s:/usr/bin/qemu-i386-static:F\n' "$magic" "$mask" | sudo_ tee "$misc/register" >/dev/null
fi
probe || { echo "setup: i386 programs still do not run after registering qemu-i386" >&2; exit 1; }
echo "setup: registered qemu-i386 for 32-bit programs"
