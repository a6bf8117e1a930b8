#!/usr/bin/env bash
# The whole test suite from a fresh machine: installs what is missing; builds the product and its
# unit tests with clang too (win32-clang, win64-clang), runs the win64-clang unit tests, clang-tidy
# and the format check; then builds both GCC presets and runs every test of each under Wine.
# Exits non-zero when anything failed, a static-check finding included.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/setup.sh || exit 1

status=0
build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1" || { echo "run-tests: the $1 build failed" >&2; false; }; }

started=$(date +%s)
build win32-clang || status=1
if build win64-clang; then
  ctest --preset win64-clang "$@" || status=1
else
  status=1
fi
tools/static-checks.sh tidy build/win64-clang || status=1
tools/static-checks.sh format || status=1
echo "run-tests: the clang builds, their unit tests and the static checks took $(($(date +%s) - started)) s"

for preset in win64 win32; do
  started=$(date +%s)
  if build "$preset"; then
    ctest --preset "$preset" "$@" || status=1
  else
    status=1
  fi
  echo "run-tests: $preset took $(($(date +%s) - started)) s"
done
exit $status
