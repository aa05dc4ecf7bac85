// The platform's side of the after-sale disputes ("/api/v1/admin/shop/dispute/"
// and "/admin/shop/credit/get") over ShopDisputePeer's disputes. Only staff
// (AdminPeer) are answered ("system.permission_denied" otherwise). The queue
// lists by state (0 for all) and, with "mine", only what the caller claimed,
// 50 rows a page after the cursor's dispute; a detail lists "claim" while
// nobody holds the dispute and "judge" for its holder. A claim holds a dispute
// once ("shop.conflict" when another staff member has it; takeFirst makes a
// colleague take it just before the next claim). Files are the PNG of
// ShopOpsPeer for any key the dispute names. A judgement answers behind the
// authenticator plan: a penalty of 4 and up files a "shop_dispute_judge"
// review (FlowPeer) that applies it when approved; anything else applies at
// once, closing the dispute so the buyer and the store see the verdict.
// Changes stay.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class FlowPeer;
class ShopDisputePeer;
class ShopOpsPeer;

class ShopDisputeAdminPeer {
public:
    static constexpr int kPageSize = 50;
    static constexpr int kBeingJudged = 20;
    // The colleague who takes a dispute first.
    static constexpr const char* kOtherStaff = "100000000000000049";

    // disputes, staff: outlive this; auth: the judgement's plan (none: plain);
    // flow: where reviews are filed (none: every judgement applies at once).
    ShopDisputeAdminPeer(ShopDisputePeer* disputes, AdminPeer* staff, AuthPeer* auth = nullptr, FlowPeer* flow = nullptr);

    // count open disputes of the demo store (kind 1 with a cap, one of kind 2,
    // one without a currency), the first with evidence pictures; their ids.
    QStringList seed(int count = 60, const QString& buyerSn = QStringLiteral("100000000000000042"));
    void takeFirst(const QString& disputeid) { m_takenFirst.insert(disputeid); }

    // The time of verdicts; seed opens its disputes the day before. Fixed by
    // default, so tests read the same dates.
    std::function<qint64()> nowMs = [] { return qint64(1767312000000); };

    QHash<QString, QString> assignee;  // by dispute id
    QHash<QString, QString> reviewInst;
    QHash<QString, int> reviewState;
    QHash<QString, Json> credits;      // by merchant id; a demo one when not set
    // The console's credit records, answered first for a merchant they hold
    // (what its penalty flows change), to staff with their risk grant only;
    // none: credits only, to any staff member.
    ShopOpsPeer* creditRecords = nullptr;
    QHash<QString, QList<Json>> bodies;  // every request body by path, as it came

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    void install(TestPeer& api);
    // Applies a judgement as the server would once it stands.
    void apply(const QString& disputeid, const Json& judgement);

private:
    SealedReply queue(const Json& body, const QString& sn) const;
    SealedReply detail(const Json& body, const QString& sn) const;
    SealedReply claim(const Json& body, const QString& sn);
    SealedReply file(const Json& body) const;
    SealedReply judge(const QString& path, const Json& raw, const QString& sn);
    Json rowOf(const QString& disputeid) const;

    ShopDisputePeer* m_disputes;
    AdminPeer* m_staff;
    AuthPeer* m_auth;
    FlowPeer* m_flow;
    QSet<QString> m_takenFirst;
};

}  // namespace zk::peer
