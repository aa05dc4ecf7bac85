// The shop operations console of the test server ("/api/v1/admin/shop/..."):
// the access summary, the payment-code claims and the risk cases. Only staff
// (AdminPeer) are answered ("system.permission_denied" otherwise), and each
// staff member only in the sections granted to them; an act not granted is
// "shop.forbidden". The summary's backlog counts come from the data: open
// claims ("qr_pending") and open cases ("risk"). Orders are ShopOrderPeer's,
// found by number, buyer or store with four filters and a cursor; a detail
// adds the console's funds and adjustments. The address and the invoice are
// revealed for a reason ("shop.reason_required" without one) behind the plan,
// "shop.forbidden" without their act and "shop.address_view_limit" after five
// addresses an hour; the invoice file is a real PDF. A claim is claimed once
// ("shop.conflict" when someone else holds it); only its holder sees its
// reference and screenshot (a real PNG). A verdict and a case's close answer
// behind an AuthPeer plan (the code AuthPeer::kDemoCode) when one is given; a
// script makes another staff member close a case first ("shop.conflict").
// The dashboard ("/admin/shop/dashboard", grant "dash") answers the seeded
// local days between "from" and "to" (shop_ops_peer_stats.cpp). Changes stay.
// A verdict closes the claim and moves its order in the order peer; the
// flagged orders are the order peer's with a risk. Changes stay.
#pragma once

#include "core/json.h"
#include "peer/shop_order_peer.h"
#include "peer/test_peer.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QMap>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;

class ShopOpsPeer {
public:
    // The colleague who holds a claim and closes the scripted case.
    static constexpr const char* kOtherStaff = "100000000000000048";

    struct Claim {
        QString merchantid;
        QString payid;
        QString orderid;
        QString no;
        QString storeName;
        QString currency = QStringLiteral("MYR");
        QString payable = QStringLiteral("1250");
        int state = 1;  // 1 new, 2 in review, 3 closed
        int result = 0;
        QString assignee;
        qint64 dueMs = 0;
        qint64 createMs = 0;
        QString ref;   // "" when the buyer gave none
        QString shot;  // the screenshot's key, "" when none
        int claimN = 1;
        int denyN = 0;
    };
    struct RiskCase {
        QString caseid;
        int subjectKind = 1;  // 1 a store
        QString subject;
        QString storeName;
        int kind = 1;
        Json detail = Json::object();
        int state = 1;  // 1 open, 2 and 3 closed
        QString handlerSn;
        QString note;
        qint64 createMs = 0;
    };

    // What the console knows of an order beyond the buyer's side.
    struct OrderOps {
        int risk = 0;
        bool offPlatform = false;
        QString buyerSn;
        Json funds = Json::array();
        Json adjusts = Json::array();
        Json refunds = Json::array();  // {"refundid", "kind", "state", "amount"}, the order's after-sale
        bool addrMasked = false;
        bool invoiceFile = false;
    };

    static constexpr int kAddressViewsPerHour = 5;

