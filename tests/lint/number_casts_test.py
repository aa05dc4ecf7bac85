#!/usr/bin/env python3
"""check_number_casts.py against a small source tree: which casts of JSON doubles
and of 64-bit limits it refuses, and what it leaves (range-checked reads, bounded
limits, names a header also declares as int, comments and strings).
Usage: number_casts_test.py <scripts dir>
"""
import pathlib
import re
import subprocess
import sys
import tempfile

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
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        (src / "features/a").mkdir(parents=True)
        (src / "models/a").mkdir(parents=True)
        (src / "models/a/limits.h").write_text(HEADER)
        (src / "features/a/bad.cpp").write_text(BAD)
        (src / "features/a/good.cpp").write_text(GOOD)
        run = subprocess.run([sys.executable, str(script), str(src)], capture_output=True, text=True)
        found = sorted((m.group(1), int(m.group(2)), m.group(3))
                       for m in re.finditer(r"src/([\w/.]+):(\d+): (a JSON double|the JSON double|the 64-bit limit)",
                                            run.stdout))
        wanted = sorted([("features/a/bad.cpp", 2, "a JSON double"), ("features/a/bad.cpp", 3, "a JSON double"),
                         ("features/a/bad.cpp", 6, "the JSON double")] +
                        [("features/a/bad.cpp", n, "the 64-bit limit") for n in (8, 9, 10, 11)])
        if found != wanted or run.returncode != 1:
            failures += 1
            print(f"exit {run.returncode}\nfound  {found}\nwanted {wanted}\n{run.stdout}")
        (src / "features/a/bad.cpp").unlink()
        clean = subprocess.run([sys.executable, str(script), str(src)], capture_output=True, text=True)
        if clean.returncode != 0:
            failures += 1
            print(f"a clean tree fails:\n{clean.stdout}")
    print(f"{2 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
