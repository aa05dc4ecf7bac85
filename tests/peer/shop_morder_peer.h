// The store's side of the demo marketplace's orders ("/api/v1/shop/m/"): the
// staff of each store (its owner, and members holding "order", "accept",
// "cashier" or "aftersale" store-wide or at locations) work the orders of the
// buyer order peer. Anyone else gets "shop.forbidden". Serves the list by tab
// with counts (q by order number or buyer serial number, pay methods, days,
// location, paging by cursor), the detail with the actions the member may take,
// and the actions: accept; reject (reasons 3 to 6, a note for 6); confirm and
// deny a claimed payment, its screenshot as the reply's blob; express shipping
// checked against what is left of each line (a reused tracking number is
// accepted with the warning "track_reused"); local delivery with an arrival
// time; ready; pickup by the buyer's code, locked after wrong codes
// ("shop.pickup_locked" with the minutes left); delivered; close an unpicked
// pickup. Every action moves the order as the buyer's pages read it.
//
// seedDemo() gives the store left to its owner three orders of a scripted
// buyer: a paid one, one claimed by QR with a screenshot and a pickup.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zk::peer {

class ShopPeer;
class ShopOrderPeer;

class ShopMOrderPeer {
public:
    // Both must outlive this; shop's featureOff switch holds here too.
    ShopMOrderPeer(ShopPeer* shop, ShopOrderPeer* orders) : m_shop(shop), m_orders(orders) {}

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

    // A member of a store's staff: perms store-wide, and perms per location.
    void addStaff(const QString& merchantid, const QString& sn, const QStringList& perms,
                  const QList<std::pair<QString, QStringList>>& atLocations = {});

    // Whether sn is the store's owner or holds perm store-wide (the after-sale peer's check).
    bool may(const QString& merchantid, const QString& sn, const QString& perm) const;

    // Scripts.
    int wrongCodesBeforeLock = 3;
    int lockMinutes = 15;
    bool lockWithoutMinutes = false;  // "shop.pickup_locked" without its minutes
    QByteArray shot;                  // the claim screenshot; a small PNG when empty

    // The demo orders of the store left to its owner; answers the pickup code.
    QString seedDemo(const QString& buyerSn = QStringLiteral("61000002"));

    // What was asked.
    QList<Json> bodies(const QString& path) const { return m_bodies.value(path); }
    int posts(const QString& path) const { return int(m_bodies.value(path).size()); }

private:
    struct Standing {
        bool owner = false;
        QStringList perms;
        QList<std::pair<QString, QStringList>> at;
        bool can(const QString& perm, const QString& locationid) const;
        bool any(const QString& locationid) const;
    };
    std::optional<Standing> standing(const QString& merchantid, const QString& sn) const;

    SealedReply list(const SealedCall& call, const Standing& s);
    SealedReply detail(const SealedCall& call, const Standing& s);
    SealedReply act(const QString& path, const SealedCall& call, const Standing& s);
    SealedReply ship(const SealedCall& call, const QString& orderid, const QString& fulfilid);
    SealedReply pickup(const SealedCall& call, const QString& orderid, const QString& fulfilid);

    ShopPeer* m_shop;
    ShopOrderPeer* m_orders;
    QHash<QString, QHash<QString, Standing>> m_staff;  // merchantid -> sn -> standing
    QHash<QString, int> m_wrong;                        // fulfilid -> wrong codes in a row
    QHash<QString, qint64> m_lockedUntil;               // fulfilid -> lock end
    QHash<QString, QList<Json>> m_bodies;
    qint64 m_next = 880001;
};

}  // namespace zk::peer