    // staff: who may call; auth: the plans of the guarded writes (none: plain);
    // orders: the orders searched (none: no orders). All outlive this.
    ShopOpsPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs, ShopOrderPeer* orders = nullptr);

    static QStringList allSections();
    static QStringList allActs();
    void grant(const QString& sn, QStringList sections, QStringList acts);
    void grantAll(const QString& sn) { grant(sn, allSections(), allActs()); }

    // Four claims (one overdue, one due later, one held by kOtherStaff, one
    // closed) and three risk cases.
    void seed();
    // A paid order of the demo store with an address, an invoice with its file,
    // an escrow fund and an adjustment; its order number.
    QString seedOrder(const QString& buyerSn);
    // The staff member has viewed n addresses just now (tests/peer/shop_ops_peer_orders.cpp).
    void spendAddressViews(const QString& sn, int n);
    // Ninety local days up to the clock's day: rows of balance (MYR), points
    // and ETH ("1:0") on the platform and cash, payment code and ETH off it,
    // with the daily median times; one day's ETH takes a 30-digit amount. A line
    // for the peer's start-up output.
    QStringList seedDashboard();
    // The 30-digit amount of that day.
    static constexpr const char* kDashBig = "123456789012345678901234567890";
    // The claims' orders in the order peer (paid once judged paid), the open
    // ones of the first store flagged as risky; needs the order peer.
    void seedClaimOrders(const QString& buyerSn);
    // The next close of this case finds it closed by kOtherStaff.
    void closeFirstByOther(const QString& caseid) { m_closedFirst.insert(caseid); }
    Claim* claim(const QString& merchantid, const QString& payid);
    RiskCase* riskCase(const QString& caseid);
    static QByteArray screenshot();
    static QByteArray invoicePdf();

    QHash<QString, OrderOps> orderOps;  // by order id
    QHash<QString, Json> qrHistory;     // by merchant id: the entries
    // When set, the invoice file's one blob instead of the PDF.
    std::optional<QByteArray> invoiceBlob;

    // What the approval flows change (shop_ops_peer_forms.cpp): settlement
    // holds and each merchant's credit ({"score", "penalties", "banned"}).
    struct Hold {
        QString holdid;
        QString merchantid;
        QString asset;  // "" for every asset
        int cause = 1;
        bool open = true;
        QString ref;  // "flow:<instid>" for a hold an approval placed
        QString note;
        qint64 createMs = 0;
        qint64 releaseMs = 0;
    };
    QList<Hold> holds;
    QHash<QString, Json> credit;  // by merchant id
    // The marketplace configuration segments ("/admin/shop/config/get", grant
    // "config"; shop_ops_peer_config.cpp): each {"name", "path", "seg", "star",
    // "remarks"}, in the order the server lists them.
    Json configs = Json::array();
    // ShopPointsConfig (an array), BalanceServerConfig, ShopOrderConfig
    // without remarks, ShopOpsConfig whose value is not JSON, and an entry
    // without a name, which a client skips.
    void seedConfigs();
    // The segment of an item; null when none.
    Json* configOf(const QString& name);
    // The fund of an order by its id, and that order's id; null when none.
    Json* fund(const QString& fundid, QString* orderid = nullptr);
    // The fund's adjustable remainder in minor units.
    static QString fundRemainder(const Json& fund);
    Hold* hold(const QString& holdid);
    Json& creditOf(const QString& merchantid);
    // A hold on the demo store placed by the system (cause 3) and the store's credit.
    void seedHolds();
    // Credit records (shop_ops_peer_credit.cpp): a penalty is "active",
    // "lifted" (kept) or "expired" (its end passed on the clock).
    QString penaltyState(const Json& penalty) const;
    // The credit call's reply for a merchant this holds: score, tier, the
    // active penalties and the log.
    Json creditReply(const QString& merchantid) const;
    bool holdsCredit(const QString& merchantid) const { return credit.contains(merchantid); }
    // Credit is read under the grant of the risk section.
    bool readsCredit(const QString& sn) const { return m_grants.value(sn).sections.contains(QStringLiteral("risk")); }
    // What an approved "shop_penalty" request does; false when nothing could be done.
    bool applyPenalty(const Json& data, const QString& instid);
    // kCreditMerchant: score 78, two active penalties (one ending in 30 days),
    // a lifted and an expired one, and four log entries.
    static constexpr const char* kCreditMerchant = "3005";
    void seedCredit();

    // The funds section (grant "fund", shop_ops_peer_fund.cpp): reconciliations
    // (a day with 99 differing transactions, one with 100, one day in two
    // assets), more holds (one placed by a flow, a released one on an asset
    // text of 50 characters), the demo store's settlements in all five states
    // and its adjustments in states 1 to 3, paged 20 at a time, and debts of
    // several stores, some open, paged so that each further page repeats the
    // last debt of the one before. The backlog "debt_pending" counts the open
    // debts. A debt decision sets its state (compensated 3, else 1).
    void seedFund();
    static constexpr const char* kLongAsset = "NOT-AN-ASSET-0123456789-abcdefghijklmnopqrstuvwxyz";
    QList<Json> recons;
    QHash<QString, QList<Json>> settles;      // by merchant id, newest first
    QHash<QString, QList<Json>> fundAdjusts;  // by merchant id, newest first
    QList<Json> debts;
    Json* debt(const QString& merchantid, const QString& billid);
    // Paths whose next request with a cursor fails once ("system.busy").
    QSet<QString> failNextPage;

    // The data exports (shop_ops_peer_export.cpp). Each follows the clock:
    // waiting until startMs, running until readyMs, then ready (or failed with
    // its error) and expired on the server from sweepMs(); a ready file can be
    // fetched until expireMs. The link comes behind the plan and points at this
    // peer; a gone export answers "shop.not_found" once and leaves the list.
    struct Export {
        QString exportid;
        QString instid;
        QString requester;
        QString from;
        QString to;
        int kind = 1;
        int method = 0;
        QString merchantid;
        qint64 createMs = 0;
        qint64 startMs = 0;
        qint64 readyMs = 0;
        qint64 expireMs = 0;
        qint64 rows = 0;
        QString error;  // "" unless it fails
        bool gone = false;
        QString url;    // the link as given; "" for this peer's own
        qint64 sweepMs() const { return expireMs + 3600000; }
    };
    QList<Export> exports;  // newest first
    int exportState(const Export& e) const;
    Export* exportOf(const QString& exportid);
    // A ready one, one running, one about to expire, one failed, one expired,
    // and one gone from the server; their ids.
    QStringList seedExports();
    // An export as its approved request asks (the last approval of "shop_export").
    Export& addExport(const QString& instid, const QString& requester, const Json& data);

    // The platform's fee rules (shop_ops_peer_fee.cpp): every version as the
    // server lists it, under the grant "rules". seedFeeRules makes three rules
    // of three versions each around the clock (past, live, future), one rule
    // with a 19-digit id that fits 64 bits and one past that range.
    QList<Json> feeRules;
    static constexpr const char* kFeeRule = "4101";
    static constexpr const char* kFeeRule19 = "9223372036854775807";
    static constexpr const char* kFeeRuleHuge = "9999999999999999999";
    void seedFeeRules();
    // The versions of one rule; empty for an unknown id.
    QList<Json> feeRuleVersions(const QString& ruleid) const;
    // What an approved request does: a new rule, the rule's next version (the
    // versions running at its start end there), or the rule ended now.
    void applyFeeRule(const Json& data, const QString& instid);

    QList<Claim> claims;
    QList<RiskCase> cases;
    QMap<QDate, Json> dashDays;     // by local day: that day's rows
    Json dashHot = Json::array();   // the products sold most
    QString dashTz = QStringLiteral("Asia/Kuala_Lumpur");
    // Every request body by path, as it came.
    QHash<QString, QList<Json>> bodies;

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    void install(TestPeer& api);

