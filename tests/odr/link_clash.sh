#!/bin/sh
# Compiles each unit with the libraries' flags, then links them all with the
# one-definition check's flags, so the test sees what the check would.
# Usage: link_clash.sh OUT_DIR CXX COMPILE_FLAG... -- LINK_FLAG... -- SOURCE...
set -e
out=$1 cxx=$2
shift 2
compile=""
while [ "$1" != "--" ]; do compile="$compile $1"; shift; done
shift
link=""
while [ "$1" != "--" ]; do link="$link $1"; shift; done
shift
objects=""
for src in "$@"; do
  obj="$out/$(basename "$src" .cpp).o"
  # shellcheck disable=SC2086
  "$cxx" $compile -c "$src" -o "$obj"
  objects="$objects $obj"
done
# shellcheck disable=SC2086
exec "$cxx" $link $objects -o "$out/clash"
