#include "services/step_up/approval_challenge.h"

#include "core/translator.h"

#include <QStringList>

namespace zk {

namespace approval_challenge_detail {

std::optional<QString> refusalOf(const QString& sn, std::initializer_list<QString> parts) {
    if (sn.isEmpty()) return QStringLiteral("no_sn");
    if (sn.contains(QLatin1Char('|'))) return QStringLiteral("pipe");
    for (const QString& part : parts)
        if (part.contains(QLatin1Char('|'))) return QStringLiteral("pipe");
    return std::nullopt;
}

CheckedSignText refused(QString why) { return CheckedSignText{std::nullopt, std::move(why)}; }

}  // namespace approval_challenge_detail

QString approvalChallengeTx(const QString& sn, const QString& action, const QString& nonce, const QString& txText) {
    QStringList parts{sn, action, nonce};
    if (!txText.isEmpty()) parts << txText;
    return parts.join(QLatin1Char('|'));
}

CheckedSignText approvalSignText(const QString& sn, const QString& action, const QString& nonce, const QString& txText) {
    namespace d = approval_challenge_detail;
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

QString signFailText(const SignOutcome& outcome, const QString& fallbackKey) {
    return zk::tr(outcome.unavailable ? QStringLiteral("device_key_unavailable") : fallbackKey);
}

}  // namespace zk
