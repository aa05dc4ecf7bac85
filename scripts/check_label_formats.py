#!/usr/bin/env python3
"""Labels that guess their text format (CTest lint.label_formats).

Qt shows a label's text as rich text whenever it merely looks like markup
(Qt::AutoText, the default). A name such as "<img src='/dev/zero'>Ann" from
the server or another user then loads that "image", and the app reads until
memory runs out. So every label in src/ that shows text states its format:
Qt::PlainText for anything that may come from outside, Qt::RichText only for
our own markup whose outside parts are escaped (QString::toHtmlEscaped).

The rule, for each label made in a source file:
  - a label is a QLabel or a class of src/ derived from one at any depth. A
    class that sets its own format (setTextFormat in its body or a member
    function), or derives from one that does, is safe with all its instances
    (the kit's ElidedLabel, ScaledLabel, AppAmountText, ...); so is one that
    only ever sets itself a picture. A class name is looked up in the file
    and the header or source beside it first, then in the whole tree;
  - a label is made by `new L(...)`, `make_unique<L>(...)`, `L name(...)` or
    a member initialiser `m_x(new L(...))`. Its handle is the name it goes
    to (`auto* t = new QLabel`, `m_title = new QLabel`, `row.lead = ...`);
    the handle's scope is the rest of the block that declares it, or the
    whole file with the one beside it for members and earlier names;
  - it passes when the handle calls setTextFormat in its scope (also through
    a name it is stored under there, `m_left = left`);
  - otherwise it fails when it is given text: a text argument to the
    constructor (anything but the parent: this, parent, nullptr, a name
    whose nearest declaration is a pointer), or setText on the handle in its
    scope. It also fails when it is given neither text nor a picture
    (setPixmap, setMovie, setPicture) in its scope but leaves it, returned
    or handed to a call other than a layout's: its text is set out of sight;
  - made with text and without a handle (`box->addWidget(new QLabel(text))`,
    `return new QLabel(text)`), it fails: nothing can set its format later;
  - setTextFormat(Qt::AutoText) fails anywhere, and so do setText, append
    or a text argument on a QTextEdit or QTextBrowser (setPlainText or
    setHtml say which). QGraphicsTextItem, QStandardItem and item views
    never guess. Tooltips are not checked: outside text goes through
    setPlainToolTip.
Text given through a getter elsewhere (`row->title()->setText(x)`) is not
followed: the class that owns such a label sets its format where it makes it.

Usage: check_label_formats.py <src dir> [--report]
  --report lists every finding and exits 0.
"""
import os
import re
import sys

from lint_text import block_end, line_of, matching, sources, strip_code

LABEL_BASE = "QLabel"
RICH_EDITS = ("QTextEdit", "QTextBrowser")
PARENT_WORDS = {"this", "parent", "nullptr", "NULL", "0"}
KEYWORDS = {"return", "new", "delete", "case", "else", "do", "throw", "co_return", "co_await", "goto", "sizeof",
            "using", "namespace", "typename", "template", "operator", "if", "for", "while", "switch"}
# Calls that only place a widget: handing a label to them keeps it in sight.
PLACING = {"addWidget", "insertWidget", "setWidget", "addChild", "addRow", "insertRow", "setBuddy", "addLayout",
           "push_back", "append", "emplace_back", "setCornerWidget", "setGeometry", "raise", "hide", "show",
           "QPointer", "setFocusProxy", "installEventFilter", "connect", "setSizePolicy", "setFixedSize",
           "static_cast", "qobject_cast", "setMinimumWidth", "setMaximumWidth", "setAlignment", "addItem"}
CLASS_DEF = re.compile(r"\b(?:class|struct)\s+(?:\w+\s+)*?((?:\w+::)*)(\w+)\s*(?:final\s*)?:(?!:)\s*([^{;]*)\{")
DECL_HEAD = re.compile(r"(?:\b(?:const|static|auto|[\w:]+(?:<[^;{}()]*>)?)\s*[*&]*\s+|[*&]\s*)$")
OWN_FORMAT = re.compile(r"(?<![\w.>])(?:this\s*->\s*)?setTextFormat\s*\(\s*Qt::(?:PlainText|RichText|MarkdownText)")
OWN_TEXT = re.compile(r"(?<![\w.>])(?:this\s*->\s*)?(?:setText|setNum)\s*\(|:\s*(?:QLabel|\w+Label)\s*\(\s*[^)\s]")
OWN_PICTURE = re.compile(r"(?<![\w.>])(?:this\s*->\s*)?(?:setPixmap|setMovie|setPicture)\s*\(")


