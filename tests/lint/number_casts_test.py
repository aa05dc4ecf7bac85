#!/usr/bin/env python3
"""check_number_casts.py against a small source tree: which casts of JSON doubles
and of 64-bit limits it refuses, and what it leaves (range-checked reads, bounded
limits, names a header also declares as int, comments and strings).
Usage: number_casts_test.py <scripts dir>
"""
import pathlib
import sys
import tempfile

from lint_harness import faulty_then_clean, tally, write_tree

HEADER = r'''
struct Limits {
    qint64 titleMax = 0;
    qint64 storeCap = 0;
    qint64 count = 0;
    qint64 max = 0;
};
struct Other { int max = 0; };
qint64 capOf(const Limits& l);
'''

BAD = r'''
qint64 a(const Json& v) { return static_cast<qint64>(v.get<double>()); }                   // 2
int b(const Json& v) { return int(v.at("n").get<float>()); }                                // 3
qint64 c(const Json& v) {
    const double d = v.get<double>();
    return static_cast<qint64>(d);                                                          // 6
}
int e(const Limits& l) { return static_cast<int>(l.titleMax); }                             // 8
int f(const Limits* l) { return int(l->storeCap); }                                         // 9
int g(const Limits& l) { return static_cast<int>(capOf(l)); }                               // 10
int h(const Limits& l) { return int(l.titleMax > 0 ? l.titleMax : 120); }                   // 11
'''

GOOD = r'''
// static_cast<qint64>(v.get<double>()) in a comment; int(l.titleMax) too.
/* int(l.storeCap) */
const char* s = "static_cast<int>(l.titleMax)";
qint64 i(const Json& v) {
    const double d = std::trunc(v.get<double>());
    if (!std::isfinite(d) || d >= 9.2e18 || d < -9.2e18) return 0;
    return static_cast<qint64>(d);
}
double j(const Json& v) { return static_cast<double>(v.get<float>()); }
int k(const Limits& l) { return static_cast<int>(std::clamp<qint64>(l.titleMax, 0, INT_MAX)); }
int m(const Limits& l) { return saturatedInt(l.storeCap); }
int n(const Limits& l) { return int(l.count); }
int o(const Limits& l) { return int(l.max); }
int p(qint64 titleMax) { const int titleMaxShown = 3; return int(titleMaxShown); }
'''


def main():
    script = pathlib.Path(sys.argv[1]) / "check_number_casts.py"
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        write_tree(src, {"models/a/limits.h": HEADER, "features/a/bad.cpp": BAD, "features/a/good.cpp": GOOD})
        failures = faulty_then_clean(script, src, src / "features/a/bad.cpp",
                                     r"src/([\w/.]+):(\d+): (a JSON double|the JSON double|the 64-bit limit)",
                                     [("features/a/bad.cpp", 2, "a JSON double"),
                                      ("features/a/bad.cpp", 3, "a JSON double"),
                                      ("features/a/bad.cpp", 6, "the JSON double")] +
                                     [("features/a/bad.cpp", n, "the 64-bit limit") for n in (8, 9, 10, 11)])
    return tally(2, failures)


if __name__ == "__main__":
    sys.exit(main())
