#!/usr/bin/env python3
"""Reports each compile whose definitions name the checkout's or the build's folder.

Usage: check-compile-paths.py BUILD_DIR [SOURCE_DIR]. Reads BUILD_DIR's
compile_commands.json. A definition holding the folder (-DDATA="/home/a/src")
makes that object differ in every clone, so a clone elsewhere misses the
compiler cache for it; ccache makes the include paths and the file names
relative, but not a definition's value. Such paths belong in the generated
build_paths.cpp of tests/support. Exit status 1 when anything is reported.
"""
import json
import os
import shlex
import sys

build = os.path.abspath(sys.argv[1])
source = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), ".."))
folders = {build, source, os.path.realpath(build), os.path.realpath(source)}

with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
    commands = json.load(f)


def definitions(args):
    """The values of -D options, in both the -DNAME=V and the -D NAME=V form."""
    for i, arg in enumerate(args):
        if arg == "-D" and i + 1 < len(args):
            yield args[i + 1]
        elif arg.startswith("-D") and len(arg) > 2:
            yield arg[2:]


found = 0
for entry in commands:
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    for definition in definitions(args):
        if any(folder in definition for folder in folders):
            print(f"{os.path.relpath(entry['file'], source)}: -D{definition}")
            found += 1
if found:
    print(f"{found} definition(s) name the folder of this clone; move them into tests/support/build_paths.cpp.in")
    sys.exit(1)
print(f"{len(commands)} compiles: no definition names the folder")
