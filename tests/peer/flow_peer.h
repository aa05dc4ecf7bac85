// The flow engine of the test server ("/api/v1/admin/flow/...", "/admin/role/list"
// and "/user/flow/mine"). Business types with their forms (one without a client
// form), zones, definitions (one version superseded) whose nodes are run by
// roles, and instances that walk their chain: "can" follows the caller's roles
// and the node's kind, every act must carry the instance's "ver", rejections
// go back one node, to a target or void the instance, and the last approval
// executes (state 2, then 3, or 4 when scripted). Work lists page by cursor,
// kPageSize a page, filtered by zone. Starting, definition saves (refused for
// an outdated base version) and definition states answer plain or behind an
// AuthPeer plan (an authenticator code, AuthPeer::kDemoCode). Only staff of
// AdminPeer are answered ("system.permission_denied" otherwise); unknown
// instances are "flow.not_found". Starting needs the role of the first node,
// terminating the role of one of the instance's nodes, and nobody reviews an
// instance they started ("flow.not_allowed", before any plan); definition
// writes need kDefsRole ("system.permission_denied"). Every change
// sets the "flow_todo" count of every staff account.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class BalancePeer;
class ShopOpsPeer;
class ShopOrderPeer;

class FlowPeer {
public:
    static constexpr int kPageSize = 8;
    // The role of the last "compliance" nodes.
    static constexpr int kComplianceRole = 1;
    // The system administrators' role ("root"), who alone write definitions.
    static constexpr int kDefsRole = 9;

    // What happens when an instance has passed its last node.
    enum class Exec { ok, fail, hold };

    struct Instance {
        QString instid;
        QString biztype;
        QString title;
        QString zone;
        int origin = 1;
        QString view;
        QList<int> rejectcodes;
        int state = 1;
        int nodeidx = 0;
        qint64 ver = 1;
        Json nodes = Json::array();
        Json data = Json::object();
        Json steps = Json::array();
        QString starter;        // sn of who started it
        QSet<QString> actors;   // sns of staff who acted on it
        bool stepup = false;
        Exec exec = Exec::ok;
        qint64 updated = 0;
    };

