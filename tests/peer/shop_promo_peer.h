// Promotions and coupons of the demo marketplace, below "/api/v1":
// - buyers: a store's running promotions and claimable coupons
//   ("/shop/promo/store", "can_claim" with the reason "self_store", "limit",
//   "sold_out", "budget" or "login"), claims ("/shop/coupon/claim"), the coupons
//   held ("/shop/coupon/mine", tab 1 usable, 2 used, 3 expired or void, by
//   cursor), the platform coupons ("/shop/pcoupon/list", "/shop/pcoupon/claim");
// - store staff (the owner, or a member holding "promo"): promotions of kinds 1
//   to 5 with states 1 to 3 and versions ("/shop/m/promo/list", "get", "save",
//   "start", "stop", "delete"); an outdated "ver" is "shop.conflict"; a change
//   the state does not allow is "shop.promo_locked" (a running promotion only
//   raises its budget or issue limit and moves its end later; a kind-1 promotion
//   that is over is deleted only from its end on); a bad field is
//   "shop.bad_promo" naming its "field";
// - platform staff of AdminPeer ("/admin/shop/pcoupon/list", "get", and behind an
//   AuthPeer plan "save", "stop", "delete"), and the budget request
//   "shop_pcoupon_budget" through FlowPeer: its snapshot must match the stored
//   coupon's ver and terms when filed and when approved; the approval sets the budget.
// The checkout's pricing step (price()) is the one place a discount is worked
// out, in integer minor units: the store's running promotions (kinds 2 to 5),
// the chosen or best store coupon, the platform offer, each split over the
// covered lines ("alloc_disc", "alloc_sub") and gift lines, with the warnings
// "shop.coupon_unavailable", "shop.platform_promo_off", "shop.promo_gift_gone",
// "shop.promo_points_only" and "shop.promo_self_store". Store promotions count
// the lines priced in the store's currency; platform coupons are funded in
// points and count the lines priced in points only.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class FlowPeer;
class ShopPeer;

class ShopPromoPeer {
public:
    static constexpr int kPageSize = 20;
    static constexpr const char* kBudgetFlow = "shop_pcoupon_budget";
    static constexpr const char* kBudgetForm = "budget";

    struct Promo {
        QString merchantid, promoid;
        qint64 kind = 1;
        QString name;
        Json cond = Json::object();    // "min", "scope", "valid_days" as saved
        Json action = Json::object();  // "off"; "bps" and "cap"; "tiers"; "gifts"
        qint64 perUser = 0;            // 0: no limit
        QString start, end;            // "yyyy-MM-dd HH:mm" in the store's time
        qint64 startMs = 0, endMs = 0;
        qint64 state = 1;
        qint64 ver = 1;
        QString budget;                // minor units, "" for none
        qint64 used = 0;
        qint64 issueMax = 0, issued = 0;
    };
    struct PCoupon {
        QString pcouponid;
        qint64 kind = 1;  // 1 claimed, 2 joined automatically
        QString name, asset = QStringLiteral("PTS");
        Json cond = Json::object(), action = Json::object();
        qint64 perUser = 1, issueMax = 0, issued = 0;
        qint64 startMs = 0, endMs = 0;
        qint64 state = 1;
        qint64 ver = 1;
        QString budget;  // "" until a budget is approved
        qint64 used = 0;
    };
    // A coupon a buyer holds: kind 1 a store's, 2 a claimed platform coupon.
    struct Held {
        QString couponid, sn;
        qint64 kind = 1;
        QString merchantid, promoid, pcouponid;
        qint64 expireMs = 0;
        qint64 state = 1;  // 1 usable, 2 held by an unpaid order, 3 used, 4 expired, 5 void
        QString orderid;
    };

    explicit ShopPromoPeer(ShopPeer* shop) : m_shop(shop) {}
    // The staff, their plans and the budget flow; all outlive this. Without them
    // the admin calls answer "system.permission_denied".
    void attach(AdminPeer* staff, AuthPeer* auth, FlowPeer* flow);

    // The clock (epoch ms); the wall clock when unset.
    std::function<qint64()> nowMs;

    QList<Promo> promos;
    QList<PCoupon> pcoupons;
    QList<Held> held;
    const Promo* promo(const QString& promoid) const;
    const PCoupon* pcoupon(const QString& pcouponid) const;
    // A promotion as the merchant and buyer reads give it.
    Json promoJson(const Promo& p) const;
    Json pcouponJson(const PCoupon& c, bool forStaff) const;

    // Scripts.
    bool platformOff = false;  // platform offers are switched off at checkout
    // Another staff member stops the promotion or spends the platform coupon's budget
    // (all that is left, or amount points) meanwhile; false when there is none.
    bool stopMeanwhile(const QString& promoid);
    // Another staff member saves the promotion or platform coupon meanwhile: edit
    // changes it and its version goes up by one; false when there is none.
    bool editMeanwhile(const QString& promoid, const std::function<void(Promo&)>& edit = {});
    bool editPCouponMeanwhile(const QString& pcouponid, const std::function<void(PCoupon&)>& edit = {});
    bool spendBudget(const QString& pcouponid, std::optional<qint64> amount = std::nullopt);
    // A coupon given to sn as a claim would; its id, or "" when the claim is refused.
    QString grant(const QString& sn, const QString& merchantid, const QString& promoid);
    QString grantPlatform(const QString& sn, const QString& pcouponid);
    // What a new user of scripts/run.sh finds: in store 1001 a claimable kind-1
    // coupon the demo cart reaches, one it cannot reach, kinds 2, 3 and 5
    // running; platform coupons of both kinds. The lines to print.
    QStringList seedDemo();
    // The ids seedDemo made, by role.
    QString demoCoupon, demoFarCoupon, demoTiers, demoRate, demoGift, demoPlatformClaim, demoPlatformAuto;

