#include "services/step_up/approval_challenge.h"

#include "core/translator.h"

#include <QStringList>

namespace zk {

QString approvalChallengeTx(const QString& sn, const QString& action, const QString& nonce, const QString& txText) {
    QStringList parts{sn, action, nonce};
    if (!txText.isEmpty()) parts << txText;
    return parts.join(QLatin1Char('|'));
}

QString signFailText(const SignOutcome& outcome, const QString& fallbackKey) {
    return zk::tr(outcome.unavailable ? QStringLiteral("device_key_unavailable") : fallbackKey);
}

}  // namespace zk
