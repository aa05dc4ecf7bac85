// The stores as the people who run them read them: "/shop/mine/list" (the
// signed-in account's stores; the demo owner runs every demo store) and
// "/shop/manage/get" (one store with the caller's standing in it). Anyone else
// runs no store and may not read one.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QString>

namespace zk::peer {

class ShopPeer;
class ShopMerchantPeer;

class ShopManagePeer {
public:
    // Both must outlive this.
    ShopManagePeer(const ShopPeer* market, const ShopMerchantPeer* merchant) : m_market(market), m_merchant(merchant) {}

    int posts(const QString& path) const { return m_posts.value(path); }

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

private:
    const ShopPeer* m_market;
    const ShopMerchantPeer* m_merchant;
    QHash<QString, int> m_posts;
};

}  // namespace zk::peer
