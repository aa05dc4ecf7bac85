// Scripted answers of FlowPeer beyond its chain: refusals of verified acts.
#include "peer/flow_peer.h"

namespace zk::peer {

std::optional<SealedReply> FlowPeer::scriptedRefusal(const Json& body) {
    const auto id = body.is_object() ? body.find("instid") : body.end();
    if (id == body.end() || !id->is_string()) return std::nullopt;
    auto it = verifiedRefusals.find(toQString(id->get<std::string>()));
    if (it == verifiedRefusals.end() || it->isEmpty()) return std::nullopt;
    const QString key = it->takeFirst();
    return SealedReply::failure(ResponseCode::customError, key, QStringLiteral("refused: %1").arg(key));
}

}  // namespace zk::peer
