/*
 * Hands out a new request code for each code send, or an unreachable failure, and records the
 * bodies in a state that the installed handler and its owner share.
 */
#include "peer/verify_peer.h"

namespace zk::peer {

void VerifyPeer::install(TestPeer& api, const QString& path) {
    // A copy shares the state, so the handler outlives this object safely.
    api.onSealedCall(path, [self = *this](const SealedCall& call) mutable { return self.answer(call.body); });
}

SealedReply VerifyPeer::answer(const Json& body) {
    // Recorded before the channel check, so failed sends are in the list too.
    m_state->bodies.append(body);
    const Json channel = body.is_object() && body.contains("channel") ? body["channel"] : Json();
    if (channel.is_string() && m_state->unreachable.contains(QString::fromStdString(channel.get<std::string>()))) {
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("verify.device_unreachable"),
                                    QStringLiteral("the device cannot be reached"));
    }
    // After 99999 comes 10000, keeping five digits; failed sends use up no code.
    const int code = m_state->next;
    m_state->next = code >= 99999 ? 10000 : code + 1;
    return SealedReply::success(Json{{"reqcode", QString::number(code).toStdString()}});
}

}  // namespace zk::peer
