#!/usr/bin/env python3
"""Fails when a lambda is written inside a co_await expression.

g++ 12 destroys the captures of such a lambda twice (memory corruption). Bind
the lambda (or the future/task built from it) to a named local first.
"""
import pathlib
import re
import sys

LAMBDA = re.compile(r"\[[^\[\]]*\]\s*(\([^()]*\)\s*)?(mutable\s*)?(->\s*[\w:<>, ]+\s*)?\{")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def expression_after(text, start):
    """Text from start up to the end of its statement (a ';' at depth 0)."""
    depth = 0
    for i in range(start, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return text[start:i]
        elif c == ";" and depth == 0:
            return text[start:i]
    return text[start:]


def main(roots):
    bad = []
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            text = COMMENT.sub(lambda m: " " * len(m.group(0)), path.read_text(errors="replace"))
            for m in re.finditer(r"\bco_await\b", text):
                expr = expression_after(text, m.end())
                if LAMBDA.search(expr):
                    line = text.count("\n", 0, m.start()) + 1
                    bad.append(f"{path}:{line}: lambda inside a co_await expression")
    for b in bad:
        print(b)
    print(f"{0 if bad else 1} passed, {1 if bad else 0} failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or ["src", "tests"]))
