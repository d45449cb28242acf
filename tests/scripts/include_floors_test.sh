#!/bin/bash
# The include check over a small tree: an include of a higher floor is
# reported, one of a lower floor is not, an allowed one passes, and an
# allowance whose include is gone is reported; a top folder whose floors
# another folder parts is reported; so is a two-way pair inside a floor,
# and a ring of three, with or without a listed pair inside it.
set -u
check=$1
work=$(mktemp -d /tmp/kv-floors.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/docs" "$work/src/low" "$work/src/high" "$work/scripts"
printf '| folder | target | owns |\n| --- | --- | --- |\n| `src/low/` | a | b |\n| `src/high/` | c | d |\n' \
  >"$work/docs/architecture.md"
echo '#pragma once' >"$work/src/low/a.h"
printf '#include "low/a.h"\n' >"$work/src/high/b.h"
"$check" "$work" >"$work/out" || { cat "$work/out"; fail "a downward include was reported"; }
printf '#pragma once\n#include "high/b.h"\n' >"$work/src/low/a.h"
"$check" "$work" >"$work/out" 2>/dev/null && fail "an upward include passed"
grep -q '^src/low/a.h:2: includes high/b.h' "$work/out" || { cat "$work/out"; fail "not named with its line"; }
echo 'src/low/a.h high/b.h  # waits for its change' >"$work/scripts/include-floors.allow"
"$check" "$work" >"$work/out" || { cat "$work/out"; fail "an allowed include was reported"; }
echo '#pragma once' >"$work/src/low/a.h"
"$check" "$work" >"$work/out" 2>/dev/null && fail "a stale allowance passed"
grep -q 'is gone' "$work/out" || fail "the stale allowance is not named"
printf '| `src/low/` | a | b |\n| `src/high/` | c | d |\n| `src/low/more/` | e | f |\n' >"$work/docs/architecture.md"
rm -f "$work/scripts/include-floors.allow"
"$check" "$work" >"$work/out" 2>/dev/null && fail "a top folder on floors apart passed"
grep -q '^src/low/: its floors are not consecutive (high between them)' "$work/out" || { cat "$work/out"; fail "the parted folder is not named"; }
printf '| `src/low/` | a | b |\n| `src/low/more/` | e | f |\n| `src/high/` | c | d |\n' >"$work/docs/architecture.md"
"$check" "$work" >"$work/out" || { cat "$work/out"; fail "a top folder on consecutive floors was reported"; }
# Inside one floor (its subfolders too): one way passes, each file of two
# including the other is reported with both lines, a pair the doc lists
# passes, and a listed pair that no longer includes both ways is reported.
rm -f "$work/src/high/b.h"
mkdir -p "$work/src/low/sub"
printf '#pragma once\n' >"$work/src/low/a.h"
printf '#include "low/a.h"\n#include "low/sub/c.h"\n' >"$work/src/low/a.cpp"
printf '#pragma once\n' >"$work/src/low/sub/c.h"
"$check" "$work" >"$work/out" || { cat "$work/out"; fail "a one-way include inside a floor was reported"; }
printf '#include "low/sub/c.h"\n#include "low/a.h"\n' >"$work/src/low/sub/c.cpp"
"$check" "$work" >"$work/out" 2>/dev/null && fail "a two-way pair inside a floor passed"
grep -q '^src/low/a and src/low/sub/c include each other (src/low/a.cpp:2 includes low/sub/c, src/low/sub/c.cpp:2 includes low/a)' "$work/out" ||
  { cat "$work/out"; fail "the pair is not named with its lines"; }
printf -- '- `src/low/a` ↔ `src/low/sub/c`: why it stays\n' >>"$work/docs/architecture.md"
"$check" "$work" >"$work/out" || { cat "$work/out"; fail "a listed pair was reported"; }
printf '#include "low/sub/c.h"\n' >"$work/src/low/sub/c.cpp"
"$check" "$work" >"$work/out" 2>/dev/null && fail "a listed pair gone one way passed"
grep -q 'no longer include each other' "$work/out" || { cat "$work/out"; fail "the stale pair is not named"; }
# A ring of three (a -> c -> d -> a), no two of them including each other.
sed -i '/↔/d' "$work/docs/architecture.md"
printf '#pragma once\n' >"$work/src/low/a.h"
printf '#include "low/sub/c.h"\n' >"$work/src/low/a.cpp"
printf '#include "low/d.h"\n' >"$work/src/low/sub/c.cpp"
printf '#pragma once\n' >"$work/src/low/d.h"
"$check" "$work" >"$work/out" || { cat "$work/out"; fail "a chain inside a floor was reported"; }
printf '#include "low/a.h"\n' >"$work/src/low/d.cpp"
"$check" "$work" >"$work/out" 2>/dev/null && fail "a ring of three passed"
grep -q '^a ring of 3 files include one another: src/low/a -> src/low/sub/c (src/low/a.cpp:1); src/low/d -> src/low/a (src/low/d.cpp:1); src/low/sub/c -> src/low/d (src/low/sub/c.cpp:1)' "$work/out" ||
  { cat "$work/out"; fail "the ring is not named with its lines"; }
# A listed pair inside the ring does not excuse the ring.
printf '#include "low/sub/c.h"\n#include "low/a.h"\n' >"$work/src/low/sub/c.cpp"
printf -- '- `src/low/a` ↔ `src/low/sub/c`: why it stays\n' >>"$work/docs/architecture.md"
printf '#include "low/a.h"\n#include "low/d.h"\n' >"$work/src/low/sub/c.cpp"
"$check" "$work" >"$work/out" 2>/dev/null && fail "a ring holding a listed pair passed"
grep -q '^a ring of 3 files' "$work/out" || { cat "$work/out"; fail "the ring round a listed pair is not named"; }
echo PASS
