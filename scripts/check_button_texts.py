#!/usr/bin/env python3
"""Button texts that may read an "&" as a shortcut mark (CTest lint.button_texts).

A button (QPushButton, QCheckBox, QRadioButton, QCommandLinkButton, QToolButton,
or a class of src/ derived from one) reads an "&" in its text as the mark of its
Alt shortcut: "Tea&Coffee" from the server shows as "TeaCoffee" and Alt+C
presses it. So every text given to a button in src/ is either provably our own
(it cannot hold an "&") or goes through the kit's plainButtonText, which shows
it as it is.

A button's text is:
  - the text argument of its constructor: `new B(...)`, `make_unique<B>(...)`,
    `B name(...)`, or a derived class's base initialiser `: B(...)` (the
    argument after an icon, else the first one that is not the parent);
  - the argument of setText on a name that holds a button: a local or member
    declared as one (`auto* b = new QPushButton`, `QPushButton* m_ok`,
    `QPointer<QToolButton> m_back`, also in the header beside the file).

A text is our own when it is made of, through `+`, `?:` and `.arg(...)`:
  - string literals, QString(), {}, numbers and QString::number(...);
  - a translation (tr, zk::tr, trCount, zk::trCount, d::t, t) whose key may be
    anything but whose "@name" values are themselves our own;
  - plainButtonText(...) (escaped);
  - a local whose type is a number or whose value is our own (its last
    assignment before the use), a parameter of a number type;
  - a call of a function of src/ returning QString whose every return is our
    own (followed three calls deep).
Anything else (a parameter or member holding text, a record's field, a call
that is not followed) counts as outside data.

Usage: check_button_texts.py <src dir>
"""
import os
import re
import sys

from check_label_formats import ctor_args, read_sources, pair_of, split_args, text_arg, KEYWORDS
from lint_text import line_of, matching, statement_end

BASE_BUTTONS = {"QAbstractButton", "QPushButton", "QToolButton", "QCheckBox", "QRadioButton", "QCommandLinkButton"}
TEXT_CTORS = {"QPushButton", "QCheckBox", "QRadioButton", "QCommandLinkButton"}
TR_FUNCS = {"tr", "zk::tr", "trCount", "zk::trCount", "d::t", "t", "QObject::tr"}
NUMBER_TYPE = re.compile(r"^(?:const\s+)?(?:unsigned\s+|signed\s+)?(?:int|long|short|qint\d+|quint\d+|qsizetype|size_t|"
                         r"std::size_t|int\d+_t|uint\d+_t|double|float|bool|qreal|char)\b(?:\s+long)*\s*&?$")
CLASS_DEF = re.compile(r"\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?:(?!:)\s*([^{;]*)\{")
FUNC_DEF = re.compile(r"^(?![ \t#])([^;{}()\n]*?)\b((?:[A-Za-z_]\w*::)*~?[A-Za-z_]\w*)\s*\(", re.M)
LITERAL = re.compile(r'^(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString|QLatin1Char|QChar|QString::fromLatin1|'
                     r'QString::fromUtf8|QString::fromUcs4|u8?|L)\s*)?\(?\s*(?:u8?|U|L)?"+\s*\)?$')


def button_classes(sources):
    """The button classes: Qt's and those of src/ derived from one at any depth."""
    bases = {}
    for code in sources.values():
        for m in CLASS_DEF.finditer(code):
            found = set(re.findall(r"(?:[\w:]*::)?(\w+)\s*(?:<[^>]*>)?\s*(?:,|$)", m.group(2).strip()))
            bases.setdefault(m.group(1), set()).update(found)
    out = set(BASE_BUTTONS)
    changed = True
    while changed:
        changed = False
        for name, of in bases.items():
            if name not in out and of & out:
                out.add(name)
                changed = True
    return out


