#!/usr/bin/env python3
"""Number casts that the compiler lets through (CTest lint.number_casts).

- no cast of a JSON number read as a double (get<double>, get<float>) to an
  integer type: a value beyond the integer's range (1e300, 1e19) is undefined
  behaviour. Read it through a range-checked reader (json_read::truncatedNumber,
  json_read::lenientInteger, models/common/json_read.h). A double held in a local
  first counts too, unless the code between them compares it or checks
  std::isfinite (a reader's own range check).
- no 64-bit limit narrowed to int: a limit the server sends (a field or
  function of a 64-bit type named ...max, ...cap or ...limit) cast to int wraps
  4294967297 to 1. Take it through saturatedInt (core/util/int_range.h), or
  bound it in the cast (std::clamp, std::min, qBound).
The limits are the names headers declare; a name a header also declares with a
type of 32 bits or fewer is left alone, since the check cannot tell which one a
cast reads.
Comments and string literals are not read.
Usage: check_number_casts.py <src dir> [<more dirs> ...]
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lint_text import arguments, line_of, report, scan, sources  # noqa: E402

INTEGER_TYPES = (r"(?:std::)?u?int(?:8|16|32|64)_t|q(?:u)?int(?:8|16|32|64)|qlonglong|qulonglong|qsizetype|"
                 r"(?:std::)?size_t|(?:unsigned\s+|signed\s+)?(?:long\s+long|long|int|short|char)|unsigned|uint|"
                 r"ulong|ushort")
NARROW_TYPES = r"int|qint32|std::int32_t|int32_t|unsigned|uint|quint32|std::uint32_t|uint32_t|short|qint16|ushort"
WIDE_TYPES = r"qint64|quint64|qlonglong|qulonglong|(?:std::)?u?int64_t|long\s+long|unsigned\s+long\s+long"

# static_cast<T>( or a functional cast T( not preceded by a name, member access or scope.
INT_CAST = re.compile(r"(?:static_cast\s*<\s*(?:" + INTEGER_TYPES + r")\s*>|(?<![\w.:>])(?:" + INTEGER_TYPES +
                      r"))\s*\(")
NARROW_CAST = re.compile(r"(?:static_cast\s*<\s*(?:" + NARROW_TYPES + r")\s*>|(?<![\w.:>])(?:" + NARROW_TYPES +
                         r"))\s*\(")
DOUBLE_GET = re.compile(r"\bget\s*<\s*(?:double|float|long\s+double)\s*>")
DOUBLE_LOCAL = re.compile(r"\b(?:double|float)\s+(\w+)\s*=\s*([^;]*)")
LIMIT_NAME = r"\w*(?:[mM]ax|[cC]ap|[lL]imit)\w*"
WIDE_DECL = re.compile(r"\b(?:" + WIDE_TYPES + r")\s+(" + LIMIT_NAME + r")\s*[;=({,)]")
NARROW_DECL = re.compile(r"\b(?:" + NARROW_TYPES + r"|bool|double|float)\s+(" + LIMIT_NAME + r")\s*[;=({,)]")
BOUNDED = re.compile(r"\b(?:clamp|min|qBound|qMin|saturatedInt)\b")


def code_of(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    code, _ = scan(text)
    # String literals count as nothing here.
    return text, re.sub(r'"(?:\\.|[^"\\\n])*"', '""', code)


def limit_names(files):
    # Fields and functions, as headers declare them; locals in sources say nothing of a record's type.
    wide, narrow = set(), set()
    for path, (_, code) in files.items():
        if not path.endswith(".h"):
            continue
        wide.update(m.group(1) for m in WIDE_DECL.finditer(code))
        narrow.update(m.group(1) for m in NARROW_DECL.finditer(code))
    return wide - narrow


def checked_between(code, name, start, end):
    span = code[start:end]
    n = re.escape(name)
    return bool(re.search(r"isfinite\s*\(\s*" + n + r"\s*\)|\b" + n + r"\s*[<>]=?|[<>]=?\s*" + n + r"\b", span))


def check(roots):
    errors = []
    files = {path: code_of(path) for path in sources(roots)}
    limits = limit_names(files)
    limit_use = re.compile(r"(?:\.|->)\s*(" + "|".join(sorted(limits)) + r")\b(?!\s*\()|\b(" +
                           "|".join(sorted(limits)) + r")\s*\(") if limits else None
    for path, (text, code) in files.items():
        locals_ = [(m.group(1), m.end()) for m in DOUBLE_LOCAL.finditer(code) if DOUBLE_GET.search(m.group(2))]
        for m in INT_CAST.finditer(code):
            args = arguments(code, m.end() - 1)
            if DOUBLE_GET.search(args):
                errors.append(f"{path}:{line_of(code, m.start())}: a JSON double cast to an integer (undefined "
                              "beyond its range): read it with json_read::truncatedNumber or lenientInteger")
                continue
            bare = args.strip()
            for name, declared in locals_:
                if bare == name and declared < m.start() and not checked_between(code, name, declared, m.start()):
                    errors.append(f"{path}:{line_of(code, m.start())}: the JSON double \"{name}\" cast to an integer "
                                  "without a range check: read it with json_read::truncatedNumber or lenientInteger")
                    break
        if not limit_use:
            continue
        for m in NARROW_CAST.finditer(code):
            args = arguments(code, m.end() - 1)
            used = limit_use.search(args)
            if used and not BOUNDED.search(args):
                name = used.group(1) or used.group(2)
                errors.append(f"{path}:{line_of(code, m.start())}: the 64-bit limit \"{name}\" narrowed to int "
                              "(4294967297 becomes 1): take it through saturatedInt (core/util/int_range.h)")
    return errors


def main():
    roots = sys.argv[1:] or ["src"]
    return report(check(roots), "number cast(s) refused (scripts/check_number_casts.py)", "no number cast refused")


if __name__ == "__main__":
    sys.exit(main())
