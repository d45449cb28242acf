#!/usr/bin/env python3
"""Compiles the sanitizer tree's test header (kv_test_pch) once more as a
clone in another folder would: its compile command from compile_commands.json
with the source and build folders renamed, run in the renamed build folder.
Fails unless the bytes are those the build wrote, which every compile that
reads the header hashes: a clone elsewhere would miss the cache otherwise.
Usage: check-pch-bytes.py BUILD_DIR SOURCE_DIR LAUNCHER..."""
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile


def main():
    build, source = (os.path.realpath(p) for p in sys.argv[1:3])
    launcher = sys.argv[3:]
    with open(os.path.join(build, "compile_commands.json")) as f:
        entry = next(e for e in json.load(f) if e["file"].endswith("/kv_test_pch.hxx"))
    args = shlex.split(entry["command"])
    out = args[args.index("-o") + 1]
    written = os.path.join(entry["directory"], out)
    with tempfile.TemporaryDirectory() as tmp:
        other_source = os.path.join(tmp, "elsewhere")
        other_build = os.path.join(other_source, "build-other")

        def moved(text):
            # The build folder may lie inside the source folder: it goes first.
            return text.replace(build, other_build).replace(source, other_source)

        header = moved(entry["file"])
        workdir = moved(entry["directory"])
        os.makedirs(os.path.dirname(header), exist_ok=True)
        shutil.copyfile(entry["file"], header)
        os.makedirs(os.path.dirname(os.path.join(workdir, out)), exist_ok=True)
        # The launcher itself stays where it is; its folder arguments move.
        command = launcher[:1] + [moved(a) for a in launcher[1:] + args]
        subprocess.run(command, cwd=workdir, check=True)
        with open(written, "rb") as a, open(os.path.join(workdir, out), "rb") as b:
            same = a.read() == b.read()
    if not same:
        print(f"{written}: compiled in another folder, the precompiled header differs")
        return 1
    print(f"{written}: the same bytes when compiled in another folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
