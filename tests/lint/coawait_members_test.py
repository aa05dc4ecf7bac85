#!/usr/bin/env python3
"""The member-after-suspension check of check_coawait_lambdas.py against small
source trees: a value type that reads a member after its first co_await is
named; a guarded class, a QObject, a read before the suspension, a class only
tests hold and one nobody holds by value are not. And the guard check: a coroutine
that keeps a guard and reads a member after a co_await without checking it again
is named, wherever the read sits (after a loop's await, after a try's handlers,
inside a lambda that takes this along);
a check, a path that ends, another branch and a lambda's own await are not.
And a braced temporary with arguments inside a co_await expression is named;
empty braces and a named local are not. And a lambda coroutine with captures
called in place is named when its task outlives the statement; one awaited
there, one without captures, one that never suspends and a named one are not.
And a lambda coroutine with captures kept past its call (a deps struct's
function, a connection, a returned callable, a named local whose task is kept)
is named; one wrapped in keepCaptures or handed to caught, one without
captures, one that never suspends and a named local awaited where it is
called are not.
Usage: coawait_members_test.py <scripts dir>
"""
import pathlib
import sys
import tempfile

from lint_harness import tally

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


GUARDED = """QCoro::Task<> Flow::run() {{
    QPointer<Flow> self(this);
{body}
}}
"""
# name, body, expected findings
GUARD_CASES = [
    ("read after await, no check", "    co_await a();\n    m_x.set(1);", 1),
    ("checked", "    co_await a();\n    if (!self) co_return;\n    m_x.set(1);", 0),
    ("the path ends", "    if (k) {\n        co_await a();\n        co_return;\n    }\n    m_x.set(1);", 0),
    ("another branch", "    if (k) r = co_await a();\n    else r = co_await m_b();\n    if (!self) co_return;", 0),
    ("after a try's handlers", "    try {\n        co_await a();\n    } catch (...) {\n        k = 1;\n    }\n"
     "    m_x.set(1);", 1),
    ("the next turn of a loop", "    for (int k : ks) {\n        auto r = m_store.remove(k);\n        co_await r;\n    }", 1),
    ("a lambda's own await", "    auto f = [](Api a) -> QCoro::Task<> {\n        co_await a.run();\n    };\n"
     "    m_x.set(1);\n    co_await f(m_api);\n    if (self) m_x.set(2);", 0),
    ("a lambda that takes this along, built after an await",
     "    co_await a();\n    connect(t, &T::done, this, [this](int k) { m_x.set(k); });", 1),
    ("a default capture run at once", "    co_await a();\n    std::for_each(ks.begin(), ks.end(), [&](int k) { m_x.set(k); });", 1),
    ("a lambda that takes this, after a check",
     "    co_await a();\n    if (!self) co_return;\n    auto f = [this](int k) { m_x.set(k); };", 0),
    ("a lambda that checks the guard itself",
     "    co_await a();\n    auto f = [this, self](int k) {\n        if (self) m_x.set(k);\n    };", 0),
    ("a helper that tests the guard", "    auto gone = [&] { return !self || m_closed; };\n    co_await a();\n"
     "    if (gone()) co_return;\n    m_x.set(1);", 0),
]


# The braced-temporary check: name, statement, expected findings
BRACED_CASES = [
    ("a typed temporary with arguments", "auto r = co_await pick(cur, Filter{loc, false}, locs);", 1),
    ("a qualified template temporary", "co_await run(std::pair<int, int>{1, 2});", 1),
    ("a bare list with arguments", "auto r = co_await pick({a, b});", 1),
    ("nested in a call's argument", "co_await post(path, wrap(Body{k}));", 1),
    ("empty braces", "co_await push(name, {}, page, QStringList{});", 0),
    ("a named local", "const Filter reset{loc, false};\nauto r = co_await pick(cur, reset, locs);", 0),
    ("braces after the await's statement", "auto r = co_await pick(cur);\nFilter f{loc, false};", 0),
    ("an awaited condition", "if (co_await ready(k)) {\n    x = Filter{loc, true};\n}", 0),
]