def functions(code):
    """(name, parameters text, body start, body end) of the function definitions in code."""
    out = []
    for m in FUNC_DEF.finditer(code):
        head = m.group(1)
        if re.search(r"\b(?:return|if|for|while|switch|else|new|delete|case)\b|[=,]", head):
            continue
        open_at = m.end() - 1
        close = matching(code, open_at)
        rest = code[close:close + 300]
        tail = re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(?:->\s*[\w:<>,\s*&]+)?", rest)
        k = close + tail.end()
        if code[k:k + 1] == ":":  # a constructor's initialisers
            j = k + 1
            while j < len(code) and code[j] != "{":
                if code[j] in "({":
                    j = matching(code, j)
                    continue
                if code[j] == ";":
                    break
                j += 1
            k = j
        if code[k:k + 1] != "{":
            continue
        out.append((m.group(2), code[open_at + 1:close - 1], k, matching(code, k), head))
    return out


def top_split(e, sep):
    """e split at top-level occurrences of the one-character sep (brackets and `<...>` of casts aside)."""
    parts, depth, cur = [], 0, []
    for ch in e:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append("".join(cur))
    return parts


def ternary(e):
    """The two branches of a top-level `c ? a : b`, or None."""
    depth, q = 0, -1
    for i, ch in enumerate(e):
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif ch == "?" and depth == 0:
            q = i
            break
    if q < 0:
        return None
    depth, nested = 0, 0
    i = q + 1
    while i < len(e):
        ch = e[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0 and ch == "?":
            nested += 1
        elif depth == 0 and ch == ":":
            if e[i + 1:i + 2] == ":" or e[i - 1:i] == ":":
                i += 2 if e[i + 1:i + 2] == ":" else 1
                continue
            if nested == 0:
                return [e[q + 1:i], e[i + 1:]]
            nested -= 1
        i += 1
    return None


def unwrap(e):
    e = e.strip()
    while e.startswith("(") and matching(e, 0) == len(e):
        e = e[1:-1].strip()
    return e


def includes_of(src, sources):
    """file -> the project headers it includes (paths as under src)."""
    out = {}
    for rel in sources:
        with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
            out[rel] = set(re.findall(r'^\s*#\s*include\s+"([^"]+)"', f.read(), re.M))
    return out


class Judge:
    def __init__(self, sources, includes):
        self.sources = sources
        self.includes = includes
        self.defs = {}  # bare name -> [(file, params, body start, body end, head)]
        self.funcs = {}  # file -> functions
        self.params = {}  # (file, function, index) -> whether every call gives it our own text
        self.returns = {}  # definitions -> whether all they return is our own text
        self.declared = {}  # function name -> whether a header declares it
        for rel, code in sources.items():
            fs = functions(code)
            self.funcs[rel] = fs
            for name, params, start, end, head in fs:
                self.defs.setdefault(name.split("::")[-1], []).append((rel, params, start, end, head))

    def enclosing(self, rel, at):
        best = None
        for f in self.funcs.get(rel, []):
            if f[2] <= at < f[3] and (best is None or f[2] > best[2]):
                best = f
        return best

    def own(self, expr, rel, at, depth=0):
        """Whether expr, used at `at` in rel, is text of our own."""
        e = unwrap(expr)
        if not e or e in ("{}", "QString()", "QString{}", "nullptr"):
            return True
        if depth > 6:
            return False
        branches = ternary(e)
        if branches:
            return all(self.own(b, rel, at, depth + 1) for b in branches)
        plus = top_split(e, "+")
        if len(plus) > 1:
            return all(self.own(p, rel, at, depth + 1) for p in plus)
        if LITERAL.match(e) or re.fullmatch(r"-?[\d.']+[uUlLfF]*", e):
            return True
        # a chain: head(args)(.method(args))*
        m = re.match(r"((?:[A-Za-z_]\w*::)*[A-Za-z_]\w*)\s*(?:<[^()]*>)?\s*\(", e)
        if m:
            close = matching(e, m.end() - 1)
            head, args = m.group(1), split_args(e[m.end():close - 1])
            if not self.own_call(head, args, rel, at, depth):
                return False
            return self.own_methods(e[close:], rel, at, depth)
        if LITERAL.match(e.split(".")[0].strip()) and e.split(".", 1)[1:]:
            return self.own_methods(e[len(e.split(".")[0]):], rel, at, depth)
        m = re.fullmatch(r"([A-Za-z_]\w*)(.*)", e, re.S)
        if m and (not m.group(2).strip() or m.group(2).lstrip().startswith(".")):
            return self.own_name(m.group(1), rel, at, depth) and self.own_methods(m.group(2), rel, at, depth)
        return False

    def own_methods(self, rest, rel, at, depth):
        """`.arg(x)`, `.trimmed()` ... after an own receiver."""
        rest = rest.strip()
        while rest:
            m = re.match(r"(?:\.|->)\s*([A-Za-z_]\w*)\s*\(", rest)
            if not m:
                return False
            close = matching(rest, m.end() - 1)
            if not all(self.own(a, rel, at, depth + 1) for a in split_args(rest[m.end():close - 1])):
                return False
            rest = rest[close:].strip()
        return True

    def own_call(self, head, args, rel, at, depth):
        if head in TR_FUNCS:
            maps = [a for a in args[1:] if a.strip().startswith("{")]
            for mp in maps:
                inner = unwrap(mp)[1:-1] if unwrap(mp).startswith("{") else mp
                for item in split_args(inner):
                    item = item.strip()
                    pair = split_args(item[1:-1]) if item.startswith("{") else [item]
                    if len(pair) > 1 and not self.own(pair[1], rel, at, depth + 1):
                        return False
            return True  # the key and a count are our own
        if head == "plainButtonText" or head.endswith("::plainButtonText"):
            return True
        if head in ("QString::number", "QLocale().toString", "QString::fromLatin1", "QString::fromUtf8"):
            return all(self.own(a, rel, at, depth + 1) for a in args) if not head.endswith("number") else True
        if head in ("QStringLiteral", "QLatin1String", "QLatin1Char", "QChar", "QString"):
            return all(self.own(a, rel, at, depth + 1) for a in args)
        return self.own_function(head.split("::")[-1], rel, depth)

    def own_function(self, name, rel, depth):
        defs = self.defs.get(name, [])
        # The definition beside the use first, else one anywhere that returns text.
        near = [d for d in defs if d[0] in (rel, pair_of(rel))] or defs
        near = [d for d in near if re.search(r"\bQString\b", d[4])]
        if not near or depth > 8:
            return False
        key = tuple((d[0], d[2]) for d in near)
        if key not in self.returns:
            self.returns[key] = True  # a call of itself (or an overload) adds nothing
            self.returns[key] = self.returns_own(near, depth)
        return self.returns[key]

    def returns_own(self, near, depth):
        for f_rel, _, start, end, _ in near:
            code = self.sources[f_rel]
            body = code[start:end]
            returns = list(re.finditer(r"\b(?:co_)?return\b", body))
            if not returns:
                return False
            for r in returns:
                s = start + r.end()
                e = statement_end(code, s)
                if not self.own(code[s:e], f_rel, s, depth + 1):
                    return False
        return True

    def own_name(self, name, rel, at, depth):
        if name in ("this", "true", "false"):
            return True
        code = self.sources[rel]
        f = self.enclosing(rel, at)
        lo = f[2] if f else 0
        scope = code[lo:at]
        decl = None
        for d in re.finditer(r"(?<![\w.>])((?:const\s+)?(?:[A-Za-z_][\w:]*)(?:\s*<[^;{}()]*>)?\s*[*&]*)\s+%s\s*([=({])" %
                             re.escape(name), scope):
            if d.group(1).split()[0] not in KEYWORDS:
                decl = d
        assign = None
        for a in re.finditer(r"(?<![\w.>])%s\s*=(?!=)" % re.escape(name), scope):
            assign = a
        if decl and NUMBER_TYPE.match(decl.group(1).strip()):
            return True
        last = max([x for x in (decl, assign) if x], key=lambda x: x.end(), default=None)
        if last:
            s = lo + last.end()
            if last is decl and decl.group(2) in "({":
                s -= 1
                e = matching(code, s)
                return self.own(code[s + 1:e - 1], rel, s, depth + 1)
            e = statement_end(code, s)
            return self.own(code[s:e], rel, s, depth + 1)
        if f:
            for i, p in enumerate(split_args(f[1])):
                pm = re.fullmatch(r"(.*?)\b%s\s*(=.*)?" % re.escape(name), p.strip(), re.S)
                if pm:
                    if NUMBER_TYPE.match(pm.group(1).strip()):
                        return True
                    default = pm.group(2)[1:] if pm.group(2) else None
                    return self.own_param(rel, f, i, default, depth)
        return False

    def own_param(self, rel, f, index, default, depth):
        """Whether every call of f gives its parameter `index` a text of our own."""
        key = (rel, f[2], index)
        if key in self.params:
            return self.params[key]
        self.params[key] = True  # a call of itself adds nothing
        self.params[key] = result = depth <= 4 and self.calls_own(rel, f, index, default, depth)
        return result

    def type_of(self, name, rel, at):
        """The class a name is declared to point to or hold before `at` (or in the file beside), or None."""
        if not name:
            return None
        text = self.sources.get(pair_of(rel), "") + "\n" + self.sources[rel][:at]
        found = None
        for d in re.finditer(r"(?<![\w:])(?:const\s+)?(?:zk::)?([A-Z]\w*)\s*(?:<[^;{}()]*>)?\s*[*&]?\s*\b%s\b\s*[=;:),{]|"
                             r"\b%s\s*=\s*new\s+(?:zk::)?(\w+)|QPointer\s*<\s*(?:zk::)?(\w+)\s*>\s*%s\b" %
                             (re.escape(name), re.escape(name), re.escape(name)), text):
            found = d.group(1) or d.group(2) or d.group(3)
        return found

    def calls_own(self, rel, f, index, default, depth):
        name = f[0].split("::")[-1]
        cls = f[0].split("::")[-2] if "::" in f[0] else None
        if name == "operator":
            return False
        # A helper of a source file alone is called there; one a header declares, anywhere.
        if name not in self.declared:
            self.declared[name] = {r for r, c in self.sources.items()
                                   if r.endswith(".h") and re.search(r"\b%s\s*\(" % re.escape(name), c)}
        headers = self.declared[name]
        if rel.endswith(".h") or pair_of(rel) in headers:
            # Declared beside its definition: called wherever that header is included.
            own = {rel if rel.endswith(".h") else pair_of(rel)}
            files = [r for r in self.sources if r in (rel, pair_of(rel)) or self.includes.get(r, set()) & own]
        else:
            files = [r for r in (rel, pair_of(rel)) if r in self.sources]
        called = False
        for r in files:
            code = self.sources[r]
            starts = {x[2] for x in self.funcs.get(r, [])}
            for m in re.finditer(r"(?<![\w~])%s\s*(?:<[^;(){}]*>)?\s*\(|\b%s\s+[A-Za-z_]\w*\s*[({]" %
                                 (re.escape(name), re.escape(name)), code):
                before = code[max(0, m.start() - 40):m.start()].rstrip()
                word = re.search(r"(\w+)$", before)
                if before.endswith(("*", "&")) and not before.endswith(("&&",)) or (
                        word and word.group(1) not in ("return", "co_return", "co_await", "new", "else", "throw", "case")
                        and not before.endswith("::" + word.group(1))) or (
                        before.endswith(">") and not before.endswith("->")):
                    continue  # a declaration or definition, not a call
                if cls and re.search(r"(?:->|\.)\s*$", before):
                    held = self.type_of(re.search(r"(\w*)\s*(?:->|\.)\s*$", before).group(1), r, m.start())
                    if held and held != cls:
                        continue  # another class's function of that name
                open_at = code.index("(", m.start()) if "(" in code[m.start():m.end()] else m.end() - 1
                if code[open_at] not in "({":
                    continue
                close = matching(code, open_at)
                if any(open_at < st for st in starts if close <= st <= close + 400 and
                       re.match(r"[\s\w:&<>,*]*(?::[^;{]*)?\{", code[close:st + 1])):
                    continue  # the definition itself
                args = split_args(code[open_at + 1:close - 1])
                called = True
                arg = args[index] if index < len(args) else default
                if arg is not None and not self.own(arg, r, m.start(), depth + 1):
                    return False
        return called


def handles(code, pair, buttons):
    """Names that hold a button in code or the file beside it."""
    names = "|".join(sorted(buttons, key=len, reverse=True))
    found = set()
    both = code + "\n" + pair
    for m in re.finditer(r"(?<![\w:])(?:zk::)?(?:%s)\s*\*\s*([A-Za-z_]\w*)\b" % names, both):
        found.add(m.group(1))
    for m in re.finditer(r"QPointer\s*<\s*(?:zk::)?(?:%s)\s*>\s*([A-Za-z_]\w*)\b" % names, both):
        found.add(m.group(1))
    for m in re.finditer(r"([A-Za-z_]\w*)\s*=\s*new\s+(?:zk::)?(?:%s)\b" % names, both):
        found.add(m.group(1))
    return found - KEYWORDS


def text_of(cls, args, code, at, pair):
    """The text argument of a button constructor, or None."""
    rest = list(args)
    if rest and re.search(r"\bicon\b|Icon|QIcon|QPixmap", rest[0]) and not re.search(r"\btr\s*\(", rest[0]):
        rest = rest[1:]
    if not rest:
        return None
    first = rest[0]
    if not text_arg(first, code, at, pair):
        return None
    return first


def findings(sources, includes):
    judge = Judge(sources, includes)
    buttons = button_classes(sources)
    texted = "|".join(sorted(TEXT_CTORS, key=len, reverse=True))
    made = re.compile(r"\bnew\s+(?:zk::)?(%s)\b|\bmake_unique\s*<\s*(?:zk::)?(%s)\s*>" % (texted, texted))
    stacked = re.compile(r"(?<![\w:<,*&>.])(?:zk::)?(%s)\s+([A-Za-z_]\w*)\s*(?=[({])" % texted)
    base_init = re.compile(r"\)\s*(?:noexcept\s*)?:\s*(?:zk::)?(%s)\s*\(" % texted)
    out = []
    for rel, code in sorted(sources.items()):
        if not any(b in code for b in buttons):
            continue
        pair = sources.get(pair_of(rel), "")
        sites = []
        for m in made.finditer(code):
            sites.append((m.start(), m.group(1) or m.group(2), ctor_args(code, m.end())))
        for m in stacked.finditer(code):
            if m.group(2) in KEYWORDS:
                continue
            sites.append((m.start(), m.group(1), ctor_args(code, m.end())))
        for m in base_init.finditer(code):
            sites.append((m.start(1), m.group(1), ctor_args(code, m.end() - 1)))
        for at, cls, args in sites:
            text = text_of(cls, args, code, at, pair)
            if text is not None and not judge.own(text, rel, at):
                out.append((rel, line_of(code, at), f"{cls} made with text from outside: "
                                                    f"plainButtonText({' '.join(text.split())[:60]})"))
        # A button class giving itself a text.
        for name, _, start, end, _ in judge.funcs.get(rel, []):
            if "::" not in name or name.split("::")[-2] not in buttons:
                continue
            for m in re.finditer(r"(?<![\w.>])(?:this\s*->\s*)?setText\s*\(", code[start:end]):
                at = start + m.end()
                inner = split_args(code[at:matching(code, at - 1) - 1])
                if inner and not judge.own(inner[0], rel, at):
                    out.append((rel, line_of(code, at), f"{name.split('::')[-2]} given text from outside: "
                                                         f"plainButtonText({' '.join(inner[0].split())[:60]})"))
        held = handles(code, pair, buttons)
        if held:
            names = "|".join(sorted(held, key=len, reverse=True))
            for m in re.finditer(r"(?<![\w.>])(%s)\s*(?:->|\.)\s*setText\s*\(" % names, code):
                inner = split_args(code[m.end():matching(code, m.end() - 1) - 1])
                if inner and not judge.own(inner[0], rel, m.start()):
                    out.append((rel, line_of(code, m.start()), f"`{m.group(1)}` given text from outside: "
                                                               f"plainButtonText({' '.join(inner[0].split())[:60]})"))
    return out


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else "src"
    sources = read_sources(src)
    found = sorted(set(findings(sources, includes_of(src, sources))))
    for rel, line, what in found:
        print(f"{rel}:{line}: {what}")
    if found:
        print(f"{len(found)} button text(s) that may read an \"&\" as a shortcut: text from outside goes through "
              f"plainButtonText (scripts/check_button_texts.py)")
        return 1
    print(f"every button text of {len(sources)} file(s) shows as it is")
    return 0


if __name__ == "__main__":
    sys.exit(main())
