// The signed-in buyer's favourites on the demo marketplace: "/shop/fav/list"
// (newest first, 30 a page, cursor "o<offset>", each with its card, none for
// an item that is gone) and "/shop/fav/set" (a store's reply carries its
// follower count), per account over the favourites the guest merge also
// fills. A guest is refused. Scripts: stores gone, a failing switch, the
// shop switched off and the marketplace's latency (ShopPeer's).
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace zk::peer {

class ShopPeer;

class ShopFavPeer {
public:
    explicit ShopFavPeer(ShopPeer* shop) : m_shop(shop) {}

    void install(TestPeer& api);

    // Scripts.
    QSet<QString> goneStores;  // merchant ids whose favourites list without a card
    int failSetCall = 0;       // the n-th switch (1-based) fails with "shop.busy"; 0: none
    bool featureOff = false;   // also when the marketplace's featureOff is set

    // A store's followers: its seeded count plus the accounts following it now.
    qint64 followers(const QString& merchantid) const;
    // What was asked.
    int lists = 0;
    int sets = 0;

private:
    SealedReply list(const SealedCall& call);
    SealedReply set(const SealedCall& call);

    ShopPeer* m_shop;
    qint64 m_nextAt = 1'700'000'000'000;
};

}  // namespace zk::peer