    // What was asked.
    int posts(const QString& path) const { return m_posts.value(path); }
    QList<Json> writeBodies;  // every merchant and staff write, refused ones too

    // The checkout's pricing of one store's lines (each {"itemid", "productid",
    // "title", "qty", "line" (minor units), "currency", "category"}); fills
    // "lines", "discount", "subsidy", "promos", "coupons" and "warnings" of the
    // store preview and gives back what the buyer still pays for the goods.
    struct StoreAsk {
        QString merchantid, currency;
        QList<Json> lines;
        std::optional<QStringList> coupons;  // none: the best
    };
    struct Priced {
        Json lines = Json::array(), promos = Json::array(), coupons = Json::array(), warnings = Json::array();
        qint64 goods = 0, discount = 0, subsidy = 0;
        QString couponid;                             // the coupon applied, "" for none
        QList<std::pair<QString, qint64>> applied;    // the promotions applied and what each took
    };
    // All stores of one checkout, so the platform offer is chosen over the whole
    // of it; platform: none the best, "0" none, else an offer's id. Fills
    // the preview's "platform" object.
    QList<Priced> price(const QString& sn, const QList<StoreAsk>& stores, const std::optional<QString>& platform,
                        Json& platformOut) const;
    // A checkout made at these prices: the coupons are used, the budgets spent.
    void settle(const QString& sn, const QList<StoreAsk>& stores, const QList<Priced>& priced, const Json& platformOut,
                const QStringList& orderids);
    // An order closed before it was paid gives back its coupons, budgets and uses.
    void release(const QString& orderid);

    // What a line of the store's product is for scopes: {"productid", "cats" (its
    // category and those above), "sections"}; none when the store has no such product.
    std::optional<Json> lineFacts(const QString& merchantid, const QString& productid) const;

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

private:
    qint64 now() const;
    Promo* promoOf(const QString& merchantid, const QString& promoid);
    PCoupon* pcouponOf(const QString& pcouponid);
    // The state as time has it: a running one is over from its end on.
    qint64 stateOf(const Promo& p) const;
    qint64 stateOf(const PCoupon& c) const;
    bool running(const Promo& p) const;
    bool running(const PCoupon& c) const;
    qint64 claims(const QString& sn, const QString& promoid, const QString& pcouponid) const;
    QString currencyOf(const QString& merchantid) const;
    QString zoneOf(const QString& merchantid) const;
    std::optional<qint64> msOf(const QString& merchantid, const QString& local) const;
    Json ruleOf(const Json& cond, const Json& action, const QString& unit, bool isAsset) const;
    Json heldJson(const Held& h, const QString& lang) const;
    bool covers(const Json& scope, const Json& line) const;
    bool budgetLeft(const QString& budget, qint64 used, qint64 more) const;
    QString claimRefusal(const QString& sn, const Promo& p) const;
    QString claimRefusal(const QString& sn, const PCoupon& c) const;
    QString newCoupon(const QString& sn, qint64 kind, const QString& merchantid, const QString& promoid,
                      const QString& pcouponid, qint64 validDays, qint64 endMs);

    SealedReply storeView(const Json& body, const QString& sn) const;
    SealedReply claim(const Json& body, const QString& sn);
    SealedReply mine(const Json& body, const QString& sn, const QString& lang);
    SealedReply pcList() const;
    SealedReply pcClaim(const Json& body, const QString& sn);
    SealedReply merchant(const QString& path, const Json& body, const QString& sn);
    SealedReply savePromo(const QString& merchantid, const Json& body);
    SealedReply admin(const QString& path, const Json& body, const PeerSession& session);
    SealedReply stepped(const QString& path, const Json& body, const QString& sn, const std::function<SealedReply()>& apply);
    SealedReply savePCoupon(const Json& body);
    Json budgetForm(const PCoupon& c) const;
    // Why a budget request no longer fits the coupon; "" when it does.
    QString budgetMismatch(const Json& data) const;
    bool executeBudget(const Json& data);
    void attachFlow();

    ShopPeer* m_shop;
    AdminPeer* m_staff = nullptr;
    AuthPeer* m_auth = nullptr;
    FlowPeer* m_flow = nullptr;
    QHash<QString, int> m_posts;
    QHash<QString, qint64> m_uses;  // "sn|promoid" or "sn|pcouponid" -> checkouts that used it
    struct Spent {
        QString sn, promoid, pcouponid;
        qint64 amount = 0;
    };
    QHash<QString, QList<Spent>> m_spent;  // orderid -> what its checkout took
    qint64 m_nextPromo = 6100001;
    qint64 m_nextPCoupon = 8100001;
    qint64 m_nextCoupon = 5100001;
};

}  // namespace zk::peer