def split_args(inner):
    """The top-level arguments of a call's inside."""
    args, depth, cur = [], 0, []
    for ch in inner:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        if ch == "," and depth == 0:
            args.append("".join(cur).strip())
            cur = []
        else:
            cur.append(ch)
    last = "".join(cur).strip()
    if last:
        args.append(last)
    return args


def read_sources(src):
    read = {}
    for path in sources([src]):
        rel = os.path.relpath(path, src).replace(os.sep, "/")
        with open(path, encoding="utf-8", errors="replace") as f:
            read[rel] = strip_code(f.read())
    return read


def pair_of(rel):
    stem, ext = os.path.splitext(rel)
    return stem + (".cpp" if ext == ".h" else ".h")


def member_bodies(code, name):
    """The class bodies and member function bodies of `name` in code."""
    for m in re.finditer(r"\b(?:class|struct)\s+(?:\w+\s+)*?(?:\w+::)*%s\b[^;{()]*\{" % name, code):
        yield code[m.end() - 1:matching(code, m.end() - 1)]
    for m in re.finditer(r"\b%s::~?\w+\s*\(" % name, code):
        k = matching(code, m.end() - 1)
        while k < len(code):
            rest = code[k:k + 400]
            skip = re.match(r"\s*(?:noexcept|override|final|const)\b", rest)
            if skip:
                k += skip.end()
                continue
            item = re.match(r"\s*[:,]\s*[\w:]+(?:<[^(){};]*>)?\s*(?=[({])", rest)
            if item:
                k = matching(code, k + item.end())
                continue
            break
        body = re.match(r"\s*\{", code[k:k + 100])
        if body:
            yield code[k + body.end() - 1:matching(code, k + body.end() - 1)]


class Classes:
    """The label classes of the tree, each definition with the file it is in."""

    def __init__(self, sources):
        self.defs = {}  # name -> [(file, bases)]
        for rel, code in sources.items():
            for m in CLASS_DEF.finditer(code):
                bases = set(re.findall(r"(?:[\w:]*::)?(\w+)\s*(?:<[^>]*>)?\s*(?:,|$)", m.group(3).strip()))
                self.defs.setdefault(m.group(2), []).append((rel, bases))
        self.safe = {}  # (name, file) -> safe
        self.label = {}  # (name, file) -> a label class
        for name, defs in self.defs.items():
            for rel, _ in defs:
                self.label[(name, rel)] = self.is_label(name, rel, set())
        for (name, rel), is_label in self.label.items():
            if is_label:
                self.safe[(name, rel)] = self.own_safe(sources, name, rel)
        changed = True
        while changed:
            changed = False
            for (name, rel), is_safe in self.safe.items():
                if is_safe:
                    continue
                bases = dict(self.defs[name]).get(rel, set())
                if any(self.safe.get(self.resolve(b, rel), False) for b in bases):
                    self.safe[(name, rel)] = True
                    changed = True

    def resolve(self, name, rel):
        """The definition of name seen from file rel: there or beside it, else the first."""
        defs = self.defs.get(name)
        if not defs:
            return (name, None)
        for d_rel, _ in defs:
            if d_rel in (rel, pair_of(rel)):
                return (name, d_rel)
        labelled = [d for d in defs if self.label.get((name, d[0]))]
        return (name, (labelled or defs)[0][0])

    def is_label(self, name, rel, seen):
        if name == LABEL_BASE:
            return True
        key = self.resolve(name, rel)
        if key[1] is None or key in seen:
            return False
        seen.add(key)
        bases = dict(self.defs[name]).get(key[1], set())
        return any(self.is_label(b, key[1], seen) for b in bases)

    @staticmethod
    def own_safe(sources, name, rel):
        bodies = []
        for f in (rel, pair_of(rel)):
            if f in sources:
                bodies += list(member_bodies(sources[f], name))
        if any(OWN_FORMAT.search(b) for b in bodies):
            return True
        # Only ever a picture of its own.
        return any(OWN_PICTURE.search(b) for b in bodies) and not any(OWN_TEXT.search(b) for b in bodies)

    def kind(self, name, rel):
        """"plain" for QLabel, "safe" for a class that needs nothing, "label" for one checked, None."""
        if name == LABEL_BASE:
            return "plain"
        key = self.resolve(name, rel)
        if not self.label.get(key):
            return None
        return "safe" if self.safe.get(key) else "label"

    def unsafe_names(self):
        return {n for (n, _), is_label in self.label.items() if is_label and not self.safe.get((n, _))}


