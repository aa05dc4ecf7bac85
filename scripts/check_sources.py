#!/usr/bin/env python3
"""Source rules that the compiler does not check (CTest lint.sources).

- no file-scope `using namespace` in a .cpp: unity builds merge several files
  into one unit, so it would leak into the files after it.
- Boost.Multiprecision only in core/text/big_int.h, and that header only in
  .cpp files: it costs seconds in every unit that sees it.
Usage: check_sources.py <src dir> [<tests dir> ...]
"""
import os
import re
import sys

NAMESPACE_OPEN = re.compile(r"^namespace\s*([\w:]*)\s*\{\s*$")
NAMESPACE_CLOSE = re.compile(r"^\}\s*//\s*namespace")
BOOST_MP = re.compile(r'^\s*#\s*include\s+<boost/multiprecision')
BIG_INT = re.compile(r'^\s*#\s*include\s+"core/text/big_int\.h"')
FILE_SCOPE_USING = re.compile(r"^using namespace\s+(?!std::(\w+::)?\w*literals\b)[\w:]+\s*;")


def sources(roots):
    for root in roots:
        for d, _, files in os.walk(root):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(d, name)


def check(roots):
    errors = []
    for path in sources(roots):
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        stack = []  # enclosing namespaces ("" for an anonymous one)
        for no, line in enumerate(lines, 1):
            opened = NAMESPACE_OPEN.match(line)
            if opened:
                stack.append(opened.group(1) or "")
            elif NAMESPACE_CLOSE.match(line) and stack:
                stack.pop()
            # Inside a uniquely named namespace a using-directive stays there.
            shared_scope = not stack or stack[-1] in ("", "zk", "test")
            if BOOST_MP.match(line) and not path.endswith("core/text/big_int.h"):
                errors.append(f"{path}:{no}: Boost.Multiprecision outside core/text/big_int.h")
            if BIG_INT.match(line) and path.endswith(".h"):
                errors.append(f"{path}:{no}: core/text/big_int.h included from a header")
            if path.endswith(".cpp") and shared_scope and FILE_SCOPE_USING.match(line):
                errors.append(f"{path}:{no}: file-scope using namespace (leaks into the next unity files)")
    return errors


def main():
    roots = sys.argv[1:] or ["src"]
    errors = check(roots)
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} source rule(s) broken (docs/architecture.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
