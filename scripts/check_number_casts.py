#!/usr/bin/env python3
"""Number casts that the compiler lets through (CTest lint.number_casts).

- no cast of a JSON number read as a double (get<double>, get<float>) to an
  integer type: a value beyond the integer's range (1e300, 1e19) is undefined
  behaviour. Read it through a range-checked reader (json_read::truncatedNumber,
  json_read::lenientInteger, models/common/json_read.h). A double held in a local
  first counts too, unless the code between them compares it or checks
  std::isfinite (a reader's own range check).
- no JSON number read straight into 32 bits or fewer (get<int>(),
  get<unsigned>(), a Json value("key", 0) with an int fallback): nlohmann
  converts the stored 64-bit number with a plain cast, so 4294967297 reads as
  1. Read it as qint64 (json_read::lenientInteger) and bound it.
- no 64-bit value narrowed to int: a field or function of a 64-bit type (a
  limit, a count, a state, kind or method the server sends, a reader's
  integer) cast to int, by static_cast, a functional or a C-style cast, or
  taken into an int implicitly (an int initialised from it, an int field
  assigned it), wraps 4294967297 to 1 and 4294967298 to a known code 2. A
  local copy of such a value counts as the value within its block, unless the
  code between them compares it (a range check). Take it through saturatedInt
  (core/util/int_range.h) or a checked reader, or bound it (std::clamp,
  std::min, qBound).
The 64-bit names are those headers declare, every name of a declaration
("qint64 a = 1, imagemaxcount = 9;"), and functions that answer a 64-bit value
or none (std::optional<qint64>), in a header or in the file itself. A name a
header also declares with a type of 32 bits or fewer counts only where a
namespace names it ("rd::integer(" with "namespace rd = shop_read;"), and only
as its namespace declares it, or where the record it is read from is known: a
variable or parameter the file declares with a record's type, through the
record fields it names on the way ("const ShopPayRow& row" ... "row.claim->qr->kind",
std::optional and pointers seen through); bare, or through auto, the check
cannot tell which one a cast reads.
Comments and string literals are not read.
Usage: check_number_casts.py <src dir> [<more dirs> ...]
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lint_text import arguments, block_end, line_of, matching, report, scan, sources  # noqa: E402

INTEGER_TYPES = (r"(?:std::)?u?int(?:8|16|32|64)_t|q(?:u)?int(?:8|16|32|64)|qlonglong|qulonglong|qsizetype|"
                 r"(?:std::)?size_t|(?:unsigned\s+|signed\s+)?(?:long\s+long|long|int|short|char)|unsigned|uint|"
                 r"ulong|ushort")
NARROW_TYPES = (r"int|qint32|std::int32_t|int32_t|unsigned|uint|quint32|std::uint32_t|uint32_t|short|qint16|ushort|"
                r"quint16|std::int16_t|int16_t|std::uint16_t|uint16_t|qint8|quint8|std::int8_t|int8_t|std::uint8_t|"
                r"uint8_t|unsigned\s+int|unsigned\s+short|char")
WIDE_TYPES = r"qint64|quint64|qlonglong|qulonglong|(?:std::)?u?int64_t|long\s+long|unsigned\s+long\s+long"
# A function answering a 64-bit value or none: what its caller takes with value_or or *.
WIDE_OPTIONAL_DECL = re.compile(r"(?<![\w:.<])(?:static\s+|inline\s+|constexpr\s+)*std::optional\s*<\s*(?:" + WIDE_TYPES +
                                r")\s*>\s+(?=[A-Za-z_])")
RECORD_OPEN = re.compile(r"\b(?:struct|class)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?"
                         r"(?::\s*([^{;]*))?\{")
# A read through named members: "row.claim->qr->kind", the first name not itself a member.
MEMBER_CHAIN = re.compile(r"(?<![\w.>:])([A-Za-z_]\w*)((?:\s*(?:\.|->)\s*[A-Za-z_]\w*)+)(?!\s*\()")
# Wrappers a member is read through to the record inside.
SEEN_THROUGH = re.compile(r"^(?:const\s+)?(?:std::optional|std::unique_ptr|std::shared_ptr|QPointer|QSharedPointer|"
                          r"std::reference_wrapper)\s*<\s*(.*)>$")

# static_cast<T>( or a functional cast T( not preceded by a name, member access or scope.
INT_CAST = re.compile(r"(?:static_cast\s*<\s*(?:" + INTEGER_TYPES + r")\s*>|(?<![\w.:>])(?:" + INTEGER_TYPES +
                      r"))\s*\(")
NARROW_CAST = re.compile(r"(?:static_cast\s*<\s*(?:" + NARROW_TYPES + r")\s*>|(?<![\w.:>])(?:" + NARROW_TYPES +
                         r"))\s*\(")
# (int)x: the type in brackets not after a name (a call or a declarator), an operand after it.
C_CAST = re.compile(r"(?<![\w>\s])\s*\(\s*(?:const\s+)?(?:" + NARROW_TYPES + r")\s*\)\s*(?=[\w(])|"
                    r"(?<=[=(,?:!&|+\-*/%<>{\s])\(\s*(?:const\s+)?(?:" + NARROW_TYPES + r")\s*\)\s*(?=[\w(])")
DOUBLE_GET = re.compile(r"\bget\s*<\s*(?:double|float|long\s+double)\s*>")
NARROW_GET = re.compile(r"\bget\s*<\s*(?:" + NARROW_TYPES + r")\s*>\s*\(\s*\)")
# A Json member read with an int fallback: the stored number is converted to int.
NARROW_VALUE = re.compile(r"\.\s*value\s*\(\s*\"\"\s*,\s*-?\d+\s*\)(?!\s*\.)")
DOUBLE_LOCAL = re.compile(r"\b(?:double|float)\s+(\w+)\s*=\s*([^;]*)")
# A field of another type ("QString title;", "std::function<...> products;"): its name tells nothing.
OTHER_FIELD = re.compile(r"(?<![\w:.<>])((?:\w+::)*[A-Za-z_]\w*(?:\s*<[^;{}()]*>)?)(?:\s*[*&])*\s+([A-Za-z_]\w*)\s*"
                         r"(?:\[[^\]]*\]\s*)?(?=;|=(?!=)|\{)")
NOT_TYPES = {"return", "delete", "goto", "case", "throw", "co_return", "co_yield", "else", "do", "using", "typedef",
             "namespace", "struct", "class", "enum", "union", "public", "private", "protected", "operator"}
NAMESPACE_OPEN = re.compile(r"\bnamespace\s+((?:\w+::)*\w+)\s*\{")
NAMESPACE_ALIAS = re.compile(r"\bnamespace\s+(\w+)\s*=\s*(?:::)?((?:\w+::)*\w+)\s*;")
QUALIFIED_CALL = re.compile(r"\b(\w+)\s*::\s*(\w+)\s*\(")
WIDE_DECL = re.compile(r"(?<![\w:.<])(?:const\s+|constexpr\s+|static\s+|inline\s+|mutable\s+)*(?:" + WIDE_TYPES +
                       r")\s+(?=[A-Za-z_])")
NARROW_DECL = re.compile(r"(?<![\w:.<])(?:const\s+|constexpr\s+|static\s+|inline\s+|mutable\s+)*(?:" + NARROW_TYPES +
                         r"|bool|double|float)\s+(?=[A-Za-z_])")
WIDE_LOCAL = re.compile(r"(?<![\w:.<])(?:const\s+)?(?:" + WIDE_TYPES + r"|auto)\s+(\w+)\s*=\s*([^;{}]*);")
NARROW_INIT = re.compile(r"(?<![\w:.<,(])(?:const\s+)?(?:" + NARROW_TYPES + r")\s+(\w+)\s*(=|\{)")
MEMBER_ASSIGN = re.compile(r"(?:\.|->)\s*(\w+)\s*=(?!=)")
BOUNDED = re.compile(r"\b(?:clamp|min|qBound|qMin|saturatedInt)\b")
# An int made from a comparison or a choice holds no limit's value.
NOT_A_VALUE = re.compile(r"[<>]=?|==|!=|\?|&&|\|\|")
NAME = re.compile(r"\s*[*&]?\s*([A-Za-z_]\w*)")


def flat_body(code, start):
    """The record body opening at start (its "{") with every nested brace group blanked."""
    end = matching(code, start)
    out, depth = [], 0
    for c in code[start + 1:end - 1]:
        if c == "{":
            depth += 1
            out.append(" ")
        elif c == "}":
            depth -= 1
            out.append(";" if depth == 0 else " ")
        else:
            out.append(c if depth == 0 else " ")
    return "".join(out)


def record_name(kind):
    """The record a declared type reads as: wrappers, const, references, pointers and scopes gone."""
    kind = re.sub(r"[*&]", "", kind).strip()
    kind = re.sub(r"^const\s+", "", kind)
    while True:
        m = SEEN_THROUGH.match(kind)
        if not m:
            break
        kind = m.group(1).strip()
    kind = re.sub(r"^const\s+", "", kind).strip()
    return kind.split("::")[-1] if re.fullmatch(r"(?:\w+::)*\w+", kind) else ""


def records(files):
    """Record name -> (field -> "wide", "narrow" or the record a field holds; the bases' names)."""
    out = {}
    for path, (_, code) in files.items():
        if not path.endswith(".h"):
            continue
        for m in RECORD_OPEN.finditer(code):
            body = flat_body(code, m.end() - 1)
            fields = {}
            for name, function, _ in declared(body, NARROW_DECL):
                if not function:
                    fields[name] = "narrow"
            for name, function, _ in declared(body, WIDE_DECL):
                if not function:
                    fields[name] = "wide"
            for f in OTHER_FIELD.finditer(body):
                if f.group(2) not in fields and f.group(1).split("<")[0].strip() not in NOT_TYPES:
                    held = record_name(f.group(1))
                    if held:
                        fields[f.group(2)] = held
            bases = [record_name(re.sub(r"\b(?:public|protected|private|virtual)\b", "", b))
                     for b in (m.group(2) or "").split(",")]
            known = out.setdefault(m.group(1), ({}, []))
            for name, kind in fields.items():
                known[0].setdefault(name, kind)
            known[1].extend(b for b in bases if b)
    return out


def field_kind(recs, record, field, seen=()):
    """What a record's field is, through its bases; none when unknown."""
    if record not in recs or record in seen:
        return None
    fields, bases = recs[record]
    if field in fields:
        return fields[field]
    for base in bases:
        found = field_kind(recs, base, field, seen + (record,))
        if found:
            return found
    return None


def type_of(code, name, at):
    """The record the nearest declaration of name before at, whose block holds at, gives it."""
    decl = re.compile(r"((?:\w+::)*\w+(?:\s*<[^;{}()]*>)?)\s*(?:const\s*)?[&*]*\s*\b" + re.escape(name) +
                      r"\s*(?=[=;,){\[:])")
    best = None
    for m in decl.finditer(code, 0, at):
        kind = m.group(1).strip()
        if kind.split("<")[0] in NOT_TYPES or kind in ("const", "auto", "static", "constexpr", "mutable", "inline"):
            best = None if m.end() < at else best
            continue
        if block_end(code, m.end()) >= at:
            best = (m.start(), kind)
        elif best and best[0] < m.start():
            pass
    if best is None:
        return ""
    # A later auto or other declaration of the same name hides a record's.
    hidden = re.compile(r"\bauto\s*[&*]*\s*\b" + re.escape(name) + r"\s*(?=[=:])")
    for h in hidden.finditer(code, best[0], at):
        if block_end(code, h.end()) >= at:
            return ""
    return record_name(best[1])


def code_of(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    code, _ = scan(text)
    # String literals count as nothing here.
    return text, re.sub(r'"(?:\\.|[^"\\\n])*"', '""', code)


def skip_balanced(code, i):
    """The index past the bracket group that opens at i."""
    pairs = {"(": ")", "{": "}", "[": "]"}
    stack = [pairs[code[i]]]
    i += 1
    while i < len(code) and stack:
        c = code[i]
        if c in pairs:
            stack.append(pairs[c])
        elif c == stack[-1]:
            stack.pop()
        elif c in ")}]":
            return i  # unbalanced: the declaration ends here
        i += 1
    return i


def declarators(code, start):
    """Every name a declaration starting at start (just past its type) declares,
    each with whether it is a function: "a = 1, b{2}, c" gives a, b and c; a
    function's name ends it."""
    names = []
    i = start
    while True:
        m = NAME.match(code, i)
        if not m:
            return names
        name, i = m.group(1), m.end()
        while i < len(code) and code[i] in " \t\n":
            i += 1
        if i >= len(code):
            return names
        c = code[i]
        if c == "[":
            i = skip_balanced(code, i)
            while i < len(code) and code[i] in " \t\n":
                i += 1
            c = code[i] if i < len(code) else ";"
        if c not in ";=({,)":
            return names
        names.append((name, c == "("))
        if c == "(":
            return names  # a function, or an object built with arguments: nothing after it here
        if c in ";)":
            return names
        if c == "{":
            i = skip_balanced(code, i)
        elif c == "=":
            i += 1
            while i < len(code) and code[i] not in ",;)}":
                i = skip_balanced(code, i) if code[i] in "({[" else i + 1
        while i < len(code) and code[i] in " \t\n":
            i += 1
        if i >= len(code) or code[i] != ",":
            return names
        i += 1


def namespaces(code):
    """(start, end, last name) of every named namespace block."""
    spans = []
    for m in NAMESPACE_OPEN.finditer(code):
        spans.append((m.end() - 1, matching(code, m.end() - 1), m.group(1).split("::")[-1]))
    return spans


def namespace_at(spans, at):
    inner = max((s for s in spans if s[0] <= at < s[1]), key=lambda s: s[0], default=None)
    return inner[2] if inner else ""


def declared(code, decl):
    """(name, is a function, innermost namespace) of every name the declarations declare."""
    out = set()
    spans = namespaces(code)
    for m in decl.finditer(code):
        ns = namespace_at(spans, m.start())
        out.update((name, function, ns) for name, function in declarators(code, m.end()))
    return out


def wide_functions_in(code):
    """(name, innermost namespace) of the functions code declares answering 64 bits or a 64-bit optional."""
    out = {(name, ns) for name, function, ns in declared(code, WIDE_DECL) if function}
    out.update((name, ns) for name, function, ns in declared(code, WIDE_OPTIONAL_DECL) if function)
    return out


def wide_names(files):
    """The 64-bit names headers declare as (fields, functions, namespaced functions);
    locals in sources say nothing of a record's type. A name also declared as 32
    bits or fewer is a field or function only where its namespace is named."""
    wide, narrow = set(), set()
    for path, (_, code) in files.items():
        if not path.endswith(".h"):
            continue
        wide.update(declared(code, WIDE_DECL))
        wide.update((name, True, ns) for name, ns in wide_functions_in(code))
        narrow.update(declared(code, NARROW_DECL))
    narrow_names = {name for name, _, _ in narrow}
    narrow_in = {(ns, name) for name, _, ns in narrow}
    others = other_fields(files)
    fields = {name for name, function, _ in wide if not function and name not in narrow_names and name not in others}
    functions = {name for name, function, _ in wide if function and name not in narrow_names}
    namespaced = {(ns, name) for name, function, ns in wide if function and ns and (ns, name) not in narrow_in}
    return fields, functions, namespaced


def other_fields(files):
    """Field names headers also declare with a type that is no integer of 32 or 64 bits."""
    out = set()
    integer = re.compile(r"(?:" + WIDE_TYPES + r"|" + NARROW_TYPES + r"|bool|double|float|auto)")
    for path, (_, code) in files.items():
        if not path.endswith(".h"):
            continue
        for m in OTHER_FIELD.finditer(code):
            kind = m.group(1).split("<")[0].strip()
            if kind in NOT_TYPES or kind in ("const", "static", "constexpr", "inline", "mutable", "unsigned",
                                             "signed", "long", "short"):
                continue
            if not integer.fullmatch(m.group(1).strip()):
                out.add(m.group(2))
    return out


def narrow_fields(files):
    # Names headers declare only as 32 bits or fewer: assigning a 64-bit value to one narrows it.
    wide, narrow = set(), set()
    for path, (_, code) in files.items():
        if not path.endswith(".h"):
            continue
        wide.update(name for name, _, _ in declared(code, WIDE_DECL))
        narrow.update(name for name, function, _ in declared(code, NARROW_DECL) if not function)
    return narrow - wide - other_fields(files)


def checked_between(code, name, start, end):
    span = code[start:end]
    n = re.escape(name)
    return bool(re.search(r"isfinite\s*\(\s*" + n + r"\s*\)|\b" + n + r"\s*(?:[<>]=?|==)|(?:[<>]=?|==)\s*" + n + r"\b",
                          span))


def c_cast_operand(code, i):
    """The operand a C-style cast at i (just past its closing bracket) applies to."""
    while i < len(code) and code[i] in " \t\n":
        i += 1
    if i < len(code) and code[i] == "(":
        return code[i:skip_balanced(code, i)]
    m = re.compile(r"[\w:]+(?:\s*(?:\.|->)\s*\w+)*").match(code, i)
    if not m:
        return ""
    end = m.end()
    while end < len(code) and code[end] in "([":
        end = skip_balanced(code, end)
        m2 = re.compile(r"(?:\s*(?:\.|->)\s*\w+)+").match(code, end)
        if m2:
            end = m2.end()
    return code[i:end]


def rhs_of(code, at):
    """The initialiser from at up to its ';' (or the matching '}' of a brace)."""
    if code[at] == "{":
        return code[at:skip_balanced(code, at)]
    i = at
    while i < len(code) and code[i] not in ";}":
        i = skip_balanced(code, i) if code[i] in "({[" else i + 1
    return code[at:i]


def check(roots):
    errors = []
    files = {path: code_of(path) for path in sources(roots)}
    fields, functions, namespaced = wide_names(files)
    narrow_only = narrow_fields(files)
    recs = records(files)
    # Field names some record declares 64-bit that a bare read cannot tell apart: read through their records.
    typed_fields = {name for fs, _ in recs.values() for name, kind in fs.items() if kind == "wide"} - fields
    # A field read as a number: not called, and no member of it read (an integer has none).
    field_use = re.compile(r"(?:\.|->)\s*(" + "|".join(sorted(fields)) + r")\b(?!\s*(?:\(|\.|->|\[))") if fields else None
    function_use = re.compile(r"\b(" + "|".join(sorted(functions)) + r")\s*\(") if functions else None
    for path, (text, code) in files.items():
        locals_ = [(m.group(1), m.end()) for m in DOUBLE_LOCAL.finditer(code) if DOUBLE_GET.search(m.group(2))]
        for m in INT_CAST.finditer(code):
            args = arguments(code, m.end() - 1)
            if DOUBLE_GET.search(args):
                errors.append(f"{path}:{line_of(code, m.start())}: a JSON double cast to an integer (undefined "
                              "beyond its range): read it with json_read::truncatedNumber or lenientInteger")
                continue
            bare = args.strip()
            for name, declared_at in locals_:
                if bare == name and declared_at < m.start() and not checked_between(code, name, declared_at, m.start()):
                    errors.append(f"{path}:{line_of(code, m.start())}: the JSON double \"{name}\" cast to an integer "
                                  "without a range check: read it with json_read::truncatedNumber or lenientInteger")
                    break
        for m in list(NARROW_GET.finditer(code)) + list(NARROW_VALUE.finditer(code)):
            errors.append(f"{path}:{line_of(code, m.start())}: a JSON number read into 32 bits (4294967297 becomes 1): "
                          "read it as qint64 (json_read::lenientInteger) and bound it")
        aliases = {m.group(1): m.group(2).split("::")[-1] for m in NAMESPACE_ALIAS.finditer(code)}
        # A function of this file's own that answers an int hides a header's 64-bit one of that name.
        own_narrow = {name for name, function, _ in declared(code, NARROW_DECL) if function}
        # The file's own helpers answering a 64-bit value or none (a lenient reader's shape).
        own_wide = {(name, ns) for name, function, ns in declared(code, WIDE_OPTIONAL_DECL)
                    if function and name not in own_narrow}
        own_use = re.compile(r"(?<![\w.>])(" + "|".join(sorted({n for n, _ in own_wide})) + r")\s*\(") if own_wide else None
        own_namespaced = {(ns, name) for name, ns in own_wide if ns}

        def wide_use(span):
            """The 64-bit field or function span reads, none when it reads none."""
            for pattern in (field_use, function_use):
                for found in pattern.finditer(span) if pattern else ():
                    if pattern is field_use or found.group(1) not in own_narrow:
                        return found.group(1)
            for found in own_use.finditer(span) if own_use else ():
                return found.group(1)
            for q in QUALIFIED_CALL.finditer(span):
                key = (aliases.get(q.group(1), q.group(1)), q.group(2))
                if key in namespaced or key in own_namespaced:
                    return q.group(2)
            return None

        def typed_use(span, at):
            """A 64-bit field span reads through a variable whose record the file names."""
            for m in MEMBER_CHAIN.finditer(span):
                depth = sum(1 if c in "([" else -1 if c in ")]" else 0 for c in span[:m.start()])
                if depth > 0:
                    continue  # what a call or a masked group inside makes of it is that one's business
                members = re.findall(r"\w+", m.group(2))
                if members[-1] not in typed_fields:
                    continue
                record = type_of(code, m.group(1), at)
                for member in members[:-1]:
                    record = field_kind(recs, record, member) if record else None
                    if record in (None, "wide", "narrow"):
                        record = None
                        break
                if record and field_kind(recs, record, members[-1]) == "wide":
                    return members[-1]
            return None

        # Local copies of a 64-bit value: the value within their block, until a comparison checks them.
        copies = []
        for m in WIDE_LOCAL.finditer(code):
            if wide_use(m.group(2)) and not BOUNDED.search(m.group(2)):
                copies.append((m.group(1), m.end(), block_end(code, m.end())))

        def use_in(span, at):
            used = wide_use(span) or typed_use(span, at)
            if used:
                return used
            for name, start, end in copies:
                if start <= at <= end and re.search(r"(?<![\w.>:])" + re.escape(name) + r"\b(?!\s*\()", span) \
                        and not checked_between(code, name, start, at):
                    return name
            return None

        findings = {}
        for m in NARROW_CAST.finditer(code):
            args = arguments(code, m.end() - 1)
            used = use_in(args, m.start())
            if used and not BOUNDED.search(args):
                findings[m.start()] = used
        for m in C_CAST.finditer(code):
            operand = c_cast_operand(code, m.end())
            used = use_in(operand, m.start())
            if used and not BOUNDED.search(operand):
                findings[m.start()] = used
        for m in NARROW_INIT.finditer(code):
            rhs = rhs_of(code, m.end() - 1 if m.group(2) == "{" else m.end())
            used = use_in(rhs, m.start())
            if used and not BOUNDED.search(rhs) and not NOT_A_VALUE.search(rhs) and not NARROW_CAST.search(rhs):
                findings[m.start()] = used
        for m in MEMBER_ASSIGN.finditer(code):
            if m.group(1) not in narrow_only:
                continue
            rhs = rhs_of(code, m.end())
            if rhs.lstrip().startswith("["):
                continue  # a lambda
            used = use_in(rhs, m.start())
            if used and not BOUNDED.search(rhs) and not NOT_A_VALUE.search(rhs) and not NARROW_CAST.search(rhs):
                findings[m.start()] = used
        for at in sorted(findings):
            errors.append(f"{path}:{line_of(code, at)}: the 64-bit \"{findings[at]}\" narrowed to int (4294967297 "
                          "becomes 1): take it through saturatedInt (core/util/int_range.h) or a checked reader")
    return errors


def main():
    roots = sys.argv[1:] or ["src"]
    return report(check(roots), "number cast(s) refused (scripts/check_number_casts.py)", "no number cast refused")


if __name__ == "__main__":
    sys.exit(main())
