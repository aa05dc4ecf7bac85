// The shop broadcasts of the test server ("/api/v1/admin/shop/bcast/..."),
// for staff of AdminPeer only ("system.permission_denied" otherwise), each
// staff member with the permissions given (every one by default). The
// metadata offers three sources, filters of every parameter kind (one
// mandatory), lands with and without a reference, three languages, limits
// and labels. Broadcasts page newest first by id with "before"; a save checks
// "ver" ("shop.conflict" when another staff member saved meanwhile, scripted
// by conflictNext) and the texts ("shop.bcast_bad_text" for a web address,
// "shop.bcast_sensitive" for a phone number, with "lang", "field" and
// "rule"), and answers the stored texts trimmed with single spaces. An
// estimate is a job pending for two polls, then the audience's count. A
// submit files a "shop_bcast" request in FlowPeer; its approval makes the
// broadcast approved (3). Sending runs on the clock: from the send time the
// audience's buyers get "bcast" notices in ShopNoticePeer, up to the cap, where
// it pauses over the cap (reason 2). Resume, recall, retry and confirm-over
// answer behind an AuthPeer plan when one is given. Changes stay. The store
// administration's list ("/admin/shop/store/list") serves the stores given,
// by merchant id, 50 a page (the body's "limit", 1 to 100) after "after",
// a keyword matching the id or the name in any case.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class FlowPeer;
class ShopNoticePeer;
class ShopPeer;

class ShopBcastPeer {
public:
    // The broadcast the flow desk's seeded request reviews.
    static constexpr const char* kDeskId = "9001";

    // All but staff may be null; those given outlive this.
    ShopBcastPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs, FlowPeer* flow = nullptr,
                  ShopNoticePeer* notices = nullptr);

    Json meta;
    // The broadcasts as "/admin/shop/bcast/get" answers them, by id.
    QHash<QString, Json> bcasts;
    // The buyers every audience reaches, in order.
    QStringList buyers;
    // Permissions a staff member lacks, by sn.
    QHash<QString, QStringList> denied;
    // The next save of an existing broadcast meets another staff member's save first.
    bool conflictNext = false;
    // The next save is stored but answered without its id (a server slip).
    bool saveWithoutId = false;
    // Polls a job answers pending before its count.
    int pendingPolls = 2;
    // How long a send the peer started takes (one it was given in state 4 sends until told otherwise).
    qint64 sendMs = 0;
    // The stores the store list serves ({"merchantid", "name", ...}); listStoresOf fills it from the market.
    std::function<QList<Json>()> storeRows;
    void listStoresOf(const ShopPeer* market);
    // False where the store moderation's peer answers the store list instead.
    bool servesStores = true;
    // Every request body by path.
    QHash<QString, QList<Json>> bodies;

    // A draft, one waiting for approval (kDeskId), one paused over its cap and one finished.
    void seedDemo(const QString& creatorName);
    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    // Sends what is due by the clock.
    void tick();
    void install(TestPeer& api);

private:
    SealedReply save(const Json& body, const QString& sn);
    SealedReply submit(const Json& body, const QString& sn);
    SealedReply act(const QString& path, const Json& body);
    SealedReply storeList(const Json& body) const;
    Json listItem(const Json& b) const;
    Json metaFor(const QString& sn) const;
    void deliver(Json& b, qint64 upTo);
    Json& add(Json record);

    AdminPeer* m_staff;
    AuthPeer* m_auth;
    std::function<qint64()> m_now;
    FlowPeer* m_flow;
    ShopNoticePeer* m_notices;
    int m_nextId = 9100;  // above the seeded broadcasts, so a new one lists first
    int m_nextJob = 800;
    QHash<QString, int> m_polls;           // job id → polls answered
    QHash<QString, QStringList> m_reached;  // broadcast id → buyers reached
    QHash<QString, qint64> m_sendFrom;      // broadcast id → when its send (re)started
};

}  // namespace zk::peer
