// The marketplace's two merges of a guest's device data into the signed-in
// account ("/api/v1/shop/fav/merge", "/api/v1/shop/cart/merge"): the
// favourites and cart lines each account holds on the server, every batch as
// it came, and scripts for skipped entries, a failing call, "feature.off" and
// a hook that runs while a batch is being answered. A guest is refused.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace zk::peer {

class ShopMergePeer {
public:
    struct Fav {
        int kind = 1;
        QString merchantid;
        QString productid;
        qint64 atMs = 0;
    };
    struct CartItem {
        QString itemid;
        Json line;  // the request map as it came
    };

    // By account serial number.
    QHash<QString, QList<Fav>> favs;
    QHash<QString, QList<CartItem>> carts;
    // Every merge request body, in order, accepted or not.
    QList<Json> favBodies;
    QList<Json> cartBodies;

    // Scripts. Favourites of these keys ("merchantid:productid", a store's
    // "merchantid:") and cart lines of these product ids are skipped.
    QSet<QString> skipFav;
    QSet<QString> skipCartProducts;
    // The n-th favourites call (1-based) fails with "shop.busy"; 0: none.
    int failFavCall = 0;
    bool cartFails = false;
    bool featureOff = false;
    // Runs while the n-th favourites call (1-based) is answered.
    std::function<void(int call)> onFavCall;

    void install(TestPeer& api);

private:
    SealedReply mergeFavs(const Json& body, const QString& sn);
    SealedReply mergeCart(const Json& body, const QString& sn);

    qint64 m_nextItem = 880000;
};

}  // namespace zk::peer
