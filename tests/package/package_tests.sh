#!/usr/bin/env bash
# package_tests.sh CPACK CPACK-CONFIG PACKAGE-NAME LEXIDART-EXE OBJDUMP VERSION
# The zip holds a folder of the package's name with exactly the built, stripped Lexidart.exe and
# the read-me, which names the version. The program stays within 192 KiB whatever the tree's
# build type, since the zip is made from whatever tree it is in: the i686 product builds at about
# four fifths of that (the x86_64 twin at three fifths), so what breaks the limit is linking a
# heavy part of the C++ runtime (its string and stream code, the demangler, the printf engine)
# or shipping an unoptimised build, not the ordinary growth of our own code.
set -euo pipefail
cpack=$1 config=$2 name=$3 exe=$4 objdump=$5 version=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

"$cpack" --config "$config" -B "$work/out" >"$work/cpack.log" || { cat "$work/cpack.log"; exit 1; }
zip=$work/out/$name.zip
[ -f "$zip" ] || { fail "no $name.zip; CPack made: $(ls "$work/out")"; exit 1; }
mkdir "$work/unpacked" && (cd "$work/unpacked" && cmake -E tar xf "$zip")

files=$(cd "$work/unpacked" && find . -type f | sort | tr '\n' ' ')
[ "$files" = "./$name/Lexidart.exe ./$name/ReadMe.txt " ] || fail "the zip holds: $files"
cmp -s "$work/unpacked/$name/Lexidart.exe" "$exe" || fail "its Lexidart.exe is not the built $exe"
"$objdump" -t "$exe" | grep -qx 'no symbols' || fail "Lexidart.exe carries symbols"
size=$(stat -c %s "$work/unpacked/$name/Lexidart.exe")
[ "$size" -le $((192 * 1024)) ] || fail "Lexidart.exe is $size bytes, over 192 KiB"
readme=$work/unpacked/$name/ReadMe.txt
head -n 1 "$readme" | grep -qx "Lexidart $version"$'\r' || fail "the read-me's first line: $(head -n 1 "$readme")"
grep -q 'Ctrl+Shift+A' "$readme" || fail "the read-me does not name the hot key"

[ "$failures" = 0 ] && echo "package_tests: $name.zip holds Lexidart.exe and ReadMe.txt"
[ "$failures" = 0 ]
