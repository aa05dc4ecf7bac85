#!/usr/bin/env python3
"""Where code may look things up at run time (CTest lint.lookups).

Areas are wired by construction: the composition root (src/app/) and the
page registration files (named register_*) build services and controllers
and hand them what they use. Everywhere else a registry look-up
(find, tryFind, findOrPut, isRegistered, isBuilt, Registry::instance()) or a
static accessor (X::to(), X::instance(), X::shared(), X::current()) is allowed
only where docs/lookups.md lists it with its reason.

Fails on a look-up that the list does not name, on a listed one that is gone,
and on a list of more than MAX_ALLOWED look-ups.

The window phase (src/app/startup/ui/) is handed the typed parts start-up
built; a tryFind there finds only what the window makes after the pages are
set, each listed in the list's "The window phase" table (at most
MAX_WINDOW_ALLOWED), checked both ways too.
Usage: check_lookups.py <src dir> <allow-list.md> [--report]
  --report prints every look-up outside the allowed places, grouped by folder,
  and exits 0.
"""
import os
import re
import sys

MAX_ALLOWED = 30
MAX_WINDOW_ALLOWED = 12
WINDOW_PHASE = "app/startup/ui/"
WINDOW_TABLE = "## The window phase"
TRY_FIND = re.compile(r"\btryFind\s*<[\w:]*>")
LOOKUP = re.compile(
    r"(?<![\w.>:])(?:Registry::instance\(\)\s*\.\s*)?"
    r"(?:find|tryFind|findOrPut|isRegistered|isBuilt)\s*<[\w:]*>?"
    r"|Registry::instance\(\)"
    r"|\b[A-Z]\w*(?:::\w+)*::(?:to|instance|shared|current)\(\)"
    r"|(?<=[.>])\s*(?:find|tryFind|findOrPut|isRegistered|isBuilt)\s*<[\w:]*>?")
QT_OWN = re.compile(r"\b(?:QCoreApplication|QGuiApplication|QApplication|QThread|QThreadPool|QAbstractEventDispatcher|QNetworkInformation)::instance\(\)")
# The registry itself.
EXEMPT_FILES = {"core/registry.h", "core/registry.cpp"}
ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|\s*`([^`]+)`\s*\|\s*(.+?)\s*\|\s*$")


def exempt(rel):
    if rel.startswith("app/") or rel in EXEMPT_FILES:
        return True
    return os.path.basename(rel).startswith("register_")


def strip_comment(line):
    # Good enough for this code base: no "//" inside the strings that matter here.
    cut = line.find("//")
    return line if cut < 0 else line[:cut]


def token_of(match_text):
    t = re.sub(r"\s+", "", match_text)
    t = t.replace("Registry::instance().", "")
    return t


def code_lines(path):
    """(line no, code without comments, raw line) of a source file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        in_block = False
        for no, raw in enumerate(f, 1):
            line = raw
            if in_block:
                end = line.find("*/")
                if end < 0:
                    continue
                line = line[end + 2:]
                in_block = False
            start = line.find("/*")
            if start >= 0 and line.find("*/", start) < 0:
                in_block = True
                line = line[:start]
            yield no, strip_comment(line), raw


def window_lookups(src):
    found = []  # (rel, line no, token, line)
    root_dir = os.path.join(src, WINDOW_PHASE)
    for root, _, files in os.walk(root_dir):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            for no, code, raw in code_lines(path):
                for m in TRY_FIND.finditer(code):
                    found.append((rel, no, re.sub(r"\s+", "", m.group(0)), raw.strip()))
    return found


def lookups(src):
    found = []  # (rel, line no, token, line)
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            if exempt(rel):
                continue
            for no, code, raw in code_lines(path):
                for m in LOOKUP.finditer(QT_OWN.sub("", code)):
                    tok = token_of(m.group(0))
                    if tok:
                        found.append((rel, no, tok, raw.strip()))
    return found


def read_allow(path):
    """The rows of the list: (outside the composition root, the window phase's)."""
    allow, window = {}, {}
    table = allow
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                table = window if line.strip() == WINDOW_TABLE else allow
            m = ROW.match(line)
            if m and m.group(1) != "file":
                table[(m.group(1), m.group(2))] = m.group(3)
    return allow, window


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    report = "--report" in sys.argv
    src = args[0] if args else "src"
    allow_path = args[1] if len(args) > 1 else "docs/lookups.md"
    found = lookups(src)
    allow, window_allow = read_allow(allow_path) if os.path.exists(allow_path) else ({}, {})
    window_found = window_lookups(src)
    window_stray = [f for f in window_found if (f[0], f[2]) not in window_allow]
    listed = [f for f in found if (f[0], f[2]) in allow]
    stray = [f for f in found if (f[0], f[2]) not in allow]
    if report:
        by_dir = {}
        for rel, no, tok, line in stray:
            by_dir.setdefault(os.path.dirname(rel), []).append(f"  {rel}:{no}: {tok}")
        for d in sorted(by_dir, key=lambda k: -len(by_dir[k])):
            print(f"{d} ({len(by_dir[d])})")
            print("\n".join(by_dir[d]))
        for rel, no, tok, line in window_stray:
            print(f"  {rel}:{no}: {tok} (window phase)")
        print(f"{len(stray)} look-up(s) outside the allowed places, {len(listed)} allow-listed; "
              f"{len(window_stray)} unlisted in the window phase")
        return 0
    errors = [f"{rel}:{no}: {tok}: a look-up outside src/app/ and register_* files that "
              f"{allow_path} does not list; hand it in through a constructor" for rel, no, tok, _ in stray]
    seen = {(f[0], f[2]) for f in found}
    for key in allow:
        if key not in seen:
            errors.append(f"{allow_path}: {key[0]} {key[1]}: listed but no longer there; drop the row")
    if len(listed) > MAX_ALLOWED:
        errors.append(f"{len(listed)} allow-listed look-ups; at most {MAX_ALLOWED}")
    errors += [f"{rel}:{no}: {tok}: a look-up in the window phase that {allow_path} (\"The window phase\") "
               f"does not list; hand the part in from StartupServices or the step that made it"
               for rel, no, tok, _ in window_stray]
    window_seen = {(f[0], f[2]) for f in window_found}
    for key in window_allow:
        if key not in window_seen:
            errors.append(f"{allow_path}: {key[0]} {key[1]}: listed in the window phase but no longer there; drop the row")
    if len(window_allow) > MAX_WINDOW_ALLOWED:
        errors.append(f"{len(window_allow)} window-phase look-ups listed; at most {MAX_WINDOW_ALLOWED}")
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} look-up rule(s) broken (docs/architecture.md, \"Wiring\")")
        return 1
    print(f"{len(listed)} allow-listed look-up(s), {len(window_allow)} in the window phase")
    return 0


if __name__ == "__main__":
    sys.exit(main())
