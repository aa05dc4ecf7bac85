/*
 * Builds the pipe-joined text that an approval or code-reveal signature covers, checks it before a
 * key sees it, and picks the message for a signature that was not made. Both checked builders run
 * the same refusal test and then the same join, so a checked text has the same layout as an
 * unchecked one. The signing coroutines call the key only when the check yields a text; otherwise
 * the refusal code travels in the outcome, where the message lookup finds it.
 */
#include "services/account/step_up/approval_challenge.h"

#include "core/diag/app_diag.h"
#include "core/translator.h"
#include "services/account/device_trust/sign_key_access.h"

#include <QStringList>

namespace zk {

namespace approval_challenge_detail {

// Gives the first reason found, or none when the parts may be joined. With sn "7", action "a|b"
// and nonce "c" the text would be 7|a|b|c, which also reads as action "a", nonce "b" and summary
// "c", so the answer is "pipe".
std::optional<QString> refusalOf(const QString& sn, std::initializer_list<QString> parts) {
    if (sn.isEmpty()) return QStringLiteral("no_sn");
    if (sn.contains(QLatin1Char('|'))) return QStringLiteral("pipe");
    for (const QString& part : parts)
        if (part.contains(QLatin1Char('|'))) return QStringLiteral("pipe");
    return std::nullopt;
}

CheckedSignText refused(QString why) { return CheckedSignText{std::nullopt, std::move(why)}; }

}  // namespace approval_challenge_detail

QString approvalChallenge(const QString& sn, const QString& action, const QString& nonce) {
    return approvalChallengeTx(sn, action, nonce, QString());
}

QString approvalChallengeTx(const QString& sn, const QString& action, const QString& nonce, const QString& txText) {
    QStringList parts{sn, action, nonce};
    if (!txText.isEmpty()) parts << txText;
    return parts.join(QLatin1Char('|'));
}

CheckedSignText approvalSignText(const QString& sn, const QString& action, const QString& nonce, const QString& txText) {
    namespace d = approval_challenge_detail;
    // txText is left out of the check: it is joined last, so a "|" in it falls after the third
    // separator and cannot shift the fields before it.
    if (auto why = d::refusalOf(sn, {action, nonce})) return d::refused(*why);
    return CheckedSignText{approvalChallengeTx(sn, action, nonce, txText), {}};
}

CheckedSignText revealSignText(const QString& sn, const QString& ownAction, const QString& action,
                               const QString& challenge, const QStringList& approvalNonces) {
    namespace d = approval_challenge_detail;
    if (auto why = d::refusalOf(sn, {action, challenge})) return d::refused(*why);
    if (action != ownAction) return d::refused(QStringLiteral("action"));
    if (approvalNonces.contains(challenge)) return d::refused(QStringLiteral("approval"));
    return CheckedSignText{approvalChallengeTx(sn, action, challenge, {}), {}};
}

QCoro::Task<SignOutcome> signApprovalChecked(SignKeyAccess* keys, QString sn, QString action, QString nonce) {
    co_return co_await signApprovalTxChecked(keys, std::move(sn), std::move(action), std::move(nonce), QString());
}

QCoro::Task<SignOutcome> signApprovalTxChecked(SignKeyAccess* keys, QString sn, QString action, QString nonce,
                                               QString txText) {
    const CheckedSignText text = approvalSignText(sn, action, nonce, txText);
    SignOutcome outcome;
    if (!text.text) {
        outcome.refused = text.refusal;
        AppDiag::failDetached(AppDiagArea::deviceSign, QStringLiteral("sign_refused"),
                              QStringLiteral("approval.") + text.refusal);
        co_return outcome;
    }
    if (!keys) co_return outcome;
    auto signing = keys->signStringChecked(sn, *text.text);
    outcome = co_await signing;
    co_return outcome;
}

QString signFailKey(const SignOutcome& outcome, const QString& fallbackKey) {
    // Tested before unavailable, so a refused text is never blamed on the device key.
    if (!outcome.refused.isEmpty()) return QStringLiteral("approval_sign_refused");
    return outcome.unavailable ? QStringLiteral("device_key_unavailable") : fallbackKey;
}

QString signFailText(const SignOutcome& outcome, const QString& fallbackKey) {
    return zk::tr(signFailKey(outcome, fallbackKey));
}

}  // namespace zk
