#!/usr/bin/env python3
"""A test's wait that indexes a live list it did not check (CTest lint.test_waits).

test::spinUntil runs its predicate on every turn of the event loop, and between
two turns a page may reload and empty the list its getter hands out. A
predicate that reads `page->rows().first()` (or `.last()`, `.front()`,
`.back()`, `.at(i)`, `[i]`) then reads an empty list, which aborts the test
executable and every test after it. So the predicate checks the list in the
same turn, before it indexes it:

    ASSERT_TRUE(test::spinUntil([&] {
        return !page->rows().isEmpty() && page->rows().first().id == id;
    }));

The rule looks at spinUntil predicates only, and at lists reached through a
call (a getter, `x.get()`, `f(y)`): a check is the same expression followed by
isEmpty(), empty(), size(), count(), length() or rowCount() earlier in the
predicate. It leaves a local a test built before the wait, an element of an
element (a signal's arguments), an index that is a string (a map's key),
`.value(i)`, comments and strings.

Usage: check_test_waits.py <tests dir> [<more dirs>...]
"""
import re
import sys

from lint_text import line_of, matching, report, sources, strip_code

SPIN = re.compile(r"\bspinUntil\s*\(")
INDEX = re.compile(r"\.(?:first|last|front|back|constFirst|constLast)\s*\(\s*\)|\.at\s*\(|\[")
CHECKS = ("isEmpty", "empty", "size", "count", "length", "rowCount")
ELEMENT = re.compile(r"(?:\.(?:first|last|front|back|constFirst|constLast|at)\s*\(.*\)|\])$", re.S)


def receiver(body, at):
    """The expression an index at `at` applies to: back over names, `.`, `->`,
    `::` and whole bracket groups."""
    k = at
    while k > 0:
        c = body[k - 1]
        if c in ")]":
            depth, j = 0, k - 1
            while j >= 0:
                if body[j] in ")]":
                    depth += 1
                elif body[j] in "([":
                    depth -= 1
                    if depth == 0:
                        break
                j -= 1
            k = j
        elif c.isalnum() or c == "_":
            k -= 1
        elif c == "." or c == ":":
            k -= 1
        elif c == ">" and k > 1 and body[k - 2] == "-":
            k -= 2
        elif c == "*" and k > 1 and body[k - 2] == "(":
            k -= 1
        else:
            break
    return body[k:at].strip()


def is_capture(body, at):
    """A lambda's capture list, not an index: nothing indexable before the `[`."""
    k = at - 1
    while k >= 0 and body[k] in " \t\n":
        k -= 1
    return k < 0 or not (body[k].isalnum() or body[k] in "_)]")


def unchecked(body):
    for m in INDEX.finditer(body):
        at = m.start()
        if m.group(0) == "[":
            if is_capture(body, at):
                continue
            key = body[at + 1:matching(body, at) - 1]
            if '"' in key:
                continue  # a map's key
        elif m.group(0).startswith(".at"):
            key = body[m.end():matching(body, m.end() - 1) - 1]
            if '"' in key:
                continue
        recv = receiver(body, at)
        if "(" not in recv or ELEMENT.search(recv):
            continue
        plain = re.sub(r"\s+", "", recv)
        before = re.sub(r"\s+", "", body[:at])
        if any(f"{plain}{op}{name}(" in before for op in (".", "->") for name in CHECKS):
            continue
        yield at, recv


def findings(code):
    for m in SPIN.finditer(code):
        open_at = m.end() - 1
        body = code[open_at + 1:matching(code, open_at) - 1]
        seen = set()
        for at, recv in unchecked(body):
            line = line_of(code, open_at + 1 + at)
            if line not in seen:
                seen.add(line)
                yield line, recv


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    errors = []
    for path in sources(argv[1:]):
        with open(path, encoding="utf-8", errors="replace") as f:
            code = strip_code(f.read())
        for line, recv in findings(code):
            errors.append(f"{path}:{line}: a wait indexes {' '.join(recv.split())} without checking it in the same "
                          "turn: check its size first (a reload may empty it between two turns)")
    return report(errors, "wait(s) indexing a list they did not check")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