def text_arg(arg, code, at, pair):
    """Whether a constructor argument (at `at` in code) is a text rather than the parent; a
    name is judged by its nearest declaration before it (or in the file beside)."""
    a = arg.strip()
    if not a or a in PARENT_WORDS:
        return False
    if re.fullmatch(r"[A-Za-z_]\w*", a):
        decl = None
        for d in re.finditer(r"(?<![\w.>])([A-Za-z_][\w:]*(?:<[^;{}()]*>)?)\s*([*&]*)\s*\b%s\b\s*(\S)" % a,
                             pair + "\n" + code[:at]):
            if d.group(1) not in KEYWORDS:
                decl = d
        if decl:
            if "*" in decl.group(2):
                return False
            if decl.group(1) == "auto" and decl.group(3) == "=":
                return not re.match(r"\s*new\b", (pair + "\n" + code[:at])[decl.end():decl.end() + 20])
            return decl.group(1) != "auto" or "&" in decl.group(2)
        return True
    if re.fullmatch(r"[\w:]+\s*\(\s*\)", a) and re.search(r"(?:parent|Widget|viewport|window)\w*\s*\(", a):
        return False
    return True


def ctor_args(code, at):
    lead = re.match(r"\s*([({])", code[at:at + 50])
    if not lead:
        return []
    start = at + lead.end() - 1
    return split_args(code[start + 1:matching(code, start) - 1])


def creation(code, at, pair):
    """The handle (or None) and its scope of a label made at `at`."""
    head = code[max(0, at - 200):at]
    assigned = re.search(r"([A-Za-z_]\w*(?:\s*(?:->|\.)\s*[A-Za-z_]\w*)*)\s*(?<![=!<>])=\s*$", head)
    if assigned:
        handle = re.sub(r"\s+", "", assigned.group(1))
        if DECL_HEAD.search(head[:assigned.start(1)]) and "->" not in handle and "." not in handle:
            return handle, code[at:block_end(code, at)]
        return handle, code + "\n" + pair
    init = re.search(r"(?<![\w.>])(m_\w+|\w+_)\s*[({]\s*$", head)
    if init:
        return init.group(1), code + "\n" + pair
    return None, ""


def handle_calls(handles, scope, what):
    """Whether one of the handles calls one of `what` in scope (`h->f(`, `h.f(`, `(h)->f(`)."""
    names = "|".join(re.escape(h) for h in handles)
    return re.search(r"(?<![\w.>])(?:%s)\s*\)?\s*(?:->|\.)\s*(?:%s)\s*\(" % (names, what), scope)


def aliases(handle, scope):
    """The names a handle is stored under in its scope (`m_left = left;`)."""
    found = [handle]
    for m in re.finditer(r"([A-Za-z_]\w*(?:\s*(?:->|\.)\s*[A-Za-z_]\w*)*)\s*=\s*%s\s*;" % re.escape(handle), scope):
        found.append(re.sub(r"\s+", "", m.group(1)))
    return found


def escapes(handle, scope):
    """Whether the label leaves its scope: returned, or handed to a call that does not only place it."""
    h = re.escape(handle)
    if re.search(r"\b(?:co_)?return\s+%s\s*;" % h, scope):
        return True
    for m in re.finditer(r"([A-Za-z_]\w*)\s*(?:<[^;(){}]*>)?\s*\(([^;{}]*?)(?<![\w.>])%s\s*[,)]" % h, scope):
        if m.group(1) in PLACING or m.group(1) in KEYWORDS:
            continue
        if m.group(2).count("(") > m.group(2).count(")"):
            continue  # an argument of an inner call
        return True
    return False


