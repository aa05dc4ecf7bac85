#!/usr/bin/env python3
"""Parsing rules that the compiler does not check (CTest lint.parsing).

- no BigInt (or cpp_int) made from a string outside core/text/amount_format.cpp:
  Boost reads a leading zero as octal ("0100" is 64) and throws on "08", so
  decimal texts go through parseBigInt and hex digits through parseBigIntHex.
- no pattern written "^...$": Qt's "$" also matches before a final line break,
  so "5\\n" would pass a whole-text check. Write the pattern through
  QRegularExpression::anchoredPattern, or end it with \\z. The few patterns in
  another dialect (ECMAScript, whose "$" ends the text) are listed below.
Comments are not read; string literals are.
Usage: check_parsing.py <src dir> [<more dirs> ...]
"""
import os
import re
import sys

# file (relative to the first root) -> why BigInt may be made from text there.
BIG_INT_HOMES = {
    "core/text/amount_format.cpp": "parseBigInt and parseBigIntHex themselves",
}
# file (relative to the first root) -> why a "^...$" literal stays.
ANCHOR_ALLOW = {
    "core/text/phone_util.h": "an ECMAScript pattern for EcmaRegex, where ^ and $ anchor the whole text",
}

BIG_INT_START = re.compile(r"\b(?:BigInt|cpp_int)\b(\s+[A-Za-z_]\w*)?\s*([({])")
# A literal as the argument, or a standard or byte string made anywhere in it.
STRINGY = re.compile(r'^\s*(?:u8|u|U|L)?R?"|\btoStdString\b|\bstd::string(?:_view)?\b|\bc_str\b|\btoLatin1\b|'
                     r'\btoUtf8\b|\btoLocal8Bit\b|\.str\s*\(|get\s*<\s*std::string\s*>')
RAW_OPEN = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(')


def sources(roots):
    for root in roots:
        for d, _, files in os.walk(root):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(d, name)


def scan(text):
    """The text with comments blanked (line breaks kept) and its string literals
    as (offset, regex-level content)."""
    out, literals = [], []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == "R" or (c in "uUL8" and RAW_OPEN.match(text, i)):
            m = RAW_OPEN.match(text, i)
            if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
                close = ")" + m.group(1) + '"'
                j = text.find(close, m.end())
                j = n if j < 0 else j
                literals.append((i, text[m.end():j]))
                end = min(n, j + len(close))
                out.append(text[i:end])
                i = end
            else:
                out.append(c)
                i += 1
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            body = text[i + 1:j]
            # Only backslashes matter here: a doubled one is one in the pattern.
            literals.append((i, re.sub(r"\\(.)", r"\1", body)))
            out.append(text[i:j + 1])
            i = j + 1
        elif c == "'" and not (text[i - 1:i].isdigit() and text[i + 1:i + 2].isalnum()):  # not 1'000
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out), literals


def whole_text_dollar(pattern):
    """True for "^...$" whose final "$" is an anchor, not an escaped dollar sign."""
    if len(pattern) < 2 or not pattern.startswith("^") or not pattern.endswith("$"):
        return False
    slashes = len(pattern[:-1]) - len(pattern[:-1].rstrip("\\"))
    return slashes % 2 == 0


def arguments(code, start):
    """The text between the bracket at start and its match (strings skipped)."""
    pairs = {"(": ")", "{": "}"}
    stack = [pairs[code[start]]]
    i = start + 1
    while i < len(code) and stack:
        c = code[i]
        if c == '"':
            j = i + 1
            while j < len(code) and code[j] != '"':
                j += 2 if code[j] == "\\" else 1
            i = j
        elif c in pairs:
            stack.append(pairs[c])
        elif stack and c == stack[-1]:
            stack.pop()
        i += 1
    return code[start + 1:i - 1]


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def check(roots):
    errors = []
    first = os.path.normpath(roots[0]) if roots else "src"
    for path in sources(roots):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        rel = os.path.relpath(path, first).replace(os.sep, "/")
        code, literals = scan(text)
        if rel not in BIG_INT_HOMES:
            for m in BIG_INT_START.finditer(code):
                args = arguments(code, m.start(2))
                if re.search(r"\bconst\b", args):
                    continue  # a function declared with parameters, not a value made
                if STRINGY.search(args):
                    errors.append(f"{path}:{line_of(text, m.start())}: BigInt made from a string (Boost reads "
                                  "\"010\" as octal and throws on \"08\"): use parseBigInt or parseBigIntHex "
                                  "(core/text/big_int.h)")
        if rel not in ANCHOR_ALLOW:
            for offset, pattern in literals:
                if whole_text_dollar(pattern):
                    errors.append(f"{path}:{line_of(text, offset)}: whole-text pattern written \"^...$\" (its $ "
                                  "also matches before a final line break): use "
                                  "QRegularExpression::anchoredPattern or end it with \\z")
    return errors


def main():
    roots = sys.argv[1:] or ["src"]
    errors = check(roots)
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} parsing rule(s) broken (scripts/check_parsing.py)")
        return 1
    print("no parsing rule broken")
    return 0


if __name__ == "__main__":
    sys.exit(main())
