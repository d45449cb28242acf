#!/usr/bin/env python3
"""Fails when a function of src/ names its parameters in its header other
than in its definition beside it (X.h against X.cpp, and the files X_*.cpp
that define X.h's members).

A declaration and a definition are paired by the function's name and its
parameter types; a parameter left unnamed on either side is not compared.

  scripts/check-parameter-names.py [--fix] [ROOT]

With --fix each definition takes its header's names, renamed through its
body; where a header name is already a name in that body, the header's
declaration takes the definition's names instead.
"""
import importlib.util
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("function_length", os.path.join(HERE, "check-function-length.py"))
_lengths = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_lengths)
strip = _lengths.strip

KEYWORDS = {"const", "volatile", "unsigned", "signed", "int", "char", "short", "long", "float", "double", "bool",
            "void", "auto", "struct", "class", "enum", "typename", "std", "size_t", "override", "final"}
DECLARATION = re.compile(r"(?:^|[\s*&:>])(operator\s*[^\s(]+|~?[A-Za-z_]\w*)\s*\(((?:[^()]|\([^()]*\))*)\)"
                         r"[\w\s&*]*(?:->[^;{]*)?\s*(?:=\s*(?:0|default|delete)\s*)?$", re.S)
NOT_A_FUNCTION = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignas", "static_assert",
                  "KV_SEAM", "Q_OBJECT"}


def split_top(text, sep=","):
    parts, depth, cur = [], 0, []
    for c in text:
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
        if c == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(c)
    if "".join(cur).strip():
        parts.append("".join(cur))
    return parts


def parameter(text):
    """(type, name) of one parameter; name "" when it has none."""
    text = " ".join(text.split("=")[0].split()) if "=" in text and "==" not in text else " ".join(text.split())
    text = re.sub(r"\[[^\]]*\]$", "", text).strip()
    m = re.match(r"^(.*?[\s*&>])([A-Za-z_]\w*)$", text)
    if not m or m.group(2) in KEYWORDS or not m.group(1).strip():
        return re.sub(r"\s+", "", text), ""
    kind = m.group(1).strip()
    if kind in ("const", "unsigned", "signed", "struct", "class", "enum"):
        return re.sub(r"\s+", "", text), ""
    return re.sub(r"\s+", "", kind), m.group(2)


def parameters(text):
    text = text.strip()
    if text in ("", "void"):
        return []
    return [parameter(p) for p in split_top(text)]


def statements(code):
    """The texts between ; { } at namespace and class level, with the line
    each ends on and whether it opens a body (ends in {)."""
    depth_function = 0
    stack = []
    start = 0
    line = 1
    for i, c in enumerate(code):
        if c == "\n":
            line += 1
        if c in ";{}":
            in_body = any(kind == "function" for kind in stack)
            if not in_body and c in ";{":
                yield code[start:i], line, c == "{"
            if c == "{":
                kind = "other"
                if not in_body:
                    head = code[start:i].strip()
                    head = re.sub(r"^.*\b(public|private|protected)\s*:(?!:)", "", head, flags=re.S)
                    m = DECLARATION.search(head)
                    if m and m.group(1) not in NOT_A_FUNCTION and re.search(r"\)[^()]*$", head) \
                            and not re.match(r"(namespace|class|struct|union|enum)\b", head):
                        kind = "function"
                stack.append(kind)
            elif c == "}" and stack:
                stack.pop()
            if not any(kind == "function" for kind in stack):
                start = i + 1
    del depth_function


def functions(code, definitions):
    """{(name, types): [(names, line)]} of the declarations (or definitions)."""
    found = {}
    for text, line, opens in statements(code):
        if opens != definitions:
            continue
        text = re.sub(r"^.*\b(public|private|protected)\s*:(?!:)", "", text.strip(), flags=re.S)
        if definitions:
            text = re.sub(r"\)\s*:[^:][^{]*$", ")", text, flags=re.S)  # a constructor's initialisers
        if re.match(r"(using|typedef|friend|return|namespace|template\s*<[^>]*>\s*(class|struct))\b", text):
            continue
        m = DECLARATION.search(text)
        if not m or m.group(1) in NOT_A_FUNCTION:
            continue
        before = text[:m.start(1)].strip()
        if not before and not m.group(1)[0].isupper() and "::" not in text:
            continue
        params = parameters(m.group(2))
        key = (m.group(1), tuple(t for t, _ in params))
        found.setdefault(key, []).append((tuple(n for _, n in params), line))
    return found


