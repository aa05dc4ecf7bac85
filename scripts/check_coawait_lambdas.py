#!/usr/bin/env python3
"""Coroutine pitfalls of this toolchain, checked over the sources.

1. A lambda written inside a co_await expression: g++ 12 destroys its captures
   twice (memory corruption). Bind the lambda, or the future/task built from it,
   to a named local first.
   The same holds for an awaiter built in place (co_await Awaiter{...}) and
   for a conditional (a ? b : c) inside the co_await expression: its temporary
   is destroyed twice. Bind the value to a named local first.
2. co_return of a member, a dereference or a member access: QCoro 0.8 takes a
   non-const lvalue by forwarding reference and moves from it, emptying the
   original. Return a copy (std::as_const(x)) or move explicitly (std::move(x)).
"""
import pathlib
import re
import sys

LVALUE_RETURN = re.compile(r"^\s*(\*\s*[\w:.>\[\]-]+|[\w:]*\bm_\w+(\.\w+|->\w+)*|[\w:]+(\.|->)[\w.>-]*\w)\s*$")
LAMBDA = re.compile(r"\[[^\[\]]*\]\s*(\([^()]*\)\s*)?(mutable\s*)?(->\s*[\w:<>, ]+\s*)?\{")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
LITERAL = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')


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
            text = COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), path.read_text(errors="replace"))
            text = LITERAL.sub(lambda m: '"' + " " * (len(m.group(0)) - 2) + '"', text)
            for m in re.finditer(r"\bco_await\b", text):
                expr = expression_after(text, m.end())
                if re.match(r"\s*[\w:]+\s*\{", expr):
                    line = text.count("\n", 0, m.start()) + 1
                    bad.append(f"{path}:{line}: brace-initialised temporary awaited by co_await")
                elif LAMBDA.search(expr):
                    line = text.count("\n", 0, m.start()) + 1
                    bad.append(f"{path}:{line}: lambda inside a co_await expression")
                elif "?" in expr:
                    line = text.count("\n", 0, m.start()) + 1
                    bad.append(f"{path}:{line}: conditional (?:) inside a co_await expression")
            for m in re.finditer(r"\bco_return\b", text):
                expr = expression_after(text, m.end())
                if LVALUE_RETURN.match(expr):
                    line = text.count("\n", 0, m.start()) + 1
                    bad.append(f"{path}:{line}: co_return of an lvalue that QCoro would move from")
    for b in bad:
        print(b)
    print(f"{0 if bad else 1} passed, {1 if bad else 0} failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or ["src", "tests"]))
