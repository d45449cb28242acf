#!/bin/bash
# The function-length check over a small tree: a function at the limit
# passes, one a line over is reported with its file, line and name; a
# lambda, a string holding braces and a class's inline member count in the
# function they sit in, and a namespace or class is no function.
set -u
check=$1
work=$(mktemp -d /tmp/kv-length.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/src/a"
# body LINES: a function of exactly LINES lines, name on its first line,
# its inner lines a lambda, a string with braces and a comment.
body() {
  local name=$1 lines=$2
  echo "int $name(int x) {"
  echo "  auto f = [](int y) {"
  echo "    return y;"
  echo "  };"
  echo '  const char* s = "}{ }";'
  echo "  // } a brace in a comment"
  for ((i = 7; i < lines; ++i)); do echo "  x = f(x);"; done
  echo "}"
}
{
  echo "namespace kv {"
  echo "class Host {"
  echo " public:"
  echo "  int Inline() const {"
  echo "    return 1;"
  echo "  }"
  echo "};"
  body AtLimit 20
  echo "}  // namespace kv"
} >"$work/src/a/a.cpp"
"$check" --limit 20 "$work" >"$work/out" 2>&1 || { cat "$work/out"; fail "a function at the limit was reported"; }
{
  echo "namespace kv {"
  body OverLimit 21
  echo "}  // namespace kv"
} >"$work/src/a/b.cpp"
"$check" --limit 20 "$work" >"$work/out" 2>&1 && fail "a function over the limit passed"
grep -q '^src/a/b.cpp:2: OverLimit: 21 lines' "$work/out" || { cat "$work/out"; fail "not named with its line and length"; }
grep -q 'AtLimit' "$work/out" && fail "the function at the limit was named"
# A class member defined outside its class, its name on the line below its
# return type, with an initialiser list.
{
  echo "Host::Host(int x)"
  echo "    : x_(x) {"
  for ((i = 3; i < 22; ++i)); do echo "  x_ += 1;"; done
  echo "}"
} >"$work/src/a/b.cpp"
"$check" --limit 20 "$work" >"$work/out" 2>&1 && fail "a constructor over the limit passed"
grep -q '^src/a/b.cpp:1: Host: 22 lines' "$work/out" || { cat "$work/out"; fail "the constructor is not named"; }
echo "function length check: every case held"
