#!/usr/bin/env python3
"""Runs CI's skip report (.ci/skips.py) on small trees of CTest logs: an
unexplained skip fails it, an explained one passes, a tree whose logs are
missing fails it, a list of skips with a line that is no entry fails it, and a
test that failed in a program's shared run and passed on its own is named and
fails it unless allowed-passed-alone beside the list names its cause; rows
that a script's table left out are skips too. The passed-alone output is what
the program runner (scripts/run-test-program.sh) prints for a program whose
test fails beside the others and passes on its own.
Usage: skips_test.py SKIPS_PY RUN_TEST_PROGRAM"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

skips_py, run_test_program = sys.argv[1], sys.argv[2]

ALLOWED = "fixtures are not here | the sample databases come from beside the clone\n"


def ctest_entry(number, name, output):
    """One test's record in a LastTest.log, as CTest writes it."""
    return (f"{number}/9 Testing: {name}\n{number}/9 Test: {name}\nCommand: \"/b/{name}\"\n"
            f"Directory: /b\n\"{name}\" start time: Dec 17 12:00 UTC\nOutput:\n"
            "----------------------------------------------------------\n"
            f"{output}<end of output>\nTest time =   0.10 sec\n"
            "----------------------------------------------------------\nTest Passed.\n\n")


GTEST_SKIP = ("[ RUN      ] Db.Reads\nt.cpp:12: Skipped\n{reason}\n\n[  SKIPPED ] Db.Reads (0 ms)\n"
              "[ RUN      ] Db.Writes\n[       OK ] Db.Writes (1 ms)\n")
SCRIPT_SKIP = "starting the server\nSKIPPED: {reason}\n"


def passed_alone_output():
    """What the program runner prints for a GoogleTest program whose test
    Print.Pages fails in the shared run and passes when run on its own."""
    with tempfile.TemporaryDirectory() as work:
        program = Path(work) / "printjob_tests"
        program.write_text("""#!/bin/sh
case "$*" in
  *--gtest_list_tests*) printf 'Print.\\n  Pages\\n'; exit 0 ;;
  *--gtest_filter=Print.Pages*) printf '[ RUN      ] Print.Pages\\n[       OK ] Print.Pages (5 ms)\\n'
                                printf '[  PASSED  ] 1 test.\\n'; exit 0 ;;
esac
printf '[ RUN      ] Print.Pages\\n[  FAILED  ] Print.Pages (5 ms)\\n[  PASSED  ] 0 tests.\\n'
printf '[  FAILED  ] 1 test, listed below:\\n[  FAILED  ] Print.Pages\\n'
exit 1
""")
        program.chmod(0o755)
        run = subprocess.run([run_test_program, str(program)], capture_output=True, text=True,
                             env=dict(os.environ, KV_TEST_SHARDS="1"))
    if run.returncode != 0:
        sys.exit(f"the program runner failed a test that passes on its own:\n{run.stdout}{run.stderr}")
    return run.stdout


PASSED_ALONE = passed_alone_output()
ROWS_LEFT_OUT = "starting the server\nSKIPPED: the Excel rows: {reason}\nok\n"

PLAIN = ctest_entry(1, "plain", "[ RUN      ] A.B\n[       OK ] A.B (0 ms)\n")