private:
    struct Grant {
        QSet<QString> sections;
        QSet<QString> acts;
    };
    SealedReply stepped(const QString& path, const Json& body, const QString& sn,
                        const std::function<SealedReply()>& apply);
    SealedReply home(const QString& sn) const;
    SealedReply qr(const QString& path, const Json& body, const QString& sn);
    SealedReply risk(const QString& path, const Json& raw, const Json& body, const QString& sn);
    SealedReply orders(const QString& path, const Json& raw, const Json& body, const QString& sn);
    SealedReply dashboard(const Json& body) const;
    SealedReply fundSection(const QString& path, const Json& body);
    SealedReply exportAnswer(const QString& path, const Json& raw, const Json& body, const QString& sn);
    bool can(const QString& sn, const char* act) const;
    Json orderRow(const ShopOrderPeer::Order& o) const;
    SealedReply riskyOrders(const Json& body) const;
    // Closes the claim with its result and moves its order.
    SealedReply applyVerdict(const Json& body);

    AdminPeer* m_staff;
    AuthPeer* m_auth;
    std::function<qint64()> m_now;
    ShopOrderPeer* m_orders;
    QHash<QString, QList<qint64>> m_addressViews;  // by staff member: when
    QHash<QString, Grant> m_grants;
    QSet<QString> m_closedFirst;
    TestPeer* m_api = nullptr;  // where the export links point
};

class FlowPeer;
// The "shop_export" business type in the flow peer, run by the staff role:
// its start re-checks the kind, the days (at most 366), the method and the
// store, and its last approval adds the export to ops.
void seedShopExportFlow(FlowPeer& flow, ShopOpsPeer& ops);
// A pending export request started by starter.
QString seedShopExportDesk(FlowPeer& flow, const QString& starter);
// All of it for zemko-peer --staff: the exports, the type and a pending request.
void seedShopExportStaff(FlowPeer& flow, ShopOpsPeer& ops, const QString& starter);

}  // namespace zk::peer
