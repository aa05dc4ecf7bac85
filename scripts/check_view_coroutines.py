#!/usr/bin/env python3
"""Coroutines and detached tasks in views (CTest lint.view_coroutines).

Views only paint and send intents: a sheet a page needs is a port the
controller awaits, media load in a controller-side loader. So a file in any
ui/ folder under features/ or page_parts/ (nested ones too, such as
features/money/balance/code/ui/) holds a coroutine site only where
docs/view_coroutines.md lists the file with its number of sites and a reason.

A site is a coroutine (a function or lambda whose own body holds co_await or
co_return) or a runDetached call. Fails on a file with more sites than its row
says (or none), and on a row that names more sites than the file holds (a stale
row: shrink or drop it).
Usage: check_view_coroutines.py <src dir> <list.md> [--report]
  --report prints every file's sites and exits 0.
"""
import os
import re
import sys

from lint_text import sources, strip_code

VIEW_DIR = re.compile(r"^(?:features|page_parts)/(?:[^/]+/)*ui/")
ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|\s*(\d+)\s*\|\s*(.+?)\s*\|\s*$")
CONTROL = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof"}
TAIL = re.compile(r"^(?:\s|const\b|override\b|final\b|noexcept\b|mutable\b)*(?:->[\w:<>,\s*&]*)?\s*$")
WORD = re.compile(r"[A-Za-z_]\w*")


def opens_body(code, at):
    """Whether the brace at `at` opens a function's or a lambda's body."""
    head = code[:at].rstrip()
    if head.endswith("]"):
        return True  # [captures] {
    close = -1
    for m in re.finditer(r"[)\]]", head):
        if TAIL.match(head[m.end():]):
            close = m.start()
            break
    if close < 0:
        return False
    if head[close] == "]":
        return True  # [captures] mutable -> T {
    depth = 0
    for k in range(close, -1, -1):
        if head[k] == ")":
            depth += 1
        elif head[k] == "(":
            depth -= 1
            if depth == 0:
                before = head[:k].rstrip()
                if before.endswith("]"):
                    return True  # a lambda's parameters
                words = WORD.findall(before[-40:])
                return not (words and before.endswith(words[-1]) and words[-1] in CONTROL)
    return False


def sites(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        code = strip_code(f.read())
    stack = []  # per open brace: [is body, holds a suspension]
    coroutines = 0
    for m in re.finditer(r"[{}]|\bco_await\b|\bco_return\b", code):
        tok = m.group(0)
        if tok == "{":
            stack.append([opens_body(code, m.start()), False])
        elif tok == "}":
            if stack:
                body, marked = stack.pop()
                coroutines += body and marked
        else:
            for entry in reversed(stack):
                if entry[0]:
                    entry[1] = True
                    break
    detached = len(re.findall(r"\brunDetached\s*\(", code))
    return coroutines + detached


def view_files(src):
    for path in sources([src]):
        rel = os.path.relpath(path, src).replace(os.sep, "/")
        if VIEW_DIR.match(rel):
            yield rel


def read_list(path):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line)
            if m:
                rows[m.group(1)] = (int(m.group(2)), m.group(3))
    return rows


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    src = args[0] if args else "src"
    list_path = args[1] if len(args) > 1 else "docs/view_coroutines.md"
    found = {}
    for rel in view_files(src):
        count = sites(os.path.join(src, rel))
        if count:
            found[rel] = count
    if "--report" in sys.argv:
        for rel in sorted(found, key=lambda r: (-found[r], r)):
            print(f"| `{rel}` | {found[rel]} |")
        print(f"{sum(found.values())} site(s) in {len(found)} view file(s)")
        return 0
    rows = read_list(list_path)
    errors = []
    for rel, count in sorted(found.items()):
        listed = rows.get(rel, (0, ""))[0]
        if count > listed:
            errors.append(f"{rel}: {count} coroutine site(s), {list_path} lists {listed}; a view paints and sends "
                          f"intents: make the sheet a port the controller awaits")
    for rel, (listed, _) in sorted(rows.items()):
        if listed > found.get(rel, 0):
            errors.append(f"{list_path}: {rel}: lists {listed} site(s), the file holds {found.get(rel, 0)}; "
                          f"shrink or drop the row")
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} view-coroutine rule(s) broken (docs/architecture.md, \"Views\")")
        return 1
    print(f"{sum(found.values())} listed coroutine site(s) in {len(found)} view file(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