# (case, {tree: (LastTest.log or None, console log or None)}, status, lines the report holds
#  [, {file beside the tree folders: its text}], the list of skips being ALLOWED unless given)
CASES = [
    ("an explained GoogleTest skip",
     {"build": (ctest_entry(1, "data_tests", GTEST_SKIP.format(reason="fixtures are not here")), "")},
     0, ["build: data_tests Db.Reads: fixtures are not here", "allowed: the sample databases"]),
    ("an unexplained GoogleTest skip",
     {"build": (ctest_entry(1, "data_tests", GTEST_SKIP.format(reason="no server")), "")},
     1, ["build: data_tests Db.Reads: no server", "NOT ALLOWED"]),
    ("an unexplained skip of a script",
     {"build": (ctest_entry(1, "mysql", SCRIPT_SKIP.format(reason="mariadbd is not installed")),
                "1/9 Test #1: mysql ......................***Skipped   0.01 sec\n")},
     1, ["build: mysql: mariadbd is not installed", "NOT ALLOWED"]),
    ("an explained skip of a script",
     {"build": (ctest_entry(1, "access", SCRIPT_SKIP.format(reason="fixtures are not here")),
                "1/9 Test #1: access .....................***Skipped   0.01 sec\n")},
     0, ["build: access: fixtures are not here", "allowed:"]),
    ("a second tree without its LastTest.log",
     {"build": (PLAIN, ""), "build-sanitize": (None, "")},
     1, ["build-sanitize: no "]),
    ("a tree without its console log",
     {"build": (PLAIN, None)},
     1, ["build: no "]),
    ("a test that failed beside the others and passed on its own",
     {"build": (ctest_entry(1, "printjob_tests", PASSED_ALONE), "")},
     1, ["passed on their own: 1", "build: printjob_tests Print.Pages", "NOT ALLOWED"]),
    ("a test that passed on its own, another one named with its cause",
     {"build": (ctest_entry(1, "printjob_tests", PASSED_ALONE), "")},
     1, ["NOT ALLOWED"], {"allowed-passed-alone": "data_tests Db.Reads | two servers share a port\n"}),
    ("a test that passed on its own, named with its cause",
     {"build": (ctest_entry(1, "printjob_tests", PASSED_ALONE), "")},
     0, ["build: printjob_tests Print.Pages", "allowed: the printer queue is shared"],
     {"allowed-passed-alone": "# a comment\nprintjob_tests Print\\. | the printer queue is shared\n"}),
    ("unexplained rows that a passing script left out",
     {"build": (ctest_entry(1, "hostile", ROWS_LEFT_OUT.format(reason="python3-xlwt is missing")), "")},
     1, ["build: hostile: the Excel rows: python3-xlwt is missing", "NOT ALLOWED"]),
    ("explained rows that a passing script left out",
     {"build": (ctest_entry(1, "hostile", ROWS_LEFT_OUT.format(reason="fixtures are not here")), "")},
     0, ["build: hostile: the Excel rows: fixtures are not here", "allowed: the sample databases"]),
    ("a list of passed-alone tests with a line that is no entry",
     {"build": (PLAIN, "")},
     1, ["allowed-passed-alone:1: an entry is"], {"allowed-passed-alone": "printjob_tests Print.Pages\n"}),
] + [
    (f"a list of skips whose line {line!r} is no entry",
     {"build": (PLAIN, "")}, 1, ["allowed:2: an entry is"], {"allowed": "# a comment\n" + line + "\n"})
    for line in ("fixtures are not here", "fixtures are not here |", "fixtures are not here | ", "fixtures|why")
]

failures = 0
for name, trees, status, lines, *files in CASES:
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        (work / "allowed").write_text(ALLOWED)
        for file, text in (files[0] if files else {}).items():
            (work / file).write_text(text)
        args = [sys.executable, skips_py, str(work / "allowed")]
        for tree, (last_test, console) in trees.items():
            log_dir = work / tree / "Testing/Temporary"
            log_dir.mkdir(parents=True)
            if last_test is not None:
                (log_dir / "LastTest.log").write_text(
                    "Start testing: Dec 17 12:00 UTC\n"
                    "----------------------------------------------------------\n" + last_test)
            console_path = work / f"{tree}.console"
            if console is not None:
                console_path.write_text(console)
            args += [str(work / tree), str(console_path)]
        run = subprocess.run(args, capture_output=True, text=True)
        report = run.stdout + run.stderr
        faults = []
        if run.returncode != status:
            faults.append(f"status {run.returncode}, expected {status}")
        faults += [f"the report lacks {line!r}" for line in lines if line not in report]
        if faults:
            failures += 1
            print(f"FAIL: {name}: " + "; ".join(faults) + "\n" + report)
sys.exit(1 if failures else 0)
