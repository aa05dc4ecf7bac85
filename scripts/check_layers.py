#!/usr/bin/env python3
"""Checks the include direction of src/ (the floor order in docs/architecture.md).

Fails on:
- an include from a lower floor to a higher one (or between two folders of one floor);
- a feature including another feature;
- logic (a file outside every "ui" folder) including a view (a file inside one);
- the UI kit including the platform or a repository (it reaches them through
  interfaces its owners install).
Usage: check_layers.py <src dir>
"""
import os
import re
import sys

# Lowest first. A folder may include its own files and those of lower floors.
FLOORS = [
    ("core", "pq"),
    ("platform",),
    ("crypto",),
    ("models",),
    ("themes", "locales"),
    ("repositories",),
    ("routing",),
    ("widgets",),
    ("services",),
    ("layout",),
    ("features",),
    ("app",),
]
FLOOR_OF = {name: i for i, names in enumerate(FLOORS) for name in names}
KIT_MAY_NOT = {"platform", "repositories"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def is_view(rel):
    return "ui" in rel.split("/")[:-1]


def check(src):
    errors = []
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            top = rel.split("/")[0]
            if top not in FLOOR_OF:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for no, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    inc = m.group(1)
                    if not os.path.exists(os.path.join(src, inc)):
                        continue  # generated, relative or third-party
                    itop = inc.split("/")[0]
                    where = f"{rel}:{no}: includes {inc}"
                    if itop not in FLOOR_OF:
                        continue
                    if itop != top and FLOOR_OF[itop] >= FLOOR_OF[top]:
                        errors.append(f"{where}: {top}/ may not include {itop}/ (floor order)")
                    if top == "features" and itop == "features":
                        mine, theirs = rel.split("/")[1], inc.split("/")[1]
                        if mine != theirs:
                            errors.append(f"{where}: a feature may not include another feature")
                    if is_view(inc) and not is_view(rel) and rel != "app/main/main.cpp":
                        errors.append(f"{where}: logic may not include a view")
                    if top == "widgets" and itop in KIT_MAY_NOT:
                        errors.append(f"{where}: the UI kit may not include {itop}/")
    return errors


def main():
    errors = check(sys.argv[1] if len(sys.argv) > 1 else "src")
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include(s) break the layer rules (docs/architecture.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
