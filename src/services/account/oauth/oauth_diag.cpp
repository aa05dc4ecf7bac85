/*
 * Builds one line of diagnostic text about a failed sign-in and hands it to the Qt log and to an
 * optional sink. note calls line, which lets the provider, reason and code through only as known
 * or plain values and sends the free-text detail through clean. Nothing is kept between calls
 * except the compiled patterns and the list of reasons.
 */
#include "services/account/oauth/oauth_diag.h"

#include "core/diag/app_diag.h"
#include "models/account/common/oauth_mode.h"

#include <QDebug>
#include <QRegularExpression>

namespace zk {

namespace oauth_diag_detail {

bool knownReason(const QString& what) {
    static const QStringList reasons = {QStringLiteral("canceled"), QStringLiteral("no_token"),
                                        QStringLiteral("sdk_error"), QStringLiteral("exception"),
                                        QStringLiteral("nonce_missing")};
    return reasons.contains(what);
}

}  // namespace oauth_diag_detail

QString OAuthDiag::clean(const QString& detail, const QStringList& secrets) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression signedToken(
        QStringLiteral("[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}"));
    static const QRegularExpression longRun(QStringLiteral("[A-Za-z0-9_+/=-]{20,}"));
    QString out = detail;
    out.replace(space, QStringLiteral(" "));
    out = out.trimmed();
    // Replacing an empty string would insert the mark between all characters, hence the check.
    // Exact secrets go before the patterns, which could otherwise replace part of one and leave
    // the rest unmatched.
    for (const QString& secret : secrets)
        if (!secret.isEmpty()) out.replace(secret, QStringLiteral("<secret>"));
    // Goes before longRun, which has no dot in its set and would leave dotted parts of 8 to 19
    // characters standing.
    out.replace(signedToken, QStringLiteral("<tok>"));
    out.replace(longRun, QStringLiteral("<tok>"));
    out = AppDiag::scrub(out);
    if (out.size() > kDetailMax) out = out.left(kDetailMax) + QStringLiteral("…");
    return out;
}

QString OAuthDiag::line(const QString& provider, const QString& what, const QString& code, const QString& detail,
                        const QStringList& secrets) {
    // Anchored, so the whole code must fit: "a.b_1" is written as it is, "a b" becomes "other".
    static const QRegularExpression plainCode(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.]{1,48}")));
    QString out = QStringLiteral("oauth: ") + (oauthDisplayName(provider).isEmpty() ? QStringLiteral("other") : provider) +
                  QLatin1Char(' ') + (oauth_diag_detail::knownReason(what) ? what : QStringLiteral("other"));
    if (!code.isEmpty())
        out += QStringLiteral(" code=") + AppDiag::scrub(plainCode.match(code).hasMatch() ? code : QStringLiteral("other"));
    if (const QString cleaned = clean(detail, secrets); !cleaned.isEmpty()) out += QStringLiteral(" detail=") + cleaned;
    return out;
}

void OAuthDiag::note(OAuthDiagSink* sink, const QString& provider, const QString& what, const QString& code, const QString& detail,
                     const QStringList& secrets) {
    try {
        const QString text = line(provider, what, code, detail, secrets);
        qInfo().noquote() << text;
        if (sink) sink->record(text);
    } catch (...) {
        // Diagnostics never raise errors of their own.
    }
}

}  // namespace zk
