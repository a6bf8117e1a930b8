#!/usr/bin/env bash
# tools/setup.sh against a stand-in apt-get (and dpkg, dpkg-query, sudo) first on PATH, which
# fails the way a mid-sync archive does: `update` exits 100 on an index's size check, and the
# plain install of the i386 packages is unresolvable while the one with the release's own
# versions (-t CODENAME) goes through. Checks the retries, the fallback and the final message.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "$*" >>"$STUB/calls"
case " $* " in
  *" update "*)
    tries=$(($(cat "$STUB/updates" 2>/dev/null || echo 0) + 1))
    echo "$tries" >"$STUB/updates"
    if [ "$tries" -le "$UPDATE_FAILS" ]; then
      echo "E: Failed to fetch .../binary-i386/Packages.xz  File has unexpected size (374820 != 376004). Mirror sync in progress?" >&2
      exit 100
    fi ;;
  *" install "*)
    ok=$PLAIN_INSTALL
    [[ " $* " == *" -t $CODENAME "* ]] && ok=$RELEASE_INSTALL
    if [ "$ok" != yes ]; then
      echo "E: Unable to correct problems, you have held broken packages." >&2
      exit 100
    fi
    for word in "$@"; do [[ $word == -* || $word == install || $word == "$CODENAME" ]] || echo "$word"; done >>"$STUB/installed" ;;
esac
EOF
cat >"$work/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
grep -qxF -- "${!#}" "$STUB/installed" 2>/dev/null || exit 1
echo 'install ok installed'
EOF
cat >"$work/bin/dpkg" <<'EOF'
#!/usr/bin/env bash
[ "$1" == --print-foreign-architectures ] && echo i386
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin"/*

# Every package the script wants, as its own list names them.
mapfile -t wanted < <(sed -n '/^packages=(/,/)/p' "$top/tools/setup.sh" | tr -d '()' | sed 's/packages=//' | tr ' ' '\n' | grep .)
CODENAME=$(. /etc/os-release && echo "$VERSION_CODENAME")

expect_eq() {  # what, got, wanted
  [ "$2" == "$3" ] || fail "$1: got '$2', wanted '$3'"
}
# One case: name, updates that fail, whether the plain install and the one with -t CODENAME go
# through (the stand-in takes either only as told), the exit code, the updates and installs
# tried, the last line said; the rest are the packages already installed.
check() {
  local name=$1 exit=$5 tried="$6 $7" said=$8
  export STUB=$work/$1 UPDATE_FAILS=$2 PLAIN_INSTALL=$3 RELEASE_INSTALL=$4 CODENAME
  shift 8
  mkdir "$STUB" && touch "$STUB/calls"
  printf '%s\n' "$@" >"$STUB/installed"
  PATH="$work/bin:$PATH" SETUP_PACKAGES_ONLY=1 SETUP_RETRY_PAUSE=0 "$top/tools/setup.sh" >"$STUB/said" 2>&1
  expect_eq "$name: exit" "$?" "$exit"
  expect_eq "$name: updates and installs" "$(grep -c '^update ' "$STUB/calls") $(grep -c '^install ' "$STUB/calls")" "$tried"
  expect_eq "$name: what it said" "$(tail -n 1 "$STUB/said")" "$said"
}
n=${#wanted[@]} stale="apt-get update failed 3 times, went on with the lists it had"

# Everything there already; the archive mid-sync, where only the release's own versions resolve;
# one failed update and then all well; nothing resolvable.
check ready 0 yes yes 0 0 0 "" "${wanted[@]}"
check midsync 99 no yes 0 3 2 "setup: installed $((n - 1)) packages with $CODENAME's own versions for both architectures ($stale)" cmake
check once 1 yes no 0 2 1 "setup: installed $n packages (lists updated at attempt 2)"
check broken 0 no no 1 1 2 "setup: could not install ${wanted[0]} (lists updated; the plain install and the one with $CODENAME's own versions both failed)" "${wanted[@]:1}"

echo "setup tests: $failures failed"
[ "$failures" = 0 ]
