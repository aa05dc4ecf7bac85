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

from lint_text import arguments, line_of, report, scan, sources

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


def whole_text_dollar(pattern):
    """True for "^...$" whose final "$" is an anchor, not an escaped dollar sign."""
    if len(pattern) < 2 or not pattern.startswith("^") or not pattern.endswith("$"):
        return False
    slashes = len(pattern[:-1]) - len(pattern[:-1].rstrip("\\"))
    return slashes % 2 == 0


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
    return report(check(roots), "parsing rule(s) broken (scripts/check_parsing.py)", "no parsing rule broken")


if __name__ == "__main__":
    sys.exit(main())
