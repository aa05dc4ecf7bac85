#!/usr/bin/env python3
"""check_parsing.py against a small source tree: which BigInt constructions and
which pattern literals it refuses, and what it leaves (comments, escaped
dollars, search patterns, declarations, the listed homes).
Usage: parsing_test.py <scripts dir>
"""
import pathlib
import sys
import tempfile

from lint_harness import faulty_then_clean, tally, write_tree

BAD = r'''
std::optional<BigInt> a(const QString& t) { return BigInt(t.toStdString()); }             // 2
const BigInt b("0x1f");                                                                     // 3
BigInt c{QString("12").toLatin1().constData()};                                             // 4
void d(const Json& j) { BigInt v(j.get<std::string>()); }                                   // 5
const boost::multiprecision::cpp_int e(std::string("7"));                                   // 6
static const QRegularExpression f(QStringLiteral("^[0-9]+$"));                              // 7
static const QRegularExpression g(QStringLiteral(R"(^\d+\\$)"));                            // 8
bool h(const char* p) { return matches("^[a-z]+$", p); }                                    // 9
static const QRegularExpression i(QStringLiteral(
    "^(\\d{4})-(\\d{2})$"));                                                                // 11
static const QString j = QStringLiteral("^\\\\$");                                          // 12
'''

GOOD = r'''
// BigInt(t.toStdString()) in a comment, and "^[0-9]+$" too.
/* const BigInt b("0x1f"); "^x$" */
BigInt k(const std::string& s);
BigInt l(int n) { return BigInt(n) * BigInt(parseBigInt(u"5").value_or(0)); }
const BigInt m = *parseBigIntHex(u"1f");
static const QRegularExpression n(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
static const QRegularExpression o(QStringLiteral("^[0-9]+\\z"));
static const QRegularExpression p(QStringLiteral("\\.?0+$"));
static const QRegularExpression q(QStringLiteral("^0+"));
static const QRegularExpression r(QStringLiteral("^price\\$"));
const char s = '"'; const int t = 1'000'000; const auto u = "^a" "b$";
'''

HOME = 'std::optional<BigInt> parse(QStringView t) { return BigInt(t.toString().toStdString()); }\n'
ECMA = 'static QString pattern() { return QStringLiteral("^[0-9]{4,18}$"); }\n'


def main():
    script = pathlib.Path(sys.argv[1]) / "check_parsing.py"
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        write_tree(src, {"features/a/bad.cpp": BAD, "features/a/good.cpp": GOOD,
                         "core/text/amount_format.cpp": HOME, "core/text/phone_util.h": ECMA})
        failures = faulty_then_clean(script, src, src / "features/a/bad.cpp",
                                     r"src/([\w/.]+):(\d+): (BigInt|whole-text)",
                                     [("features/a/bad.cpp", n, "BigInt") for n in (2, 3, 4, 5, 6)] +
                                     [("features/a/bad.cpp", n, "whole-text") for n in (7, 8, 9, 11, 12)])
    return tally(2, failures)


if __name__ == "__main__":
    sys.exit(main())
