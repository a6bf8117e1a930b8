#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, registers qemu-i386 for 32-bit code
# where the machine cannot run it natively, and builds the loader fix that 32-bit Wine
# processes need under qemu. Idempotent: quick when everything is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")

packages=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
  binutils-mingw-w64-x86-64 cmake make wine wine32:i386 wine64 qemu-user-static gcc-multilib
  xvfb xdotool xclip x11-utils imagemagick fonts-wqy-microhei googletest clang-format)

sudo_() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || sudo_ dpkg --add-architecture i386
  sudo_ apt-get update -qq
  sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

"$here/qemu/register-i386.sh"
"$here/qemu/build-fix.sh"
