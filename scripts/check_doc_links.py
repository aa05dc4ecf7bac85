#!/usr/bin/env python3
"""Checks that every relative link of the markdown files below docs/ resolves.

A link [text](target) whose target is not a web address, a mail address or a
fragment of the same page names a file or folder relative to the page; it must
exist. Code spans and fenced blocks are not read.
Usage: check_doc_links.py <docs dir>
"""
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE = re.compile(r"^\s*(```|~~~)")
CODE = re.compile(r"`[^`]*`")


def links(text):
    """(line, target) of each link outside code."""
    out, fenced = [], False
    for no, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if fenced:
            continue
        for m in LINK.finditer(CODE.sub("", line)):
            out.append((no, m.group(1)))
    return out


def broken(path, target):
    if re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", target) or target.startswith("#"):
        return False
    target = target.split("#", 1)[0].split("?", 1)[0]
    if not target:
        return False
    base = os.path.dirname(path)
    return not os.path.exists(os.path.normpath(os.path.join(base, target)))


def check(docs):
    errors = []
    for root, _, files in os.walk(docs):
        for name in sorted(files):
            if not name.endswith(".md"):
                continue
            path = os.path.join(root, name)
            text = open(path, encoding="utf-8", errors="replace").read()
            for no, target in links(text):
                if broken(path, target):
                    errors.append(f"{os.path.relpath(path, docs)}:{no}: {target} does not exist")
    return errors


def main():
    errors = check(sys.argv[1] if len(sys.argv) > 1 else "docs")
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} link(s) lead nowhere")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
