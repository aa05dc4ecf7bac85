// The stores' pay methods as the store's staff read them
// ("/api/v1/shop/paymethod/list" {merchantid, locationid}): the owner's store
// (1001) takes its balance, points and two offline methods store-wide (the
// bank transfer switched off), and the cash at the counter again at Mid
// Valley alone; every other store its balance. "locationid" "0" or empty
// lists every row, another id that location's rows only. The reply carries
// "methods", "kyc", "points_allowed" and "version".
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zk::peer {

class ShopPeer;

class ShopStorePayPeer {
public:
    // market must outlive this.
    explicit ShopStorePayPeer(ShopPeer* market) : m_market(market) {}

    // A store's rows as answered; a test may change them.
    QList<Json>& methods(const QString& merchantid);

    int posts() const { return m_posts; }

    void install(TestPeer& api);
    SealedReply answer(const SealedCall& call);

private:
    ShopPeer* m_market;
    QHash<QString, QList<Json>> m_methods;
    int m_posts = 0;
};

}  // namespace zk::peer