    // staff: who may call; auth: the plans of the step-up paths. Both outlive this.
    FlowPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs);

    // Business types {"type", "name", "forms", "zone", "startform", "origin", "extra"},
    // zones {"zone", "name"}, definitions as the server lists them, roles.
    QList<Json> bizs;
    QList<Json> zones;
    QList<Json> defs;
    QList<Json> roles;
    QList<Instance> instances;  // newest first
    // The user's applications by sn ({"bizname", "status", "created", "updated", "page"}).
    QHash<QString, QList<Json>> userApps;
    // Milliseconds a path's answer waits (a slow server).
    QHash<QString, int> delays;
    // Behind a plan: definition writes and starts of business types marked "stepup".
    bool planWrites = true;
    // Per business type: why a start is refused for its form data ("" starts it),
    // and what its last approval does (false: the execution fails).
    QHash<QString, std::function<QString(const Json& data)>> startChecks;
    QHash<QString, std::function<bool(Instance& inst)>> executors;
    // Per business type: what a rejection with its code does beyond the flow.
    QHash<QString, std::function<void(Instance& inst, int code)>> rejecters;
    // By business type: the failure key refusing sn's approve or reject, "" to let it through.
    QHash<QString, std::function<QString(const Instance& inst, const QString& sn, const QString& action)>> actChecks;
    // Keys that refuse the verified acts of an instance, one key per act, in
    // order, before anything changes (flow_peer_scripts.cpp).
    QHash<QString, QStringList> verifiedRefusals;

    // Seeds the types, zones, definitions and roles; no instances.
    void seedCatalogue();
    // The desk of a staff account with role 10: to-dos under step-up, at a node
    // before a compliance node, with reject codes; a done and a failed one; and
    // two applications of user.
    void seedDesk(const QString& starter, const QString& user);
    // A new running instance of a business type's current definition at node
    // nodeidx; answers its id.
    QString addInstance(const QString& biztype, const QString& title, int nodeidx, const QString& starter = {});
    Instance* instance(const QString& instid);

    // The balance business types (flow_peer_balance.cpp): their forms, run by
    // the staff role, over a ledger that outlives this; the staff asset list
    // and configurations ("/admin/balance/asset/list" and "/get") follow the
    // ledger's assets. The last approval of a grant or revoke credits or
    // debits each item and writes "result" into the order.
    void seedBalance(BalancePeer* ledger);
    // A pending instance of each balance family started by starter; the grant
    // order pays payee among its items; an order of 25 items with a bad amount
    // and an executed one with two failures; an asset update with "before".
    void seedBalanceDesk(const QString& starter, const QString& payee);
    // The staff configuration of each asset, by code.
    QHash<QString, Json> balanceAssets;

    // The operations console's money types (flow_peer_shop_ops.cpp): the
    // adjustment, forced refund, penalty and settlement hold, run by the staff
    // role, the adjustment and the refund under step-up. Starts re-check the
    // amount against the fund's remainder or the order's cap and the note;
    // "shop.adjust_conflict" while an adjustment of that fund is open,
    // "flow.resource_busy" for a second open request on one resource. The
    // kept data carries what the server adds; the last approval changes the
    // console's funds, holds and credit and the order's refunds. Both outlive this.
    void seedShopOps(ShopOpsPeer* ops, ShopOrderPeer* orders);
    // A pending request of each of them, started by starter, on the seeded order.
    void seedShopOpsDesk(const QString& starter);
    // The newest pending adjustment request becomes the one merchantid's pending
    // fund adjustment waits on, so approving it carries that one out. Answers its id.
    QString linkPendingAdjust(ShopOpsPeer* ops, const QString& merchantid);
    // The approved request that placed ops' hold holdid, filed by starter and
    // approved by approver; the hold's link names it. Answers its id.
    QString recordPlacedHold(ShopOpsPeer* ops, const QString& holdid, const QString& starter, const QString& approver);
    // The fee rule type "shop_fee_rule" (shop_ops_peer_fee.cpp), run by the
    // staff role: starts re-check the rate, dimensions, fee maps, window and
    // rule, "flow.resource_busy" while a request on that rule is open; the last
    // approval adds the version to ops (which outlives this). With deskStarter,
    // also ops' seeded rules and a pending new version of kFeeRule.
    void seedShopFeeRule(ShopOpsPeer* ops, const QString& deskStarter = {});
    // The configuration change ("shop_config_change", shop_ops_peer_config.cpp),
    // run by the staff role: a start names a segment of ops and sends a JSON
    // text of its kind ("flow.bad_data" otherwise), "flow.resource_busy" while
    // a change of that item is open; the kept data adds the item's "before";
    // the last approval writes "after" into the segment. ops outlives this.
    void seedShopConfig(ShopOpsPeer* ops);
    // A pending change of BalanceServerConfig started by starter.
    void seedShopConfigDesk(const QString& starter);
    // All three for the demo: ops's segments, the type, and starter's pending change.
    void seedShopConfigDemo(ShopOpsPeer* ops, const QString& starter);
    // Per business type: what the server adds to filed data before keeping it.
    QHash<QString, std::function<void(Json& data)>> startFills;

    // Every request body by path, and the acts that changed an instance.
    QHash<QString, QList<Json>> bodies;
    int acts = 0;

    // lang: the client's language ("en_US"); names come back in it, as a
    // server picks them (its language, then Chinese, then any); "" for Chinese.
    SealedReply answer(const QString& path, const Json& body, const PeerSession& session, const QString& lang = {});
    // The names of a node or definition in the languages the app shows.
    static Json names(const char* zh, const char* en, const char* ms);
    // The name of names the server answers a client of lang with.
    static std::string nameIn(const Json& names, const QString& lang);
    void install(TestPeer& api);

private:
    const Json* biz(const QString& type) const;
    const Json* currentDef(const QString& type) const;
    QList<int> rolesOf(const QString& sn) const;
    QStringList can(const Instance& inst, const QString& sn) const;
    Json detailJson(const Instance& inst, const QString& sn, const QString& lang) const;
    Json itemJson(const Instance& inst, const QString& lang) const;
    bool isTodo(const Instance& inst, const QString& sn) const;
    SealedReply page(const QList<const Instance*>& matching, const Json& body, const QString& lang) const;
    SealedReply act(const Json& body, const QString& sn, bool stepped);
    std::optional<SealedReply> scriptedRefusal(const Json& body);
    SealedReply stepped(const QString& path, const Json& body, const QString& sn, const std::function<SealedReply()>& apply);
    SealedReply start(const Json& body, const QString& sn);
    SealedReply saveDef(const Json& body);
    SealedReply setDefState(const Json& body);
    void addStep(Instance& inst, const QString& sn, int action, const QString& comment);
    void advance(Instance& inst, const QString& sn);
    void execute(Instance& inst);
    void updateCounts();
    SealedReply answerBalance(const QString& path, const Json& body) const;
    void executeBalance(Instance& inst);

    AdminPeer* m_staff;
    AuthPeer* m_auth;
    BalancePeer* m_ledger = nullptr;
    std::function<qint64()> m_now;
    int m_nextInst = 7000;
    int m_nextDef = 300;
};

}  // namespace zk::peer