def pairs(root):
    src = os.path.join(root, "src")
    for folder, _, files in os.walk(src):
        names = set(files)
        for f in sorted(files):
            if not f.endswith(".h"):
                continue
            stem = f[:-2]
            sources = [s for s in sorted(names) if s.endswith(".cpp") and (s == stem + ".cpp" or s.startswith(stem + "_"))]
            if sources:
                yield os.path.join(folder, f), [os.path.join(folder, s) for s in sources]


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return strip(f.read())


def substitute(pattern, code_line, line, new):
    """line with new where pattern matches its code (comments and strings
    blanked out, so they keep their words)."""
    pieces, at = [], 0
    for m in pattern.finditer(code_line):
        pieces.append(line[at:m.start()])
        pieces.append(new)
        at = m.end()
    pieces.append(line[at:])
    return "".join(pieces)


def apply_renames(source, line, renames):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    code = strip(text)
    spans = [(first, last) for _, first, last in _lengths.functions(text) if first <= line <= last]
    if not spans:
        return False
    first, last = spans[0]
    lines = text.split("\n")
    code_lines = code.split("\n")
    region = "\n".join(code_lines[first - 1:last])
    for _, new in renames:
        if re.search(r"(?<![\w.])(?<!->)\b{}\b".format(re.escape(new)), region):
            return False
    rename_lines(source, lines, code_lines, range(first - 1, last), renames, r"(?!\s*::)")
    return True


def rename_lines(path, lines, code_lines, numbers, renames, after):
    """Renames through the lines of the given numbers (0-based) and writes
    the file; after: what may not follow a name renamed."""
    for i in numbers:
        for old, new in renames:
            pattern = re.compile(r"(?<![\w.])(?<!->)(?<!::)\b{}\b{}".format(re.escape(old), after))
            lines[i] = substitute(pattern, code_lines[i], lines[i], new)
            # The code line in step (the new name holds no comment or string).
            code_lines[i] = substitute(pattern, code_lines[i], code_lines[i], new)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def rename_declaration(header, line, name, renames):
    """Renames parameters in the declaration of name that ends at line."""
    with open(header, encoding="utf-8") as f:
        lines = f.read().split("\n")
    code_lines = strip("\n".join(lines)).split("\n")
    first = line - 1
    while first > 0 and not re.search(r"\b{}\s*\(".format(re.escape(name)), code_lines[first]):
        first -= 1
    rename_lines(header, lines, code_lines, range(first, line), renames, r"(?!\s*[:(])")


def main():
    args = [a for a in sys.argv[1:] if a != "--fix"]
    fix = "--fix" in sys.argv[1:]
    root = os.path.normpath(args[0] if args else os.path.join(HERE, ".."))
    faults = []
    for header, sources in pairs(root):
        declared = functions(read(header), False)
        defined = {}
        for source in sources:
            for key, entries in functions(read(source), True).items():
                defined.setdefault(key, []).extend((names, line, source) for names, line in entries)
        for key, entries in declared.items():
            if len(entries) != 1 or len(defined.get(key, [])) != 1:
                continue
            names, line = entries[0]
            other, other_line, source = defined[key][0]
            differ = [(a, b) for a, b in zip(names, other) if a and b and a != b]
            if differ and fix:
                if not apply_renames(source, other_line, [(b, a) for a, b in differ]):
                    rename_declaration(header, line, key[0], differ)
                continue
            if differ:
                what = ", ".join(f"{a} / {b}" for a, b in differ)
                faults.append(f"{os.path.relpath(header, root)}:{line}: {key[0]}: parameters named {what} in "
                              f"{os.path.relpath(source, root)}:{other_line}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} function(s) name their parameters apart in header and source: one name each",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
