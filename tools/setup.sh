#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, registers qemu-i386 for 32-bit code
# where the machine cannot run it natively, and builds the loader fix that 32-bit Wine
# processes need under qemu. Idempotent: quick when everything is already there.
#
# The archive can be mid-sync for hours: one index (seen: the security archive's i386 list)
# fails its size check and `apt-get update` exits 100. So a failing update is retried a few
# times and then the lists it did get are used. Without the security i386 list, the amd64
# libraries that came from the security archive have no i386 twin at the same version, and
# `Multi-Arch: same` makes the install unresolvable; the release's own versions for both
# architectures (`-t <codename>`) resolve it.
#
# SETUP_PACKAGES_ONLY=1 stops after the packages; SETUP_RETRY_PAUSE sets the pause between
# update attempts (seconds, default 10). Both serve the script's own test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

packages=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
  binutils-mingw-w64-x86-64 cmake make wine wine32:i386 wine64 qemu-user-static gcc-multilib
  xvfb xdotool xclip x11-utils imagemagick fonts-wqy-microhei googletest clang-format
  clang lld clang-tidy)
update_tries=3

sudo_() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# Prints how the update went, for the summary line; never fails.
update_lists() {
  local try
  for ((try = 1; try <= update_tries; try++)); do
    if sudo_ apt-get update -qq >&2; then
      [ "$try" = 1 ] && echo "lists updated" || echo "lists updated at attempt $try"
      return 0
    fi
    [ "$try" -lt "$update_tries" ] && sleep "${SETUP_RETRY_PAUSE:-10}"
  done
  echo "apt-get update failed $update_tries times, went on with the lists it had"
}

install_() {
  sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

install_missing() {
  local missing=("$@") how codename
  dpkg --print-foreign-architectures | grep -qx i386 || sudo_ dpkg --add-architecture i386
  how=$(update_lists)
  if install_ "${missing[@]}"; then
    echo "setup: installed ${#missing[@]} packages ($how)"
    return 0
  fi
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  if [ -n "$codename" ] && install_ -t "$codename" "${missing[@]}"; then
    echo "setup: installed ${#missing[@]} packages with $codename's own versions for both architectures ($how)"
    return 0
  fi
  mapfile -t missing < <(missing_packages)
  echo "setup: could not install ${missing[*]} ($how; the plain install and the one with ${codename:-the release}'s own versions both failed)" >&2
  return 1
}

mapfile -t missing < <(missing_packages)
[ ${#missing[@]} -eq 0 ] || install_missing "${missing[@]}"
[ "${SETUP_PACKAGES_ONLY:-}" = 1 ] && exit 0

"$here/qemu/register-i386.sh"
"$here/qemu/build-fix.sh"
