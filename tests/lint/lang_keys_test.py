#!/usr/bin/env python3
"""The texts check against small trees: every way a key travels to tr() is
followed, a key missing from a pack is named, a key that cannot be followed is
said to be so, and a counted text goes through trCount with its singular and
the parameters its texts name; marks
of Chinese and Japanese written into a text by the code are named, and those a
reader accepts or a Chinese text holds are not; the packs' English texts are
checked for plural forms, spacing and the words of signing in and out.
Usage: lang_keys_test.py <scripts dir> <fixture dir>
"""
import glob
import json
import os
import pathlib
import re
import sys

from lint_harness import tally, view_then_fixed

EXPECTED = [
    'counts.cpp:3: "count_n_one" in zh_CN.json: its language has no one form, the text is never read',
    'counts.cpp:4: "count_n" has plural forms: look it up with trCount',
    'counts.cpp:5: "plain_n_one", the one form trCount takes, missing from en_US.json',
    'counts.cpp:8: "@max" of count_max in en_US.json is left unfilled',
    'counts.cpp:8: "@max" of count_max in zh_CN.json is left unfilled',
    'counts.cpp:8: "@max" of count_max_one in en_US.json is left unfilled',
    'rows.cpp:12: "lost_table" missing from en_US.json',
    'rows.cpp:12: "lost_table" missing from zh_CN.json',
    'rows.cpp:17: "lost_local" missing from en_US.json',
    'rows.cpp:17: "lost_local" missing from zh_CN.json',
    'rows.cpp:20: "lost_choice" missing from en_US.json',
    'rows.cpp:20: "lost_choice" missing from zh_CN.json',
    'rows.cpp:22: "wk_2" (built as "wk_") missing from zh_CN.json',
    'rows.cpp:24: "known_c_desc" missing from en_US.json',
    'rows.cpp:24: "known_c_desc" missing from zh_CN.json',
    'rows.cpp:29: "lost_loop" missing from en_US.json',
    'rows.cpp:29: "lost_loop" missing from zh_CN.json',
    'update_flow.cpp:5: "lost_helper" missing from en_US.json',
    'update_flow.cpp:5: "lost_helper" missing from zh_CN.json',
    'rows.cpp:32: the key of tr(thing.somethingElse()) cannot be followed back to literals',
]

# Marks written into texts (BAD), and the places a mark is no text of the code's own.
MARKS_VIEW = """#include "features/a/ui/price_view.h"
// A comment says 、 and （MYR） as it likes; so does "、" in it.
namespace zk {
QString joined(const QStringList& names) { return names.join(QStringLiteral("、")); }  // BAD
QString bracketed(const QString& t, const QString& c) { return t + QStringLiteral("\\uff08") + c + QStringLiteral("\\uff09"); }  // BAD
QString named(const QString& n, const QString& v) { return n + QChar(0xFF1A) + v; }  // BAD
QString clauses(const QStringList& days) { return days.join(QString(u'；')); }  // BAD
QString logLine() { return QStringLiteral("已完成，下次启动重试："); }
bool separator(QChar c) { return c == QChar(0x3001) || c == u'，'; }
QStringList split(const QString& t) { return t.split(QRegularExpression(QStringLiteral("[,，、;；\\\\x{FF1B}]+"))); }
const char* raw = R"(plain [brackets], commas; colons: all ASCII)";
}  // namespace zk
"""

MARKS_FIXED = {
    'names.join(QStringLiteral("、"))': 'joinedList(names)',
    't + QStringLiteral("\\uff08") + c + QStringLiteral("\\uff09")': 'withBracketed(t, c)',
    'n + QChar(0xFF1A) + v': 'labelled(n, v)',
    "days.join(QString(u'；'))": 'joinedClauses(days)',
}

# What the packs' texts get wrong by themselves: (pack, key, text) -> the finding's words, or None.
PACK_CASES = [
    ("en_US.json", "devices_n", "@n devices", "without the singular devices_n_one"),
    ("en_US.json", "replies_n", "Show @n more replies", "without the singular replies_n_one"),
    ("en_US.json", "people_n", "You can mention at most @n people", "without the singular people_n_one"),
    ("en_US.json", "counted_n", "@n items left", None),  # has counted_n_one below
    ("en_US.json", "counted_n_one", "@n item left", None),
    ("en_US.json", "named", "@name is blocked", None),
    ("en_US.json", "symbol", "@symbol points", None),
    ("en_US.json", "two_counts", "@n entries, @s secrets", "two counts beside plural nouns"),
    ("en_US.json", "guessed", "@n account(s) found", "a plural guessed"),
    ("en_US.json", "spaced", "[User agreement] , [Privacy policy] ,", "a space before a mark"),
    ("en_US.json", "token", 'Expected "," or "]"', None),
    ("en_US.json", "listed", "Names may not contain < > ; or `", None),
    ("en_US.json", "log_out", "Log out of this account?", "sign in"),
    ("en_US.json", "sign_out", "Sign out of this account?", None),
    ("ms_MY.json", "spaced_ms", "Dijangka , atau ]", "a space before a mark"),
    ("ms_MY.json", "ms_count", "@n peranti", None),  # no plural forms in the rules of this pack
    ("zh_CN.json", "zh_list", "甲 ，乙", None),
]


