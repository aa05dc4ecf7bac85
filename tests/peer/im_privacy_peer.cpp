/*
 * Registers two handlers on the test server that share one flags table keyed by the caller's sn:
 * one reads an entry, the other checks and overwrites it. Both capture this, so the object has to
 * outlive them.
 */
#include "peer/im_privacy_peer.h"

namespace zk::peer {

void ImPrivacyPeer::install(TestPeer& api) {
    api.onSealedCall(QStringLiteral("/api/v1/im/privacy"), [this](const SealedCall& call) {
        if (!failLoad.isEmpty()) return SealedReply::failure(ResponseCode::customError, failLoad, failLoad);
        // An account with nothing stored reads as "0".
        return SealedReply::success(Json{{"flags", toStd(QString::number(m_flags.value(call.session.sn)))}});
    });
    api.onSealedCall(QStringLiteral("/api/v1/im/privacy/set"), [this](const SealedCall& call) {
        const auto it = call.body.is_object() ? call.body.find("flags") : call.body.end();
        const QString text = it != call.body.end() ? jsonText(*it) : QString();
        // Recorded before any check, so refused and malformed texts are listed too, a missing
        // "flags" as an empty text.
        m_posted << text;
        if (!failNextSet.isEmpty()) {
            const QString key = failNextSet;
            failNextSet.clear();
            return SealedReply::failure(ResponseCode::customError, key, key);
        }
        bool ok = false;
        const qint64 flags = text.toLongLong(&ok);
        if (!ok || flags < 0)
            return SealedReply::failure(ResponseCode::customError, QStringLiteral("im.badFlags"), QStringLiteral("bad flags"));
        m_flags[call.session.sn] = flags;
        return SealedReply::success(Json::object());
    });
}

}  // namespace zk::peer
