#!/usr/bin/env python3
"""check_number_casts.py against a small source tree: which casts of JSON doubles
and of 64-bit values it refuses (limits, counts and a reader's integer of any
name, declared after a comma too, called through a namespace alias; by any
cast, an implicit int, an int field or a local copy; a name also declared as
int read through a variable of a record that holds it as 64 bits, along the
record's optional and pointer members and its bases; a 64-bit optional a
function of the file or a header answers), which JSON reads into 32 bits, and
what it leaves (range-checked reads and copies, bounded values, names a header
also declares as int or as another type unless a namespace or the record
tells them apart, a variable held through auto, the file's own int function,
members of a field, comparisons, comments and strings).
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
    qint64 imagemaxsize = 5242880, imagemaxcount = 9, contentmax{20000};
    qint64 qMax = 64;
};
struct Other { int max = 0; };
struct Setup { int maxChars = 0; int shown = 0; };
qint64 capOf(const Limits& l);
struct Named { QString label; QDateTime when; };
struct Stamp { qint64 label = 0; qint64 when = 0; };
qint64 intOr(const Json& m, const char* key, qint64 fallback);
namespace zk::shop_read {
qint64 integer(const Json& value);
}
namespace entity_read {
int integer(const Json& map, const char* key);
}
struct QrSeen { qint64 kind = 0; };
struct ClaimSeen { std::optional<QrSeen> qr; QString note; };
struct RowSeen { int method = 0; std::optional<ClaimSeen> claim; };
struct KindSmall { int kind = 0; int type = 0; };
struct AccountSeen { QString sn; qint64 type = 0, rank = 0; };
struct StaffSeen : public AccountSeen { bool on = false; };
std::optional<qint64> numberOf(const Json& v);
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
int i(const Limits& l) { return static_cast<int>(l.imagemaxcount) + int(l.contentmax); }    // 12
int j(const Json& v) { return v.get<int>(); }                                               // 13
unsigned k(const Json& v) { return v.at("n").get<std::uint32_t>(); }                        // 14
int m(const Json& v) { return v.value("n", 0); }                                            // 15
int n(const Limits& l) { return (int)l.storeCap; }                                          // 16
int o(const Limits& l) { const int shown = l.imagemaxcount; return shown; }                 // 17
void p(Setup& s, const Limits& l) { s.maxChars = l.contentmax; }                            // 18
int q(const Limits& l) {
    const qint64 cap = l.storeCap;
    return static_cast<int>(cap);                                                           // 21
}
int r(const Limits& l) { return int(l.count) + (int)l.count; }                              // 23 23
void s(Setup& s, const Limits& l) { s.shown = l.count; }                                    // 24
namespace rd = shop_read;
int t(const Json& v) { return static_cast<int>(rd::integer(v)); }                          // 26
int u(const Json& v) { return int(zk::shop_read::integer(v)); }                             // 27
int v(const RowSeen& row) { return row.claim ? int(row.claim->qr->kind) : 0; }              // 28
int w(const AccountSeen& a) { return static_cast<int>(a.type) + (int)a.rank; }              // 29 29
void x(const StaffSeen* s, KindSmall& k) { k.type = int(s->type); }                         // 30
namespace fav_detail {
std::optional<qint64> intOf(const Json& v) { return std::nullopt; }
}
int y(const Json& v) { return int(fav_detail::intOf(v).value_or(1)); }                      // 34
int z(const Json& v) { const int n = *numberOf(v); return n; }                              // 35
int a(const Limits& l) { return int(l.max); }                                               // 36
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
int o(const Other& l) { return int(l.max); }
int p(qint64 titleMax) { const int titleMaxShown = 3; return int(titleMaxShown); }
int q(const Limits& l, const Other& o) { return saturatedInt(l.imagemaxcount) + (int)o.max + saturatedInt(l.count); }
void r(Setup& s, const Limits& l) { s.maxChars = saturatedInt(l.contentmax); s.shown = saturatedInt(l.count); }
int t(const Limits& l) { const int over = l.count > l.contentmax ? 1 : 0; return over; }
qint64 u(const Json& v) { return v.get<qint64>() + v.value("n", qint64(0)); }
int w(const QVariantMap& m) { return m.value("n", 5).toInt() + qMax(1, 2); }
void f(int);
int x(const Limits& l) {
    { const qint64 cap = l.storeCap; (void)cap; }
    return 0;
}
int y(int cap) { return int(cap); }
int z(const Json& m) { return int(entity_read::integer(m, "n")); }
int a1(const Limits& l) {
    const qint64 n = l.count;
    if (n < INT_MIN || n > INT_MAX) return 0;
    return int(n);
}
int a2(const Named& n, Setup& s) { s.shown = n.label; return int(n.when.date().year()); }
int a3(const Limits& l) { const qint64 s = l.storeCap; return s == 1 || s == 2 ? static_cast<int>(s) : 0; }
int intOr(const Json& v, int fallback) { return fallback; }
int a4(const Json& v) { const int n = intOr(v, 0); return n; }
int a5(const KindSmall& k) { return int(k.kind) + static_cast<int>(k.type); }
int a6(const RowSeen& row) { return row.claim && row.claim->qr ? saturatedInt(row.claim->qr->kind) : int(row.method); }
int a7(const Json& v) { const auto& a = accountOf(v); return int(a.type); }
std::optional<int> smallOf(const Json& v);
int a8(const Json& v) { return int(smallOf(v).value_or(0)) + saturatedInt(numberOf(v).value_or(0)); }
int a9(const ClaimSeen& c) { return int(c.note.size()); }
'''


def main():
    script = pathlib.Path(sys.argv[1]) / "check_number_casts.py"
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        write_tree(src, {"models/a/limits.h": HEADER, "features/a/bad.cpp": BAD, "features/a/good.cpp": GOOD})
        failures = faulty_then_clean(script, src, src / "features/a/bad.cpp",
                                     r"src/([\w/.]+):(\d+): (a JSON double|the JSON double|the 64-bit|"
                                     r"a JSON number read into 32 bits)",
                                     [("features/a/bad.cpp", 2, "a JSON double"),
                                      ("features/a/bad.cpp", 3, "a JSON double"),
                                      ("features/a/bad.cpp", 6, "the JSON double")] +
                                     [("features/a/bad.cpp", n, "the 64-bit") for n in (8, 9, 10, 11, 12, 12)] +
                                     [("features/a/bad.cpp", n, "a JSON number read into 32 bits") for n in (13, 14, 15)] +
                                     [("features/a/bad.cpp", n, "the 64-bit") for n in (16, 17, 18, 21, 23, 23, 24, 26, 27)] +
                                     [("features/a/bad.cpp", n, "the 64-bit") for n in (28, 29, 29, 30, 34, 35, 36)])
    return tally(2, failures)


if __name__ == "__main__":
    sys.exit(main())
