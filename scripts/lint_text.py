"""Text helpers the source checks (scripts/check_*.py) share: walking the
sources, blanking comments and literals, matching brackets, line numbers and
the closing report."""
import os
import re

RAW_OPEN = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(')
TOKENS = re.compile(r'''//[^\n]*|/\*.*?(?:\*/|\Z)|\bR"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"?|(?<![\w'])'(?:\\.|[^'\\\n])*'?''',
                    re.S)


def sources(roots, ordered=True):
    """The .cpp and .h files under roots, as os.walk finds them (names sorted per folder when ordered)."""
    for root in roots:
        for d, _, files in os.walk(root):
            for name in sorted(files) if ordered else files:
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(d, name)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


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


def strip_code(text):
    """The text with comments and character literals blanked and strings turned
    into runs of '"' (lines kept), so a literal argument still reads as text."""
    def blank(m):
        t = m.group(0)
        if t.startswith("//"):
            return ""
        fill = " " if t.startswith(("/*", "'")) else '"'
        return "".join(ch if ch == "\n" else fill for ch in t)
    return TOKENS.sub(blank, text)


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


def matching(code, at):
    """The index just past the bracket that closes the one at `at` (only its own kind counted)."""
    open_c = code[at]
    close_c = {"(": ")", "{": "}", "[": "]"}[open_c]
    depth = 0
    for k in range(at, len(code)):
        if code[k] == open_c:
            depth += 1
        elif code[k] == close_c:
            depth -= 1
            if depth == 0:
                return k + 1
    return len(code)


def block_end(code, at):
    """The end of the innermost brace block holding `at` (the file's end at top level)."""
    depth = 0
    for k in range(at, len(code)):
        if code[k] == "{":
            depth += 1
        elif code[k] == "}":
            if depth == 0:
                return k
            depth -= 1
    return len(code)


def statement_end(code, at):
    """The index of the `;` that ends the statement started at `at`, or of the
    bracket that closes the one it sits in (brackets skipped)."""
    depth = 0
    for k in range(at, len(code)):
        c = code[k]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return k
            depth -= 1
        elif c == ";" and depth == 0:
            return k
    return len(code)


def report(errors, broken, clean=None):
    """Prints the findings and "<count> <broken>" (or clean when there are none); the exit code."""
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} {broken}")
        return 1
    if clean:
        print(clean)
    return 0
