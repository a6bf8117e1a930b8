#!/usr/bin/env bash
# static-checks.sh tidy [BUILD-DIR]   clang-tidy (.clang-tidy) over src/ and tools/, from the compile
#                                     commands of a clang build (default build/win64-clang)
# static-checks.sh format             clang-format --dry-run --Werror over every C and C++ file
# Prints each finding and exits non-zero when there is one.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

case "${1:-}" in
  tidy)
    build=${2:-build/win64-clang}
    [ -f "$build/compile_commands.json" ] || { echo "static-checks: no $build/compile_commands.json: configure a clang preset" >&2; exit 2; }
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    # run-clang-tidy's own exit code says only whether some file failed to be read; the findings,
    # all errors (WarningsAsErrors), are counted from its output.
    # The tree's path as it is, whatever characters it holds: escaped for the regular expressions.
    tree="$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$top")/(src|tools)/"
    checked=$(grep -cE "\"file\": \"$tree" "$build/compile_commands.json") || true
    [ "$checked" -gt 0 ] || { echo "static-checks: $build compiles nothing under $top/src or tools" >&2; exit 2; }
    run-clang-tidy -quiet -j 2 -p "$build" "^$tree" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$log"
    status=${PIPESTATUS[0]}
    grep -E '^/.*: (error|warning): ' "$log" | sort -u
    findings=$(grep -E '^/.*: (error|warning): ' "$log" | sort -u | wc -l)
    if [ "$findings" != 0 ] || [ "$status" != 0 ]; then
      [ "$findings" = 0 ] && cat "$log"
      echo "static-checks: clang-tidy found $findings" >&2
      exit 1
    fi
    echo "static-checks: clang-tidy: no findings in $checked files"
    ;;
  format)
    list=$(git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp') || exit 2
    mapfile -t files <<<"$list"
    # Without files clang-format would read standard input and pass.
    [ -n "$list" ] || { echo "static-checks: no C or C++ files to check" >&2; exit 2; }
    if ! clang-format --dry-run --Werror "${files[@]}"; then
      echo "static-checks: clang-format: run clang-format -i on the files above" >&2
      exit 1
    fi
    echo "static-checks: clang-format: ${#files[@]} files formatted"
    ;;
  *)
    sed -n '2,5s/^# \{0,1\}//p' "$0" >&2
    exit 2
    ;;
esac
