#!/usr/bin/env python3
"""Fails when a function of src/ runs over the line limit (150 lines).

A function is counted from the line its name stands on to its closing
brace; lambdas and local classes count as part of the function they sit
in. The scan strips comments, strings and preprocessor lines, then follows
the braces: a brace opened at namespace or class level after a ")" (and its
qualifiers, a trailing return type or a constructor's initialiser list) opens
a function body.

  scripts/check-function-length.py [--limit N] [--list] [ROOT]
"""
import argparse
import os
import re
import sys

LIMIT = 150
SOURCE_SUFFIXES = (".cpp", ".h")


def strip(text):
    """The text with comments, string and character literals and
    preprocessor lines blanked out, newlines kept."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        if c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]{0,16})\(', text[i:])
            if m:
                close = ")" + m.group(1) + '"'
                end = text.find(close, i + m.end())
                end = n if end < 0 else end + len(close)
                out.append(re.sub(r"[^\n]", " ", text[i:end]))
                i = end
                continue
        if c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum() \
                    and re.match(r"[0-9a-fA-F]", text[i - 1]):
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
            line_start = False
            continue
        out.append(c)
        if c == "\n":
            line_start = True
        elif not c.isspace():
            line_start = False
        i += 1
    return "".join(out)


def functions(text):
    """(name, first line, last line) of each function body of a source."""
    code = strip(text)
    found = []
    # Each open brace: ("function", name, line) / ("block", ...) / ("container", ...).
    stack = []
    last_stop = 0  # where the text before the next brace begins
    line = 1
    for i, c in enumerate(code):
        if c == "\n":
            line += 1
        if c == ";" and not any(kind == "function" for kind, _, _ in stack):
            last_stop = i + 1
        if c == "{":
            inside = any(kind == "function" for kind, _, _ in stack)
            head = code[last_stop:i]
            kind, name, first = "block", "", line
            if not inside:
                kind, name, first = classify(head, line, code, last_stop)
            stack.append((kind, name, first))
            last_stop = i + 1
        elif c == "}":
            if stack:
                kind, name, first = stack.pop()
                if kind == "function" and not any(k == "function" for k, _, _ in stack):
                    found.append((name, first, line))
            if not any(kind == "function" for kind, _, _ in stack):
                last_stop = i + 1
    return found


SIGNATURE = re.compile(
    r"([~\w:<>,\s*&]*?\b(operator\s*[^\s(]+|~?[A-Za-z_]\w*))\s*\((?:[^()]|\([^()]*\))*\)"
    r"[\w\s&:<>,*\[\]-]*?(->[^{]*?)?\s*(:[^{;]*)?\s*$",
    re.S)
NOT_A_FUNCTION = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignas", "defined"}


def classify(head, line, code, start):
    """What a brace at namespace or class level opens: a function body, or
    anything else (a namespace, a class, an initialiser)."""
    text = head.strip()
    # A class member's access label ends where the signature begins.
    text = re.sub(r"^.*\b(public|private|protected)\s*:(?!:)", "", text, flags=re.S)
    if not re.search(r"\)[^()]*$", text):
        return "other", "", line
    m = SIGNATURE.search(text)
    if not m or m.group(2) in NOT_A_FUNCTION or re.match(r"(namespace|class|struct|union|enum)\b", text):
        return "other", "", line
    name = m.group(2)
    offset = head.rfind(name, 0, len(head) - len(text) + m.end(2) + (len(head) - len(head.rstrip())))
    first = line - code[start + max(offset, 0):start + len(head)].count("\n")
    return "function", name, first


def sources(root):
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for f in sorted(files):
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, f)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--limit", type=int, default=LIMIT)
    parser.add_argument("--list", type=int, metavar="N", help="list every function of N lines or more")
    args = parser.parse_args()
    root = os.path.normpath(args.root)
    shown = args.list if args.list is not None else args.limit + 1
    long_ones = []
    for path in sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name, first, last in functions(text):
            length = last - first + 1
            if length >= shown:
                long_ones.append((length, os.path.relpath(path, root), first, name))
    long_ones.sort(reverse=True)
    for length, path, first, name in long_ones:
        print(f"{path}:{first}: {name}: {length} lines")
    over = [entry for entry in long_ones if entry[0] > args.limit]
    if over and args.list is None:
        print(f"{len(over)} function(s) over {args.limit} lines: split them along their seams", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
