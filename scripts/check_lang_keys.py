#!/usr/bin/env python3
"""Checks that every text key the code names literally is in every language pack.

A key missing from a pack shows as the raw key on screen. Keys built at run time
(a literal prefix joined to a value) are not checked.
Usage: check_lang_keys.py <src dir> <langs dir>
"""
import glob
import json
import os
import re
import sys

# tr(QStringLiteral("key")) or tr(QStringLiteral("key"), {params}): the literal is the whole key.
KEY = re.compile(r'\btr\(\s*QStringLiteral\("([^"\\]+)"\)\s*[,)]')


def main():
    src, langs = sys.argv[1], sys.argv[2]
    packs = {}
    for path in sorted(glob.glob(os.path.join(langs, "*.json"))):
        with open(path, encoding="utf-8") as f:
            packs[os.path.basename(path)] = set(json.load(f))
    if not packs:
        print(f"no language packs in {langs}")
        return 1
    missing = []
    for path in sorted(glob.glob(os.path.join(src, "**", "*.*"), recursive=True)):
        if not path.endswith((".cpp", ".h")):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for m in KEY.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            for name, keys in packs.items():
                if m.group(1) not in keys:
                    missing.append(f"{os.path.relpath(path, src)}:{line}: \"{m.group(1)}\" missing from {name}")
    for row in missing:
        print(row)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
