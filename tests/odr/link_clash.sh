#!/usr/bin/env bash
# Compiles the two clashing units as the libraries of a one-definition check
# build are compiled, then links them as kv_odr_check links; prints what the
# link printed and its status (the test expects GCC's one-definition report).
# Usage: link_clash.sh CXX OUT_DIR COMPILE_OPTIONS... -- LINK_OPTIONS...
set -u
cxx=$1 out=$2
shift 2
compile=()
while (( $# )) && [ "$1" != -- ]; do compile+=("$1"); shift; done
shift
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
for unit in clash_a clash_b; do
  "$cxx" -std=c++20 "${compile[@]}" -c "$here/$unit.cpp" -o "$out/$unit.o" || exit 2
done
"$cxx" "$@" "$out/clash_a.o" "$out/clash_b.o" -o "$out/clash" 2>&1
echo "link status $?"
