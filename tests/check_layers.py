#!/usr/bin/env python3
"""The folders' include rules, checked on the sources (README.md, "Layout"):

1. Folders depend one way: no circle of #include between them.
2. The window classes never see the backend interface: nothing under ui/platform/ is reached
   from their folders, directly or through the headers they include.
3. The backends (platform/) include only ui/ and each other.

Prints file:line, the include chain and the fix for each break; exits 1 if there is one.
Usage: check_layers.py [source root]
"""
import os
import re
import sys

WINDOW_CLASSES = ["shell", "EnterForm", "GameForm", "CleanCache", "browser", "controls", "update",
                  "channel", "settings"]
PRODUCT = WINDOW_CLASSES + ["ui", "platform"]
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def folder(path):
    """The unit the circle rule sees: ui/ with its subfolders is one library, each backend
    under platform/ is one, every other top folder is one."""
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def read_includes(root):
    """{file: [(line, included file)]} for the product's sources, own headers only."""
    found = {}
    for top in PRODUCT:
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root)
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    found[path] = [(n, m.group(1)) for n, text in enumerate(f, 1)
                                   if (m := INCLUDE.match(text))
                                   and os.path.isfile(os.path.join(root, m.group(1)))]
    return found


def backend_chain(includes, start):
    """The shortest include chain from start to a file under ui/platform/, or None."""
    seen = {start: None}
    queue = [start]
    while queue:
        here = queue.pop(0)
        for line, target in includes.get(here, []):
            if target in seen:
                continue
            seen[target] = (here, line)
            if target.startswith("ui/platform/"):
                chain = [target]
                at = target
                while seen[at]:
                    at = seen[at][0]
                    chain.append(at)
                return list(reversed(chain)), seen
            queue.append(target)
    return None, seen


def check_backend_hidden(includes):
    problems = []
    for path in sorted(includes):
        if folder(path) not in WINDOW_CLASSES:
            continue
        chain, seen = backend_chain(includes, path)
        if not chain:
            continue
        first = chain[1]
        line = seen[first][1]
        problems.append(
            f"{path}:{line}: reaches the backend interface: {' -> '.join(chain)}. Window classes "
            f"use ui/ only: name the type in a public ui/ header (a forward declaration, or a "
            f"small public header such as ui/WindowStyle.h) and include ui/platform/ from the "
            f"ui/*.cpp that needs it")
    return problems


def check_backends(includes):
    problems = []
    for path, lines in sorted(includes.items()):
        if not path.startswith("platform/"):
            continue
        for line, target in lines:
            if folder(target) not in ("ui",) and not target.startswith("platform/"):
                problems.append(
                    f"{path}:{line}: a backend includes {target}. Backends implement ui/platform/ "
                    f"and use ui/ only; move the code that needs {folder(target)}/ there "
                    f"(as update/win32/ holds the self-update's Windows side)")
    return problems


def check_circles(includes):
    edges = {}
    for path, lines in includes.items():
        for line, target in lines:
            a, b = folder(path), folder(target)
            if a != b:
                edges.setdefault(a, {}).setdefault(b, (path, line, target))
    problems = []
    reported = set()
    for a in sorted(edges):
        # Any path from one of a's targets back to a closes a circle.
        for b in sorted(edges[a]):
            trail = {b: None}
            queue = [b]
            while queue and a not in trail:
                here = queue.pop(0)
                for nxt in sorted(edges.get(here, {})):
                    if nxt not in trail:
                        trail[nxt] = here
                        queue.append(nxt)
            if a not in trail:
                continue
            back = [a]
            while back[-1] != b:
                back.append(trail[back[-1]])
            circle = [a] + list(reversed(back))
            key = frozenset(circle)
            if key in reported:
                continue
            reported.add(key)
            steps = []
            for x, y in zip(circle, circle[1:]):
                src, line, target = edges[x][y]
                steps.append(f"{src}:{line} includes {target}")
            problems.append(
                f"{steps[0].split(' includes ')[0]}: folders include each other in a circle "
                f"({' -> '.join(circle)}): " + "; ".join(steps) + ". Move what both use into a "
                f"folder of its own below both (as channel/ holds the channel table)")
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    includes = read_includes(root)
    problems = check_circles(includes) + check_backend_hidden(includes) + check_backends(includes)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"layers: {len(includes)} files, no circle, window classes clear of ui/platform/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
