#!/usr/bin/env python3
"""Checks every #include "..." of src/ against the floors of docs/architecture.md.

The folders of the table "Folders and targets" are floors, lowest first; the
floors of one top folder of src/ must follow one another. A file may include
files of its own folder and of folders listed above it; an include of a
folder listed below it is reported. A file belongs to the deepest listed
folder holding it. Known breaches waiting for their own change are listed in
scripts/include-floors.allow ("src/FILE INCLUDED" a line, # comments); an
entry that no longer occurs is reported too, so the list only shrinks.
Inside one floor, files (a file being X.h with X.cpp) that include each
other, two of them or a ring of any length, are reported too: one of them is
the lower. The few pairs that stay are listed in docs/architecture.md
("Two-way pairs"), each with why; a listed pair that no longer includes both
ways is reported.
Exit status 1 when anything is reported.
"""
import os
import re
import sys

# The tree to check: the argument, else the clone this script is in.
root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
doc = os.path.join(root, "docs", "architecture.md")

floors = []
for line in open(doc, encoding="utf-8"):
    m = re.match(r"\|\s*`src/([^`]+?)/?`\s*\|", line)
    if m:
        floors.append(m.group(1).rstrip("/"))
if not floors:
    sys.exit("no folders found in " + doc)
rank = {folder: i for i, folder in enumerate(floors)}

# A top folder's floors follow one another, so a path tells its floor.
faults = []
top_rows = {}
for i, folder in enumerate(floors):
    top_rows.setdefault(folder.split("/")[0], []).append(i)
for top, rows in top_rows.items():
    if rows[-1] - rows[0] + 1 != len(rows):
        between = [f for f in floors[rows[0]:rows[-1]] if f.split("/")[0] != top]
        faults.append(f"src/{top}/: its floors are not consecutive ({', '.join(between)} between them)")


def folder_of(path):
    """The deepest listed folder holding path (relative to src/), or None."""
    parts = path.split("/")[:-1]
    while parts:
        candidate = "/".join(parts)
        if candidate in rank:
            return candidate
        parts.pop()
    return None


allowed = set()
allow_file = os.path.join(root, "scripts", "include-floors.allow")
if os.path.exists(allow_file):
    for line in open(allow_file, encoding="utf-8"):
        line = line.split("#", 1)[0].split()
        if len(line) == 2:
            allowed.add((line[0], line[1]))
seen_allowed = set()

# The two-way pairs that stay: "- `src/X` ↔ `src/Y`: why" lines of the doc.
allowed_pairs = set()
for line in open(doc, encoding="utf-8"):
    m = re.match(r"\s*-\s*`src/([^`]+)`\s*↔\s*`src/([^`]+)`", line)
    if m:
        allowed_pairs.add(tuple(sorted((m.group(1), m.group(2)))))
# Includes between the files of one floor: (including unit, included unit) -> first "file:line".
same_floor = {}

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
src = os.path.join(root, "src")
for directory, _, files in os.walk(src):
    for name in sorted(files):
        if not name.endswith((".h", ".cpp", ".hpp", ".cc")):
            continue
        full = os.path.join(directory, name)
        rel = os.path.relpath(full, src)
        own = folder_of(rel)
        if own is None:
            faults.append(f"src/{rel}: its folder is not in {os.path.relpath(doc, root)}")
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = include.match(line)
                if not m:
                    continue
                target = m.group(1)
                if not os.path.exists(os.path.join(src, target)):
                    continue  # a file of the same folder named without its path, or generated
                theirs = folder_of(target)
                if theirs == own:
                    unit, other = os.path.splitext(rel)[0], os.path.splitext(target)[0]
                    if unit != other:
                        same_floor.setdefault((unit, other), f"src/{rel}:{number}")
                    continue
                if theirs is None:
                    continue
                if rank[theirs] > rank[own]:
                    if (f"src/{rel}", target) in allowed:
                        seen_allowed.add((f"src/{rel}", target))
                        continue
                    faults.append(f"src/{rel}:{number}: includes {target} ({theirs}/ is above {own}/)")

# Rings of any length among the files of one floor: each strongly connected
# group of the same-floor includes. A listed pair is a ring of its two files.
graph = {}
for unit, other in same_floor:
    graph.setdefault(unit, set()).add(other)
    graph.setdefault(other, set())


def rings(graph):
    """The strongly connected groups of more than one unit (Tarjan, iterative)."""
    index, low, on_stack, stack, found, counter = {}, {}, set(), [], [], [0]
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    found.append(sorted(group))
    return found


def ring_includes(group):
    """The includes inside the group, each as "a (file:line) -> b"."""
    members = set(group)
    return "; ".join(f"src/{a} -> src/{b} ({same_floor[(a, b)]})"
                     for a in group for b in sorted(graph[a]) if b in members)


pairs = set()
for group in rings(graph):
    if len(group) == 2 and tuple(group) in allowed_pairs:
        pairs.add(tuple(group))
        continue
    if len(group) == 2:
        a, b = group
        faults.append(f"src/{a} and src/{b} include each other ({same_floor[(a, b)]} includes {b}, "
                      f"{same_floor[(b, a)]} includes {a}): one of them is the lower")
    else:
        faults.append(f"a ring of {len(group)} files include one another: {ring_includes(group)}; one of them is the lower")
for a, b in sorted(allowed_pairs - pairs):
    if (a, b) in same_floor and (b, a) in same_floor:
        continue  # reported above as part of a longer ring
    faults.append(f"src/{a} and src/{b} no longer include each other; remove them from the two-way pairs of "
                  f"{os.path.relpath(doc, root)}")
for entry in sorted(allowed - seen_allowed):
    faults.append(f"{entry[0]}: the allowed include of {entry[1]} is gone; remove it from {os.path.relpath(allow_file, root)}")
for fault in faults:
    print(fault)
if faults:
    print(f"{len(faults)} fault(s) against the floors of docs/architecture.md", file=sys.stderr)
    sys.exit(1)
