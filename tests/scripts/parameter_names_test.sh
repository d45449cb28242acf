#!/bin/bash
# The parameter-name check over a small tree: a definition that names a
# parameter as its header does passes, one that names it otherwise is
# reported with both places; an unnamed parameter and an overload of other
# types are not compared; --fix renames the definition's parameter through
# its body (comments and strings keep their words), or, where the header's
# name is taken there, the header's.
set -u
check=$1
work=$(mktemp -d /tmp/kv-names.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/src/a"
cat >"$work/src/a/b.h" <<'H'
#pragma once
namespace kv {
int Area(int width, int height);
int Area(double side);
int Unnamed(int count, int);
class Shape {
 public:
  int Grow(int step);
};
int Taken(int value);
}  // namespace kv
H
cat >"$work/src/a/b.cpp" <<'C'
#include "a/b.h"
namespace kv {
int Area(int width, int height) { return width * height; }
int Area(double side) { return int(side * side); }
int Unnamed(int count, int extra) { return count + extra; }
int Shape::Grow(int step) { return step; }
int Taken(int value) { return value; }
}  // namespace kv
C
"$check" "$work" >"$work/out" 2>&1 || { cat "$work/out"; fail "matching names were reported"; }
sed -i 's/int Shape::Grow(int step) { return step; }/int Shape::Grow(int s) {\n  \/\/ s grows "s"\n  return s + 1;\n}/' "$work/src/a/b.cpp"
sed -i 's/int Area(int width, int height) { return width \* height; }/int Area(int w, int height) { return w * height; }/' "$work/src/a/b.cpp"
sed -i 's/int Taken(int value) { return value; }/int Taken(int v) {\n  int value = v;\n  return value;\n}/' "$work/src/a/b.cpp"
"$check" "$work" >"$work/out" 2>&1 && fail "names that differ passed"
grep -q '^src/a/b.h:3: Area: parameters named width / w in src/a/b.cpp:3' "$work/out" || { cat "$work/out"; fail "Area not named with both places"; }
grep -q '^src/a/b.h:8: Grow: parameters named step / s in src/a/b.cpp:6' "$work/out" || { cat "$work/out"; fail "the member not named"; }
grep -q '^src/a/b.h:10: Taken: parameters named value / v' "$work/out" || { cat "$work/out"; fail "Taken not named"; }
grep -q 'Unnamed\|side' "$work/out" && { cat "$work/out"; fail "an unnamed parameter or another overload was compared"; }
"$check" --fix "$work" >"$work/out" 2>&1
"$check" "$work" >"$work/out" 2>&1 || { cat "$work/out"; fail "--fix left a difference"; }
grep -q 'int Area(int width, int height) { return width \* height; }' "$work/src/a/b.cpp" || fail "Area's body not renamed"
grep -q '// s grows "s"' "$work/src/a/b.cpp" || fail "a comment or string was renamed"
grep -q 'return step + 1;' "$work/src/a/b.cpp" || fail "the member's body not renamed"
grep -q 'int Taken(int v);' "$work/src/a/b.h" || fail "a taken name: the header did not take the definition's name"
echo "parameter name check: every case held"
