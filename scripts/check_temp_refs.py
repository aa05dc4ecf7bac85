#!/usr/bin/env python3
"""References bound through a temporary (CTest lint.temp_refs).

A reference bound straight to a temporary keeps it alive: `const Json& v =
opt.value_or(Json());` is fine. A reference bound to what a call returns about
a temporary it was handed does not: in

    const Json& problems = rd::at(result.value().value_or(Json()), "problems");

the reader returns a reference into the value_or copy, which dies at the end
of the statement, and every later read of `problems` reads freed memory. The
same holds for a subscript or member reached through the temporary
(`opt.value_or(Json())["k"]`) and for the range of a range-for. Keep the value
in a local first, then bind the reference to the local.

The rule, for each reference declaration (`T& name = ...`, `T&& name = ...`,
`auto& [a, b] = ...`) and each range-for over a reference (`for (const T& x :
...)`), refuses the initialiser (up to its `;` or the for's `)`) when:
  - it calls a reader that may hand back a reference into its argument (a
    function of the scanned tree declared to return `Json&` or `const Json&`
    from a `Json&` or `const Json&` parameter: `rd::at`, `rd::list`,
    `shopDocList`, ...) with a temporary in its arguments: a value_or(...)
    call or a document made in place (`Json()`, `Json{}`, `Json::object()`,
    `Json::array()`, `Json::parse(...)`). A file that itself defines a
    function of that name returning a document by value means that one;
  - it reaches into a value_or(...) result with `[`, `->` or `.at(`.
Comments and string literals are blanked first.

Usage: check_temp_refs.py <src dir> [<more dirs>...]
"""
import re
import sys

from lint_text import line_of, matching, sources, statement_end, strip_code

# `&` or `&&` after a type, then the name (or a structured binding) and `=` (not `==`).
REF_DECL = re.compile(r"[\w>\]]\s*&&?\s*(\w+|\[[^\]]*\])\s*=(?!=)")
RANGE_FOR = re.compile(r"\bfor\s*\(")
VALUE_OR = re.compile(r"\bvalue_or\s*\(")
TEMP_DOC = re.compile(r"(?<![\w:])(?:(?:nlohmann::)?(?:ordered_)?json|Json)\s*(?:\(\s*\)|\{\s*\}|::\s*(?:object|array|parse)\s*\()")
# A function returning a reference to a document from a parameter that is one.
READER_DECL = re.compile(r"\bJson\s*&\s*(?:\w+::)*(\w+)\s*\(([^()]*)\)")
# The same name returning a document by value: a file that declares one means that one.
VALUE_DECL = re.compile(r"\bJson\s+(?:\w+::)*(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?\{")
CALL = re.compile(r"\b(\w+)\s*\(")


def readers(codes):
    """The names of the functions that may return a reference into a document argument."""
    names = set()
    for code in codes:
        for m in READER_DECL.finditer(code):
            if re.search(r"\bJson\s*&", m.group(2)):
                names.add(m.group(1))
    return names


def problem(init, names):
    """Why the initialiser binds through a temporary, or None."""
    for m in CALL.finditer(init):
        if m.group(1) not in names:
            continue
        args = init[m.end():matching(init, m.end() - 1) - 1]
        if VALUE_OR.search(args):
            return f"{m.group(1)}(...) of a value_or(...) copy"
        if TEMP_DOC.search(args):
            return f"{m.group(1)}(...) of a document made in place"
    for m in VALUE_OR.finditer(init):
        after = init[matching(init, m.end() - 1):].lstrip()
        if after.startswith(("[", "->")) or re.match(r"\.\s*at\s*\(", after):
            return "a member of a value_or(...) copy"
    return None


def findings(code, names):
    for m in REF_DECL.finditer(code):
        start = m.end()
        end = statement_end(code, start)
        why = problem(code[start:end], names)
        if why:
            yield line_of(code, m.start()), why
    for m in RANGE_FOR.finditer(code):
        close = matching(code, m.end() - 1)
        head = code[m.end():close - 1]
        colon = re.search(r"&&?\s*(?:\w+|\[[^\]]*\])\s*:(?!:)", head)
        if not colon:
            continue
        why = problem(head[colon.end():], names)
        if why:
            yield line_of(code, m.start()), why


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    codes = {}
    for path in sources(argv[1:]):
        with open(path, encoding="utf-8", errors="replace") as f:
            codes[path] = strip_code(f.read())
    names = readers(codes.values())
    bad = 0
    for path, code in codes.items():
        own = {m.group(1) for m in VALUE_DECL.finditer(code)}
        for line, why in findings(code, names - own):
            bad += 1
            print(f"{path}:{line}: a reference bound through a temporary ({why}): keep the value in a local first")
    if bad:
        print(f"{bad} reference(s) bound through a temporary")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
