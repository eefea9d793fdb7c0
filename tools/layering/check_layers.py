#!/usr/bin/env python3
"""Prints the include graph between the project's folders and fails when an
include runs from a folder to one above it or beside it, or when folders
include each other in a circle.

Usage: check_layers.py [REPOSITORY]   (the repository holding this script by default)

The floors below go from the ground up. A folder may include the folders of
the floors below its own; folders on one floor stand side by side and include
none of each other. A file belongs to the longest folder named here that holds
it, tests and benches included. Inside one folder, files may include each
other freely (the scene, phrases and texts of editor/view point at each
other by design).
"""

import os
import re
import sys
from collections import defaultdict

FLOORS = [
    # Test helpers every floor's tests use.
    ["cmake", "tools/servicehost/testing", "tools/wexel/testing"],
    ["gfx", "proto", "resources"],
    # The typesetting engine from its data up: font tables, the core (boxes,
    # fonts and their loaders), the elements and their formula, the parser,
    # the engine's door.
    ["platform", "tex/fonts"],
    ["tex/core"],
    ["tex/element"],
    ["tex/parser"],
    ["tex/engine"],
    ["services", "ui"],
    ["render", "export"],
    # The visual editor without Qt: the scene, its views and the construct
    # base; the constructs; the cursor and the editing commands; and the
    # replay of a recorded scene above them.
    ["editor/view"],
    ["editor/construct"],
    ["editor/edit"],
    ["editor/replay"],
    # The pages.
    ["workspace", "editor/frontend", "templates", "recognition"],
    ["mainwindow"],
    ["office"],
    ["app"],
    ["tools"],
    ["bench"],
]

SOURCE = re.compile(r"\.(h|hpp|c|cc|cpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SKIPPED = {".git", "build", "build-asan", "build-resources"}


def folder_of(path, folders):
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def source_files(root):
    for top, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED and not d.startswith("build"))
        for name in sorted(files):
            if SOURCE.search(name):
                yield os.path.relpath(os.path.join(top, name), root)


def include_edges(root, folders):
    """{(from folder, to folder): [(file, included file), ...]} across folders."""
    files = set(source_files(root))
    edges = defaultdict(list)
    unplaced = set()
    for path in sorted(files):
        source = folder_of(path, folders)
        if source is None:
            unplaced.add(path.split("/")[0])
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for line in text:
                match = INCLUDE.match(line)
                if not match:
                    continue
                written = match.group(1)
                beside = os.path.normpath(os.path.join(os.path.dirname(path), written))
                target = beside if beside in files else written if written in files else None
                if target is None:
                    continue  # a system or generated header
                destination = folder_of(target, folders)
                if destination is not None and destination != source:
                    edges[(source, destination)].append((path, target))
    return edges, unplaced


def circles(nodes, edges):
    """Strongly connected sets of more than one folder (Tarjan)."""
    successors = defaultdict(set)
    for a, b in edges:
        successors[a].add(b)
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(successors[node]):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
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

    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), "..", ".."))
    floor_of = {folder: level for level, floor in enumerate(FLOORS) for folder in floor}
    edges, unplaced = include_edges(root, floor_of)

    print("Floors, from the top down; each folder with the folders it includes:")
    for level in reversed(range(len(FLOORS))):
        for folder in FLOORS[level]:
            used = sorted({b for (a, b) in edges if a == folder}, key=lambda f: (-floor_of[f], f))
            print(f"  {level:2d} {folder:28s} -> {', '.join(used) if used else '-'}")

    wrong = [(a, b) for (a, b) in sorted(edges) if floor_of[b] >= floor_of[a]]
    for a, b in wrong:
        kind = "up" if floor_of[b] > floor_of[a] else "beside"
        print(f"\nAn include runs {kind}, {a} -> {b}:")
        for path, target in edges[(a, b)]:
            print(f"  {path} includes {target}")
    found = circles(floor_of, edges)
    for group in found:
        print(f"\nFolders including each other in a circle: {', '.join(group)}")
    for folder in sorted(unplaced):
        print(f"\nA top folder on no floor: {folder}/ (add it to FLOORS)")

    print(f"\n{len(wrong)} folder pair(s) including up or beside, {len(found)} circle(s), "
          f"{len(unplaced)} folder(s) on no floor")
    return 1 if wrong or found or unplaced else 0


if __name__ == "__main__":
    sys.exit(main())
