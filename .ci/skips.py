#!/usr/bin/env python3
"""Lists every test that a CTest run skipped, with its reason, and fails on a
skip that .ci/allowed-skips does not explain or on a tree whose logs are
missing. Lists too the tests that failed in a whole program's shared run and
passed when run again on their own (scripts/run-test-program.sh), which CTest
counts as passed: such a test fails CI too unless allowed-passed-alone beside
ALLOWED names it ("PATTERN | its cause", PATTERN searched in "PROGRAM TEST").

Usage: skips.py ALLOWED BUILD_DIR CONSOLE_LOG [BUILD_DIR CONSOLE_LOG ...]

Three kinds of skip are found:
- a CTest test that ended with its SKIP_RETURN_CODE (ctest's console shows it
  as "***Skipped"); its reason is the last "SKIPPED:" line of its output, or
  else its last line;
- a GoogleTest test that called GTEST_SKIP inside a program that CTest ran
  (a whole program passes with it); its reason is the message GoogleTest
  printed under "Skipped";
- rows that a table of a test script left out (a tool or driver missing)
  while the rest ran: the script prints "SKIPPED: WHY" for each and passes;
  each such line is a skip of that test.
The outputs come from the tree's Testing/Temporary/LastTest.log, which holds
every test's output whole, passed or not.
"""
import re
import sys
from pathlib import Path

TEST_START = re.compile(r"^\d+/\d+ Testing: (\S+)$")
CONSOLE_SKIPPED = re.compile(r"Test +#\d+: (\S+) \.*\s*\*\*\*Skipped")
GTEST_RUN = re.compile(r"^\[ RUN      \] (\S+)")
GTEST_SKIP_HERE = re.compile(r"^(?:.*:\d+: )?Skipped$")
GTEST_SKIPPED = re.compile(r"^\[  SKIPPED \] (\S+) \(\d+ ms\)")
PASSED_ALONE = re.compile(r"^== (\S+) passes on its own$")


def test_outputs(log_path):
    """{test name: output lines} from a LastTest.log."""
    outputs = {}
    name, lines, inside = None, [], False
    for line in log_path.read_text(errors="replace").splitlines():
        m = TEST_START.match(line)
        if m:
            name, lines, inside = m.group(1), [], False
            continue
        if name is None:
            continue
        if not inside and line == "Output:":
            inside = "header"
        elif inside == "header":
            inside = True  # the dashes under "Output:"
        elif inside is True and line == "<end of output>":
            outputs[name] = lines
            name, inside = None, False
        elif inside is True:
            lines.append(line)
    return outputs


def gtest_skips(lines):
    """[(test, reason)] of the GTEST_SKIP calls in one program's output."""
    found = []
    current, reason, in_reason = None, [], False
    for line in lines:
        m = GTEST_RUN.match(line)
        if m:
            current, reason, in_reason = m.group(1), [], False
            continue
        if current and GTEST_SKIP_HERE.match(line):
            in_reason = True
            continue
        m = GTEST_SKIPPED.match(line)
        if m and m.group(1) == current:
            found.append((current, " ".join(r.strip() for r in reason if r.strip()) or "(no reason given)"))
            current, in_reason = None, False
            continue
        if in_reason:
            reason.append(line)
    return found


def script_reason(lines):
    said = rows_left_out(lines)
    if said:
        return said[-1]
    rest = [l.strip() for l in lines if l.strip()]
    return rest[-1] if rest else "(no reason given)"


def rows_left_out(lines):
    """The reasons of the "SKIPPED:" lines of a test that ran: the rows of
    its table that it left out."""
    return [l[len("SKIPPED:"):].strip() or "(no reason given)" for l in lines if l.startswith("SKIPPED:")]


def load_allowed(path):
    """[(pattern, why)] from lines "PATTERN | WHY"; # starts a comment line;
    none when the file is not there."""
    allowed = []
    if not path.is_file():
        return allowed
    for n, line in enumerate(path.read_text().splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        pattern, sep, why = line.partition(" | ")
        if not sep or not why.strip():
            sys.exit(f"{path}:{n}: an entry is 'PATTERN | why'")
        allowed.append((re.compile(pattern.strip()), why.strip()))
    return allowed


def main(argv):
    if len(argv) < 4 or len(argv) % 2:
        sys.exit(__doc__)
    if not Path(argv[1]).is_file():
        sys.exit(f"{argv[1]}: no such file")
    allowed = load_allowed(Path(argv[1]))
    allowed_alone = load_allowed(Path(argv[1]).with_name("allowed-passed-alone"))
    skips = []  # (tree, test, reason)
    alone = []  # (tree, test) that failed in a shared run and passed on its own
    missing = []  # the logs that are not there
    for build, console in zip(argv[2::2], argv[3::2]):
        tree = Path(build).resolve().name
        log = Path(build) / "Testing/Temporary/LastTest.log"
        # Without its logs a tree's skips cannot be told: that is no pass.
        absent = [p for p in (log, Path(console)) if not p.is_file()]
        if absent:
            missing += [(tree, p) for p in absent]
            continue
        outputs = test_outputs(log)
        console_text = Path(console).read_text(errors="replace")
        skipped_by_ctest = set(CONSOLE_SKIPPED.findall(console_text))
        for name in sorted(outputs):
            for line in outputs[name]:
                m = PASSED_ALONE.match(line)
                if m:
                    alone.append((tree, f"{name} {m.group(1)}"))
        for name in sorted(skipped_by_ctest | set(outputs)):
            lines = outputs.get(name, [])
            inner = gtest_skips(lines)
            for test, reason in inner:
                # A test CTest found in a program is named as the program's test.
                skips.append((tree, name if name == test else f"{name} {test}", reason))
            if name in skipped_by_ctest and not inner:
                skips.append((tree, name, script_reason(lines)))
            elif name not in skipped_by_ctest:
                skips += [(tree, name, reason) for reason in rows_left_out(lines)]
    seen, unexplained = set(), 0
    print(f"== Skipped tests: {len(set(skips))}")
    for tree, test, reason in skips:
        if (tree, test, reason) in seen:
            continue
        seen.add((tree, test, reason))
        why = next((w for p, w in allowed if p.search(reason)), None)
        print(f"   {tree}: {test}: {reason}")
        if why:
            print(f"      allowed: {why}")
        else:
            print("      NOT ALLOWED: no entry in .ci/allowed-skips explains this skip")
            unexplained += 1
    unexplained_alone = 0
    if alone:
        print(f"== Failed beside the other tests, passed on their own: {len(alone)}")
        for tree, test in alone:
            print(f"   {tree}: {test}")
            why = next((w for p, w in allowed_alone if p.search(test)), None)
            if why:
                print(f"      allowed: {why}")
            else:
                print("      NOT ALLOWED: no entry in .ci/allowed-passed-alone names its cause")
                unexplained_alone += 1
    for tree, path in missing:
        print(f"== {tree}: no {path}: its skips cannot be listed")
    if unexplained:
        print(f"== {unexplained} skip(s) without a reason CI accepts")
    if unexplained_alone:
        print(f"== {unexplained_alone} test(s) failed beside the others without a known cause")
    return 1 if unexplained or unexplained_alone or missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
