#!/usr/bin/env python3
"""The member-after-suspension check of check_coawait_lambdas.py against small
source trees: a value type that reads a member after its first co_await is
named; a guarded class, a QObject, a read before the suspension, a class only
tests hold and one nobody holds by value are not.
Usage: coawait_members_test.py <scripts dir>
"""
import pathlib
import sys
import tempfile

HEADER = """#pragma once
class Api {{
{extra}
public:
    QCoro::Task<int> run();
private:
    std::function<int()> m_hook;
}};
"""
BODY = """QCoro::Task<int> Api::run() {{
{body}
}}
"""
AFTER = """    auto hook = m_hook;
    const int first = co_await post();
    co_return m_hook();"""
BEFORE = """    auto hook = m_hook;
    const int first = co_await post();
    co_return hook();"""
HOLDER = """struct Page {
    Api m_api;
};
"""

# name, extra class text, body, holder's folder (none: not held), expected findings
CASES = [
    ("read after suspension", "", AFTER, "src", 1),
    ("read only before", "", BEFORE, "src", 0),
    ("guarded by a liveness token", "    Liveness m_live;", AFTER, "src", 0),
    ("a QObject", "    Q_OBJECT", AFTER, "src", 0),
    ("held by a test only", "", AFTER, "tests", 0),
    ("held by nobody", "", AFTER, None, 0),
]


def main():
    sys.path.insert(0, sys.argv[1])
    import check_coawait_lambdas as lint
    failed = 0
    for name, extra, body, holder, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            base = pathlib.Path(root)
            (base / "src").mkdir()
            (base / "tests").mkdir()
            (base / "src" / "api.h").write_text(HEADER.format(extra=extra))
            (base / "src" / "api.cpp").write_text(BODY.format(body=body))
            if holder:
                (base / holder / "page.h").write_text(HOLDER)
            texts = {p: lint.stripped(p) for p in sorted(base.rglob("*")) if p.is_file()}
            found = lint.unguarded_reads(texts)
        if len(found) != expected:
            failed += 1
            print(f"{name}: expected {expected} finding(s), got {found}")
        elif found and "api.cpp:4: Api::run reads m_hook" not in found[0]:
            failed += 1
            print(f"{name}: unexpected text {found[0]}")
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
