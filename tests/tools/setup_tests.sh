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

# One run: NAME UPDATE_FAILS PLAIN_INSTALL RELEASE_INSTALL [PACKAGES ALREADY INSTALLED...]
run_setup() {
  local name=$1
  export STUB=$work/$name UPDATE_FAILS=$2 PLAIN_INSTALL=$3 RELEASE_INSTALL=$4 CODENAME
  shift 4
  mkdir "$STUB"
  printf '%s\n' "$@" >"$STUB/installed"
  PATH="$work/bin:$PATH" SETUP_PACKAGES_ONLY=1 SETUP_RETRY_PAUSE=0 \
    "$top/tools/setup.sh" >"$STUB/out" 2>"$STUB/err"
  echo $? >"$STUB/exit"
}
expect_eq() {  # what, got, wanted
  [ "$2" == "$3" ] || fail "$1: got '$2', wanted '$3'"
}
calls() { grep -c -- "^$2 " "$work/$1/calls" 2>/dev/null; }

# Everything there already: no apt-get at all, and nothing said.
run_setup ready 0 yes yes "${wanted[@]}"
expect_eq "ready: exit" "$(cat "$work/ready/exit")" 0
expect_eq "ready: apt-get calls" "$(cat "$work/ready/calls" 2>/dev/null)" ""
expect_eq "ready: output" "$(cat "$work/ready/out")" ""

# The archive mid-sync: three updates, then the plain install fails and the release's own
# versions go through.
run_setup midsync 99 no yes cmake
expect_eq "midsync: exit" "$(cat "$work/midsync/exit")" 0
expect_eq "midsync: updates" "$(calls midsync update)" 3
expect_eq "midsync: installs" "$(calls midsync install)" 2
grep -q -- "install .* -t $CODENAME " "$work/midsync/calls" || fail "midsync: no install with -t $CODENAME"
grep -q -- "install .* cmake" "$work/midsync/calls" && fail "midsync: installed cmake, which was there"
expect_eq "midsync: what it said" "$(cat "$work/midsync/out")" \
  "setup: installed $((${#wanted[@]} - 1)) packages with $CODENAME's own versions for both architectures (apt-get update failed 3 times, went on with the lists it had)"

# One failed update, then all is well: no fallback.
run_setup once 1 yes no
expect_eq "once: exit" "$(cat "$work/once/exit")" 0
expect_eq "once: updates" "$(calls once update)" 2
expect_eq "once: installs" "$(calls once install)" 1
expect_eq "once: what it said" "$(cat "$work/once/out")" "setup: installed ${#wanted[@]} packages (lists updated at attempt 2)"

# Nothing resolves: a failure naming what is still missing.
run_setup broken 0 no no "${wanted[@]:1}"
expect_eq "broken: exit" "$(cat "$work/broken/exit")" 1
expect_eq "broken: installs" "$(calls broken install)" 2
grep -qF "setup: could not install ${wanted[0]} (lists updated;" "$work/broken/err" ||
  fail "broken: no message naming ${wanted[0]}: $(tail -n 1 "$work/broken/err")"

echo "setup tests: $failures failed"
[ "$failures" = 0 ]
