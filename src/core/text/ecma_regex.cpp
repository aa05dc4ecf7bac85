/*
 * Rewrites ECMAScript patterns into PCRE syntax in one pass, then compiles and matches them with
 * QRegularExpression. toPcre tracks whether it is inside a bracket class, because anchors, dots
 * and white space need other text there. test goes through compile, which translates a pattern
 * only when the thread's cache lacks it. isEcmaSpace is a separate list of the same white space
 * and must change together with the extra ranges used by toPcre.
 */
#include "core/text/ecma_regex.h"

#include <QHash>

namespace zk {

namespace ecma_regex_detail {

// Members of ECMAScript's "\s" beyond the ASCII ones PCRE already has.
constexpr auto kExtraSpaces =
    "\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";
constexpr auto kAnyButLineEnd = "[^\\n\\r\\x{2028}\\x{2029}]";

}  // namespace ecma_regex_detail

bool isEcmaSpace(QChar c) {
    switch (c.unicode()) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c.unicode() >= 0x2000 && c.unicode() <= 0x200A;
    }
}

QString EcmaRegex::toPcre(const QString& p) {
    using namespace ecma_regex_detail;
    const QString extra = QString::fromLatin1(kExtraSpaces);
    QString out;
    out.reserve(p.size() + 8);
    bool inClass = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        // An escape is consumed as a pair, so "\.", "\$" and "\[" are copied unchanged and do not
        // reach the branches for the bare characters. A lone backslash at the end falls through
        // and is copied.
        if (c == QLatin1Char('\\') && i + 1 < p.size()) {
            const QChar e = p[++i];
            if (e == QLatin1Char('s')) {
                // Inside a class the extra ranges are added bare, as the class's own brackets
                // enclose them. Outside they need brackets of their own, so that the "+" of "\s+"
                // applies to the whole set.
                out += inClass ? QStringLiteral("\\s") + extra : QStringLiteral("[\\s") + extra + QLatin1Char(']');
            } else if (e == QLatin1Char('S') && !inClass) {
                out += QStringLiteral("[^\\s") + extra + QLatin1Char(']');
            } else {
                out += c;
                out += e;
            }
            continue;
        }
        if (inClass) {
            if (c == QLatin1Char(']')) inClass = false;
            out += c;
            continue;
        }
        if (c == QLatin1Char('[')) {
            // ECMAScript's "[]" matches nothing and "[^]" anything; PCRE would read
            // the "]" as a literal member instead.
            if (p.mid(i, 2) == QLatin1String("[]")) {
                // An empty negative lookahead fails at every position, which gives the class that
                // matches nothing.
                out += QStringLiteral("(?!)");
                ++i;
                continue;
            }
            if (p.mid(i, 3) == QLatin1String("[^]")) {
                out += QStringLiteral("[\\s\\S]");
                i += 2;
                continue;
            }
            inClass = true;
            out += c;
            if (i + 1 < p.size() && p[i + 1] == QLatin1Char('^')) out += p[++i];
            continue;
        }
        // Reached only outside a class, so "^" and "$" within brackets stay literal.
        // "^[0-9]{4,18}$" becomes "\A[0-9]{4,18}\z".
        if (c == QLatin1Char('^'))
            out += QStringLiteral("\\A");
        else if (c == QLatin1Char('$'))
            out += QStringLiteral("\\z");
        else if (c == QLatin1Char('.'))
            out += QLatin1String(kAnyButLineEnd);
        else
            out += c;
    }
    return out;
}

// The reference points into this thread's cache. Do not hold it across another compile call, whose
// insert may move the entries.
const QRegularExpression& EcmaRegex::compile(const QString& ecmaPattern) {
    thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(ecmaPattern);
    if (it == cache.end()) it = cache.insert(ecmaPattern, QRegularExpression(toPcre(ecmaPattern)));
    return it.value();
}

bool EcmaRegex::test(const QString& ecmaPattern, const QString& text) {
    const QRegularExpression& rx = compile(ecmaPattern);
    // match searches anywhere in the text, so a pattern without anchors accepts a partial hit:
    // "[0-9]" finds one in "a1".
    return rx.isValid() && rx.match(text).hasMatch();
}

}  // namespace zk