# The forms a pack gives a counted text, by its language: (pack, keys it holds, the findings' words).
FORM_CASES = [
    ("en_US.json", ["files_n"], ['"files_n_one", the one form trCount takes, missing from en_US.json']),
    ("en_US.json", ["files_n", "files_n_one"], []),
    ("en_US.json", ["files_n", "files_n_one", "files_n_few"], ['"files_n_few" in en_US.json: its language has no few']),
    ("ru_RU.json", ["files_n", "files_n_one", "files_n_few"], ['"files_n_many", the many form trCount takes']),
    ("uk_UA.json", ["files_n", "files_n_one", "files_n_few", "files_n_many"], []),
    ("pl_PL.json", ["files_n", "files_n_one", "files_n_many"], ['"files_n_few", the few form']),
    ("cs_CZ.json", ["files_n", "files_n_one", "files_n_few", "files_n_many"], ['"files_n_many" in cs_CZ.json']),
    ("ar_EG.json", ["files_n"] + [f"files_n_{f}" for f in ("zero", "one", "two", "few", "many")], []),
    ("ar_EG.json", ["files_n", "files_n_one", "files_n_two", "files_n_few", "files_n_many"], ['"files_n_zero", the zero']),
    ("he_IL.json", ["files_n", "files_n_one"], ['"files_n_two", the two form']),
    ("fr_FR.json", ["files_n", "files_n_one"], []),  # whole millions may read as the plain key
    ("pt-rPT.json", ["files_n", "files_n_one", "files_n_many"], []),
    ("zh_CN.json", ["files_n"], []),
    ("zh_CN.json", ["files_n", "files_n_one"], ['"files_n_one" in zh_CN.json: its language has no one form']),
    ("in_ID.json", ["files_n", "files_n_few"], ['"files_n_few" in in_ID.json']),
    ("ms_MY.json", ["left_n", "left_n_one"], ['"left_n_one" in ms_MY.json']),  # trCountOf reads forms too
]
FORMS_SRC = """namespace zk {
QString files(qint64 n) { return trCount(QStringLiteral("files_n"), n); }
QString left(const QString& n) { return trCountOf(QStringLiteral("left_n"), {{QStringLiteral("n"), n}}); }
QString label(qint64 n) { return trCount(QStringLiteral("plain_label"), n); }
QString shown(qint64 n) { return trCount(QStringLiteral("of_max"), n, {{QStringLiteral("n"), QString()}}, QStringLiteral("max")); }
}  // namespace zk
"""


def form_cases(check):
    import tempfile
    failures = 0
    with tempfile.TemporaryDirectory() as src:
        pathlib.Path(src, "forms.cpp").write_text(FORMS_SRC, encoding="utf-8")
        for pack, keys, words in FORM_CASES:
            # A text that does not say the count needs none of its forms.
            texts = {k: "@n" for k in ["files_n", "left_n"] + keys} | {"plain_label": "Edit", "of_max": "@n"}
            rows = check.check(src, {pack: texts}, set(), set())
            if len(rows) != len(words) or not all(any(w in r for r in rows) for w in words):
                failures += 1
                print(f"{pack} {keys}: wanted {words}, got {rows}")
    return failures


def pack_cases(check):
    failures = 0
    texts = {}
    for pack, key, text, _ in PACK_CASES:
        texts.setdefault(pack, {})[key] = text
    rows = check.pack_findings(texts)
    for pack, key, text, words in PACK_CASES:
        named = [r for r in rows if r.startswith(f"{pack}: {key}: ")]
        if words is None and named or words is not None and not any(words in r for r in named):
            failures += 1
            print(f"{pack} {key} {text!r}: wanted {words!r}, got {named}")
    return failures


def main():
    scripts, fixture = sys.argv[1], sys.argv[2]
    sys.path.insert(0, scripts)
    import check_lang_keys
    packs = {}
    for path in sorted(glob.glob(os.path.join(fixture, "langs", "*.json"))):
        with open(path, encoding="utf-8") as f:
            packs[os.path.basename(path)] = json.load(f)
    failures = 0
    got = check_lang_keys.check(os.path.join(fixture, "src"), packs, set(), set())
    # Lists of sites: an entry for a site that is gone is named.
    stale = check_lang_keys.check(os.path.join(fixture, "src"), packs, {("gone.cpp", "key")}, set())
    if got != EXPECTED or "gone.cpp: no tr(key) any more: take it off the lists" not in stale:
        failures += 1
        print("expected:\n  " + "\n  ".join(EXPECTED))
        print("got:\n  " + "\n  ".join(got))
        print("stale:\n  " + "\n  ".join(stale))

    def fixed(text):
        for bad, good in MARKS_FIXED.items():
            text = text.replace(bad, good)
        return text

    def bad_lines(text):
        return {i + 1 for i, line in enumerate(text.splitlines()) if line.rstrip().endswith("// BAD")}

    script = pathlib.Path(scripts) / "check_lang_keys.py"
    failures += view_then_fixed(script, {}, {"features/a/ui/price_view.cpp": MARKS_VIEW}, bad_lines, fixed,
                                pathlib.Path(fixture) / "langs", "--test-tree")
    stale_home = check_lang_keys.mark_findings(os.path.join(fixture, "src"), {"gone.cpp": "why"})
    if stale_home != ["gone.cpp: no mark written any more: take it off MARK_HOMES"]:
        failures += 1
        print(f"a stale home: {stale_home}")
    failures += pack_cases(check_lang_keys)
    failures += form_cases(check_lang_keys)
    return tally(4 + len(PACK_CASES) + len(FORM_CASES), failures)


if __name__ == "__main__":
    sys.exit(main())
