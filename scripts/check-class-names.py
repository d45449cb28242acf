#!/usr/bin/env python3
"""Reports a class or struct name defined in two files.

Two classes of one name in one namespace are one type to the linker: their
typeinfo and virtual tables merge, and link-time -Wodr only notices when the
layouts differ. This check reads the sources: every class or struct defined
at namespace scope outside an anonymous namespace, by its qualified name;
a name defined in more than one file is reported. Usage:
check-class-names.py [FILE_OR_FOLDER...] (default: src/). Exit status 1 when
anything is reported.
"""
import os
import re
import sys

token = re.compile(
    r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|'
    r'(?P<ns>\bnamespace\s*(?P<nsname>[\w:]*)\s*\{)|'
    r'(?P<cls>(?<!enum\s)(?<!enum class\s)(?<!enum struct\s)\b(?:class|struct)\s+(?:alignas\([^)]*\)\s*)?'
    r'(?P<name>\w+)\s*(?:final\s*)?(?::(?!:)[^;{()]*)?\{)|'
    r'(?P<open>\{)|(?P<close>\})',
    re.S)


def definitions(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    stack = []  # ("ns", name) / ("anon",) / ("other",)
    found = []
    for m in token.finditer(text):
        if m.group("ns") is not None:
            name = m.group("nsname")
            stack.append(("anon",) if not name else ("ns", name))
        elif m.group("cls") is not None:
            if all(s[0] == "ns" for s in stack):
                qualified = "::".join([s[1] for s in stack] + [m.group("name")])
                line = text.count("\n", 0, m.start()) + 1
                found.append((qualified, line))
            stack.append(("other",))
        elif m.group("open") is not None:
            stack.append(("other",))
        elif m.group("close") is not None:
            if stack:
                stack.pop()
    return found


def files(args):
    for arg in args:
        if os.path.isdir(arg):
            for directory, _, names in os.walk(arg):
                for name in sorted(names):
                    if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                        yield os.path.join(directory, name)
        else:
            yield arg


root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
args = sys.argv[1:] or [os.path.join(root, "src")]
where = {}
for path in files(args):
    for name, line in definitions(path):
        where.setdefault(name, []).append(f"{os.path.relpath(path)}:{line}")
faults = 0
for name, places in sorted(where.items()):
    files_defining = {p.rsplit(":", 1)[0] for p in places}
    if len(files_defining) > 1:
        faults += 1
        print(f"{name} is defined in {len(files_defining)} files: " + ", ".join(places))
if faults:
    print(f"{faults} name(s) with more than one definition", file=sys.stderr)
    sys.exit(1)
