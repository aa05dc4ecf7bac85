#!/usr/bin/env python3
"""Test lambdas connected without a context object (CTest lint.test_connects).

A test's lambda that captures by reference and is connected to a signal lives
as long as the sender. The sender often outlives the test's frame (a service,
the router, a window's child, a rig declared before the locals), and a signal
after the frame ended writes to its dead stack. So such a lambda is connected
with a context object that dies before the locals it writes, as tests/README.md
asks (`QObject frame;` after them, or the sender itself when it is a local
declared after them):

    QList<int> tags;
    QObject frame;
    QObject::connect(&rig.relay, &Relay::published, &frame, [&](int tag) { tags << tag; });

The rule refuses a `connect(sender, signal, [captures](...) {...})` (three
arguments, the third a lambda) whose captures take anything by reference:
`[&]`, `[&x]`, `[=, &x]`, and the same lambda stored in a variable first
(`auto onRow = [&](int row) {...};` then `connect(model, &Model::changed,
onRow)`). QCoro's connect always takes its context. The test
peer's own program (peer/main/) is left out: its locals live until it ends.
Comments and string literals are blanked first.

Usage: check_test_connects.py <tests dir> [<more dirs>...]
"""
import os
import re
import sys

from lint_text import line_of, matching, report, sources, strip_code

CONNECT = re.compile(r"(?<![\w.:>])(?:QObject\s*::\s*)?connect\s*\(")
BY_REF = re.compile(r"(?:^|,)\s*&")
# A lambda kept in a variable: `auto name = [`, `const auto name = [`, `std::function<...> name = [`.
STORED = re.compile(r"(?:\bauto|\bstd::function\s*<[^;={}]*>)\s+(\w+)\s*=\s*\[")
NAMED = re.compile(r"^(?:std::move\s*\(\s*(\w+)\s*\)|(\w+))$")


def top_arguments(code, open_at):
    """The arguments of the call whose bracket is at open_at, split at its own commas."""
    end = matching(code, open_at) - 1
    args, depth, start = [], 0, open_at + 1
    for k in range(open_at + 1, end):
        c = code[k]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            args.append(code[start:k])
            start = k + 1
    args.append(code[start:end])
    return [a.strip() for a in args]


def stored_by_ref(code):
    """name -> offsets where a lambda stored under it is defined, with whether it captures by reference."""
    out = {}
    for m in STORED.finditer(code):
        open_at = m.end() - 1
        captures = code[open_at + 1:matching(code, open_at) - 1]
        out.setdefault(m.group(1), []).append((m.start(), bool(BY_REF.search(captures))))
    return out


def findings(code):
    stored = stored_by_ref(code)
    for m in CONNECT.finditer(code):
        args = top_arguments(code, m.end() - 1)
        if len(args) != 3:
            continue
        if args[2].startswith("["):
            captures = args[2][1:matching(args[2], 0) - 1]
            if BY_REF.search(captures):
                yield line_of(code, m.start())
            continue
        named = NAMED.match(args[2])
        name = named and (named.group(1) or named.group(2))
        # The nearest definition before the connect is the one it names.
        before = [by_ref for at, by_ref in stored.get(name, []) if at < m.start()] if name else []
        if before and before[-1]:
            yield line_of(code, m.start())



def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    errors = []
    for path in sources(argv[1:]):
        if f"{os.sep}peer{os.sep}main{os.sep}" in path:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            code = strip_code(f.read())
        for line in findings(code):
            errors.append(f"{path}:{line}: a lambda capturing by reference connected without a context object: "
                          "connect it with one that dies before the locals it writes")
    return report(errors, "connection(s) without a context object")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
