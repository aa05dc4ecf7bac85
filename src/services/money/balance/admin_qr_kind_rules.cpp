/*
 * Checks what staff enter for a QR kind: a text block is cut into prefixes, and the prefix list,
 * the pattern and the currencies each have a check that answers the first error it finds. The list
 * check runs adminQrPrefixOk on each entry, which screens length and characters, then decides by
 * scheme and hands https to adminQrHttpsPrefixOk. No state is kept beyond three compiled
 * expressions, built on first use.
 */
#include "services/money/balance/admin_qr_kind_rules.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "services/money/balance/pm_qr_checks.h"

#include <QRegularExpression>
#include <QUrl>

namespace zk {

namespace admin_qr_kind_rules_detail {

constexpr int kMaxPrefixes = 16;
constexpr int kMaxPrefixCodePoints = 128;
constexpr int kMaxPatternBytes = 256;
constexpr int kMaxCurrencies = 16;

const QRegularExpression& unprintableRe() {
    static const QRegularExpression re(QStringLiteral("[\\p{C}\\p{Zl}\\p{Zp}]"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& spaceRe() {
    static const QRegularExpression re(QStringLiteral("[\\p{Zs}]"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Finds a percent sign without two hex digits after it: "%2F" is fine, "%2" and "%zz" are caught.
const QRegularExpression& badPercentRe() {
    static const QRegularExpression re(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    return re;
}

}  // namespace admin_qr_kind_rules_detail

QStringList adminQrPrefixes(const QString& text) {
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList out;
    for (const QString& line : unified.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

std::optional<QString> adminQrPrefixesError(const QStringList& prefixes) {
    namespace d = admin_qr_kind_rules_detail;
    if (prefixes.isEmpty()) return zk::tr(QStringLiteral("bal_admin_qr_prefix_required"));
    if (prefixes.size() > d::kMaxPrefixes)
        return zk::trCount(QStringLiteral("bal_admin_qr_prefix_too_many"), d::kMaxPrefixes);
    // Stops at the first bad entry and numbers it from 1. In a list from adminQrPrefixes the blank
    // lines are gone, so with a blank second line and a bad third one the message says 2.
    for (int i = 0; i < prefixes.size(); ++i) {
        if (!adminQrPrefixOk(prefixes[i]))
            return zk::tr(QStringLiteral("bal_admin_qr_prefix_invalid"), {{QStringLiteral("n"), QString::number(i + 1)}});
    }
    return std::nullopt;
}

bool adminQrPrintable(const QString& prefix) {
    namespace d = admin_qr_kind_rules_detail;
    if (d::unprintableRe().match(prefix).hasMatch()) return false;
    // The Zs class includes U+0020, so plain spaces are taken out first; a space still left, such
    // as U+00A0, refuses the prefix.
    QString rest = prefix;
    rest.remove(QLatin1Char(' '));
    return !d::spaceRe().match(rest).hasMatch();
}

bool adminQrPrefixOk(const QString& prefix) {
    namespace d = admin_qr_kind_rules_detail;
    // Length counts code points, not QChars: a character stored as a surrogate pair counts once.
    if (prefix.isEmpty() || prefix.toUcs4().size() > d::kMaxPrefixCodePoints || !adminQrPrintable(prefix)) return false;
    if (pmBareWebScheme(prefix)) return false;
    const QString scheme = pmSchemeOf(prefix);
    if (scheme.isEmpty()) return true;
    if (scheme == QLatin1String("https")) return adminQrHttpsPrefixOk(prefix);
    if (scheme == QLatin1String("http") || pmDangerousScheme(scheme)) return false;
    const QString lead = scheme + QStringLiteral("://");
    if (!prefix.toLower().startsWith(lead)) return false;
    const QString rest = prefix.mid(lead.size());
    return !rest.isEmpty() && !rest.contains(QLatin1Char('@'));
}

bool adminQrHttpsPrefixOk(const QString& prefix) {
    namespace d = admin_qr_kind_rules_detail;
    if (prefix.isEmpty()) return false;
    const QChar last = prefix.back();
    if (last != QLatin1Char('/') && last != QLatin1Char('?') && last != QLatin1Char('=')) return false;
    const int q = prefix.indexOf(QLatin1Char('?'));
    if (d::badPercentRe().match(q < 0 ? prefix : prefix.left(q)).hasMatch()) return false;
    const int sep = prefix.indexOf(QStringLiteral("://"));
    if (sep < 0) return false;
    QString authority = prefix.mid(sep + 3);
    const int end = authority.indexOf(QRegularExpression(QStringLiteral("[/?]")));
    if (end >= 0) authority = authority.left(end);
    if (authority.contains(QLatin1Char('%')) || authority.contains(QRegularExpression(QStringLiteral("\\s")))) return false;
    const QUrl url(prefix, QUrl::StrictMode);
    if (!url.isValid()) return false;
    if (url.scheme().toLower() != QLatin1String("https") || !url.userInfo().isEmpty() || url.host().isEmpty() ||
        url.hasFragment() || authority.contains(QLatin1Char('@')))
        return false;
    if (q >= 0) return true;
    const QString path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    return path.endsWith(QLatin1Char('/'));
}

std::optional<QString> adminQrPatternError(const QString& pattern) {
    namespace d = admin_qr_kind_rules_detail;
    if (pattern.isEmpty()) return std::nullopt;
    if (pattern.toUtf8().size() > d::kMaxPatternBytes) return QStringLiteral("bal_admin_qr_pattern_too_long");
    // Compiled as the user side runs it (on its worker): an empty content only tests the
    // compile. A number past the bound is refused as the user side refuses it.
    const PmPatternResult r = pmRunKindPattern(pattern, QString());
    // Only these two results count as errors; whether the empty content matched the pattern does
    // not matter.
    if (r == PmPatternResult::badPattern || r == PmPatternResult::tooLarge)
        return QStringLiteral("bal_admin_qr_pattern_invalid");
    return std::nullopt;
}

std::optional<QString> adminQrCurrencyError(const QStringList& currencies) {
    namespace d = admin_qr_kind_rules_detail;
    if (currencies.size() <= d::kMaxCurrencies) return std::nullopt;
    return zk::trCount(QStringLiteral("bal_admin_qr_currency_too_many"), d::kMaxCurrencies);
}

}  // namespace zk
