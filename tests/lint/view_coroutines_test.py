#!/usr/bin/env python3
"""check_view_coroutines.py against a small source tree: which bodies count as
coroutines (functions, lambdas, not blocks; nothing in comments or strings),
runDetached calls, files outside the view folders, and both ways of a broken
list (an unlisted site, a stale row).
Usage: view_coroutines_test.py <scripts dir>
"""
import pathlib
import sys
import tempfile

from lint_harness import run, tally, write_tree

VIEW = """// co_await in a comment does not count; nor "co_return" in a string.
QCoro::Task<> Sheet::open(int x) {          // 1: a member coroutine
    if (x) {
        co_await showSheet(new Sheet);
    }
}
void View::build() {
    connect(b, &B::clicked, this, [this] { runDetached(work(), QStringLiteral("w")); });  // 2: runDetached
    auto fn = [c](int v) -> QCoro::Task<int> { co_return v; };                            // 3: a lambda
    for (int i = 0; i < 2; ++i) {
        auto text = R"(co_await)";
    }
    const auto plain = [this] { return 1; };
}
"""

CASES = [
    # name, list rows, expected exit code, text expected in the output
    ("listed", "| `features/a/ui/view.cpp` | 3 | sheets |\n", 0, "3 listed coroutine site(s)"),
    ("unlisted", "", 1, "features/a/ui/view.cpp: 3 coroutine site(s)"),
    ("a new site", "| `features/a/ui/view.cpp` | 2 | sheets |\n", 1, "lists 2"),
    ("stale", "| `features/a/ui/view.cpp` | 4 | sheets |\n", 1, "shrink or drop the row"),
    ("gone", "| `features/a/ui/view.cpp` | 3 | sheets |\n| `features/b/ui/gone.cpp` | 1 | old |\n", 1,
     "features/b/ui/gone.cpp: lists 1"),
]


def main():
    script = pathlib.Path(sys.argv[1]) / "check_view_coroutines.py"
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        write_tree(src, {"features/a/ui/view.cpp": VIEW, "features/a/logic.cpp": VIEW})  # logic.cpp: not a view
        for name, rows, code, expect in CASES:
            listing = pathlib.Path(tmp) / "list.md"
            listing.write_text("| file | sites | reason |\n|---|---|---|\n" + rows)
            result = run(script, src, listing)
            if result.returncode != code or expect not in result.stdout:
                failures += 1
                print(f"{name}: exit {result.returncode}, wanted {code} and '{expect}'\n{result.stdout}")
    return tally(len(CASES), failures)


if __name__ == "__main__":
    sys.exit(main())
