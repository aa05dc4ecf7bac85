/*
 * Wraps the product detail handler already registered on the test server, so that the answer for a
 * product that was given a patch has that patch merged into its value.
 */
#include "peer/shop_pick_peer.h"

namespace zk::peer {

void ShopPickPeer::give(const QString& merchantid, const QString& productid, Json patch) {
    m_patches.insert(merchantid + QLatin1Char(':') + productid, std::move(patch));
}

void ShopPickPeer::install(TestPeer& api) {
    const QString path = QStringLiteral("/api/v1/shop/product/detail");
    SealedCallHandler before = api.sealedHandlerOf(path);
    if (!before) return;
    api.onSealedCall(path, [this, before](const SealedCall& call) {
        SealedReply reply = before(call);
        const auto text = [&](const char* key) {
            const Json& v = call.body.is_object() ? call.body.value(key, Json()) : Json();
            return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
        };
        // Looked up on each call, so a patch given after install counts too; an id sent as a
        // number matches its text form.
        const auto patch = m_patches.constFind(text("merchantid") + QLatin1Char(':') + text("productid"));
        if (patch != m_patches.constEnd() && reply.map.value("state", 0) == 1 && reply.map.contains("value"))
            reply.map["value"].merge_patch(*patch);
        return reply;
    });
}

}  // namespace zk::peer
