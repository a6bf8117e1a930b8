#!/usr/bin/env bash
# The whole test suite from a fresh machine: installs what is missing, builds both presets and
# runs every test of each under Wine. Exits non-zero when anything failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/setup.sh || exit 1

status=0
for preset in win64 win32; do
  started=$(date +%s)
  if cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"; then
    ctest --preset "$preset" "$@" || status=1
  else
    echo "run-tests: the $preset build failed" >&2
    status=1
  fi
  echo "run-tests: $preset took $(($(date +%s) - started)) s"
done
exit $status