def findings(sources, classes):
    out = []
    unsafe = classes.unsafe_names() | {LABEL_BASE}
    names = "|".join(sorted(unsafe, key=len, reverse=True))
    made = re.compile(r"\bnew\s+(?:zk::)?(%s)\b" % names)
    unique = re.compile(r"\bmake_unique\s*<\s*(?:zk::)?(%s)\s*>" % names)
    stacked = re.compile(r"(?<![\w:<,*&>.])(?:zk::)?(%s)\s+([A-Za-z_]\w*)\s*(?=[({;])" % names)
    auto = re.compile(r"\bsetTextFormat\s*\(\s*Qt::AutoText")
    edits = re.compile(r"\bnew\s+(%s)\b" % "|".join(RICH_EDITS))
    for rel, code in sorted(sources.items()):
        if not any(n in code for n in list(unsafe) + list(RICH_EDITS) + ["AutoText"]):
            continue
        pair = sources.get(pair_of(rel), "")
        for m in auto.finditer(code):
            out.append((rel, line_of(code, m.start()), "setTextFormat(Qt::AutoText): state the format"))
        for m in edits.finditer(code):
            args = ctor_args(code, m.end())
            handle, scope = creation(code, m.start(), pair)
            if any(text_arg(a, code, m.start(), pair) for a in args[:1]) or (
                    handle and handle_calls([handle], scope, "setText|append")):
                out.append((rel, line_of(code, m.start()),
                            f"a {m.group(1)} given text by guess: use setPlainText or setHtml"))
        sites = []
        for m in made.finditer(code):
            handle, scope = creation(code, m.start(), pair)
            sites.append((m, ctor_args(code, m.end()), handle, scope))
        for m in unique.finditer(code):
            handle, scope = creation(code, m.start(), pair)
            sites.append((m, ctor_args(code, m.end()), handle, scope))
        for m in stacked.finditer(code):
            if m.group(2) in KEYWORDS or re.match(r"\s*\(\s*\)\s*(?:const\s*)?[;{]", code[m.end():m.end() + 20]):
                continue  # not a label made here
            sites.append((m, ctor_args(code, m.end()), m.group(2), code[m.start():block_end(code, m.end())]))
        for m, args, handle, scope in sites:
            cls = m.group(1)
            if classes.kind(cls, rel) not in ("plain", "label"):
                continue
            texted = any(text_arg(a, code, m.start(), pair) for a in args[:1])
            line = line_of(code, m.start())
            if not handle:
                if texted:
                    out.append((rel, line, f"{cls} made with text and no handle: its format can never be set"))
                continue
            names_of = aliases(handle, scope)
            if len(names_of) > 1:
                scope = scope + "\n" + code + "\n" + pair  # a name it is kept under lives longer
            if handle_calls(names_of, scope, "setTextFormat"):
                continue
            if texted or handle_calls(names_of, scope, "setText"):
                out.append((rel, line, f"{cls} `{handle}` shows text in the guessed format: "
                                       f"setTextFormat(Qt::PlainText)"))
            elif not handle_calls(names_of, scope, "setPixmap|setMovie|setPicture") and any(
                    escapes(n, scope) for n in names_of):
                out.append((rel, line, f"{cls} `{handle}` gets its text elsewhere in the guessed format: "
                                       f"setTextFormat(Qt::PlainText)"))
    return out


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    src = args[0] if args else "src"
    sources = read_sources(src)
    classes = Classes(sources)
    found = sorted(findings(sources, classes))
    for rel, line, what in found:
        print(f"{rel}:{line}: {what}")
    if "--report" in sys.argv:
        safe = sorted({n for (n, _), ok in classes.safe.items() if ok})
        print(f"{len(found)} finding(s); label classes that need nothing: {', '.join(safe)}")
        return 0
    if found:
        print(f"{len(found)} label(s) in the guessed text format: text from outside must show as it is "
              f"(scripts/check_label_formats.py)")
        return 1
    print(f"every label of {len(sources)} file(s) states its text format")
    return 0


if __name__ == "__main__":
    sys.exit(main())