# The called-in-place closure check: name, statement, expected findings
CLOSURE_CASES = [
    ("detached with captures", "runDetached([&]() -> QCoro::Task<> { r = co_await f.get(); }(), \"get\");", 1),
    ("kept in a variable", "auto t = [this, k]() -> QCoro::Task<int> {\n    co_await a();\n    co_return k;\n}();", 1),
    ("awaited in the statement", "test::await([&]() -> QCoro::Task<> { r = co_await f.get(); }());", 0),
    ("no captures, parameters", "runDetached([](Files* f) -> QCoro::Task<> { co_await f->get(); }(&files), \"get\");", 0),
    ("never suspends", "runDetached([&]() -> QCoro::Task<> { r = 1; co_return; }(), \"set\");", 0),
    ("a named closure", "auto get = [&]() -> QCoro::Task<> { r = co_await f.get(); };\nco_await get();", 0),
]


# The kept-closure check: name, statement, expected findings
KEPT_CASES = [
    ("in a deps struct's function", "d.upload = [&](QString p) -> QCoro::Task<bool> {\n    co_return co_await f.put(p);\n};", 1),
    ("in a designated deps field", "Deps d{.load = [this](int k) -> QCoro::Task<> { co_await m_api.load(k); }};", 1),
    ("in a connection", "connect(b, &B::clicked, this, [this]() -> QCoro::Task<> { co_await ask(); });", 1),
    ("returned", "return [api](int k) -> QCoro::Task<int> {\n    co_return co_await api->count(k);\n};", 1),
    ("a named local whose task is kept", "auto run = [&]() -> QCoro::Task<> { co_await f.get(); };\nauto t = run();", 1),
    ("a named local handed on", "auto up = [&]() -> QCoro::Task<> { co_await f.get(); };\nd.upload = up;", 1),
    ("kept captures", "d.upload = keepCaptures([&](QString p) -> QCoro::Task<bool> {\n    co_return co_await f.put(p);\n});", 0),
    ("handed to caught", "auto r = caught([&]() -> QCoro::Task<> { co_await f.get(); });", 0),
    ("no captures", "d.upload = [](Files* f) -> QCoro::Task<> { co_await f->get(); };", 0),
    ("never suspends", "d.upload = [&](QString p) -> QCoro::Task<bool> { co_return p == name; };", 0),
    ("a named local awaited where called",
     "auto run = [&]() -> QCoro::Task<> { co_await f.get(); };\nco_await run();\ntest::await(run());\n"
     "const auto r = co_await caught(run);", 0),
]


def statement_cases(lint, cases, wrap, check):
    """Each (name, statement, expected count) of cases, wrapped in a function and given to check(path, text)."""
    failed = 0
    for name, statement, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            path = pathlib.Path(root) / "flow.cpp"
            path.write_text(wrap + " {\n" + statement + "\n}\n")
            found = check(path, lint.stripped(path))
        if len(found) != expected:
            failed += 1
            print(f"{name}: expected {expected} finding(s), got {found}")
    return failed


def guard_cases(lint):
    failed = 0
    for name, body, expected in GUARD_CASES:
        with tempfile.TemporaryDirectory() as root:
            base = pathlib.Path(root)
            (base / "flow.cpp").write_text(GUARDED.format(body=body))
            texts = {p: lint.stripped(p) for p in base.rglob("*") if p.is_file()}
            found = lint.unchecked_reads(texts)
        if len(found) != expected:
            failed += 1
            print(f"{name}: expected {expected} finding(s), got {found}")
    return failed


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
    failed += guard_cases(lint)
    failed += statement_cases(lint, BRACED_CASES, "QCoro::Task<> run()", lint.awaited_temporaries)
    failed += statement_cases(lint, CLOSURE_CASES, "void run()", lint.temporary_closures)
    failed += statement_cases(lint, KEPT_CASES, "void run()", lint.kept_closures)
    total = len(CASES) + len(GUARD_CASES) + len(BRACED_CASES) + len(CLOSURE_CASES) + len(KEPT_CASES)
    return tally(total, failed)


if __name__ == "__main__":
    sys.exit(main())
