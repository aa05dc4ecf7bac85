// The peer's promotions by raw posts, in process, over the demo of
// scripts/run.sh: claims held to the store's owner and the per-user limit,
// the held coupons by tab, the merchant's promotions through their states and
// versions, the platform staff's coupons behind a plan and their budget
// through the approval flow, and the checkout's pricing: what each kind takes
// off and how it is split over the lines, the best coupon, none,
// a chosen one out of reach, a stopped promotion and a spent budget refusing
// the submit with a fresh preview.
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "peer/shop_peer.h"
#include "peer/test_peer.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::peer::shop_promo_peer_test {

// The tests act on this one store. kOwner runs it and kBuyer holds no role in it, which the
// refused merchant list with shop.no_permission depends on.
const QString kStore = QStringLiteral("1001");
const QString kOwner = QString::fromLatin1(ShopMerchantPeer::kOwnerSn);
const QString kBuyer = QStringLiteral("61000002");
const QString kStaff = QStringLiteral("61000009");
// Reviews the requests kStaff files.
const QString kReviewer = QStringLiteral("61000010");

// Gives an empty string when j is not an object, the key is absent or the value is not a string. A
// number under the key therefore reads as "", so values sent as numbers, such as ver or state, are
// compared on the Json itself.
std::string str(const Json& j, const char* key) { return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string(); }
QString qstr(const Json& j, const char* key) { return QString::fromStdString(str(j, key)); }
std::string key(const Json& reply) { return str(reply, "key"); }
// A missing state counts as 0, so the empty object that post returns for an unknown path reads as
// a failure.
bool ok(const Json& reply) { return reply.value("state", 0) >= 1; }
// Falls back to an empty object, so str and offers looked up in a failed reply come out empty and
// the expectation fails on its own line. A refused submit also has a value: the fresh preview.
Json value(const Json& reply) { return reply.value("value", Json::object()); }
// A save body as the app writes it, kept with the app's record tests.
Json golden(const char* name) {
    // EXPECT does not leave the function, and the parse is told not to throw, so a missing or
    // broken file gives a discarded Json value and a failed test instead of an exception.
    QFile f(test::dataPath(QStringLiteral("shop_promo/") + QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return Json::parse(f.readAll().toStdString(), nullptr, false);
}
// Amounts travel as decimal strings of minor units inside an object, for example {"amount":
// "200"}. Anything else gives 0, so an absent discount and a discount of zero look alike here.
qint64 amountOf(const Json& money) { return money.is_object() ? QString::fromStdString(str(money, "amount")).toLongLong() : 0; }

// GoogleTest builds a new fixture for each test, so promotions, carts and the clock changed by one
// test do not reach the next.
class ShopPromoPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        shop.install(peer);
        // The lambdas read the member at each call, so a test moves the time of the promotions and
        // the prices by assigning to clock.
        shop.promos.nowMs = [this] { return clock; };
        shop.prices.nowMs = [this] { return clock; };
        FlowFormsPeer::seedCatalogue(flow);
        flow.install(peer);
        // These two accounts file and approve the budget request. kBuyer is not registered as
        // staff, and the refused platform coupon list counts on that.
        admin.setStaff(kStaff, {});
        admin.setStaff(kReviewer, {});
        shop.promos.attach(&admin, &auth, &flow);
        shop.promos.seedDemo();
    }

    // The reply map of a post as sn ("" a guest).
    Json post(const QString& path, const Json& body, const QString& sn = kBuyer) {
        // The call is built by hand and given to the handler directly, so sn is taken as the
        // signed-in user without a login. The language is fixed because some expectations compare
        // English text, such as "RM 2 off".
        SealedCall call;
        call.body = body;
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        const SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        EXPECT_TRUE(handler) << path.toStdString();
        return handler ? handler(call).map : Json::object();
    }
    // Takes the body by value, so adding the store's id leaves the caller's copy as it was and the
    // same body can be sent again with other fields changed.
    Json merchant(const char* path, Json body, const QString& sn = kOwner) {
        body["merchantid"] = toStd(kStore);
        return post(QStringLiteral("/shop/m/promo/") + QString::fromLatin1(path), body, sn);
    }
    // A staff write answered through its plan: the plan first, then the authenticator code.
    Json staffWrite(const char* path, Json body) {
        const QString p = QStringLiteral("/admin/shop/pcoupon/") + QString::fromLatin1(path);
        const Json plan = post(p, body, kStaff);
        // The first reply is verify.required even for writes that are refused afterwards: an
        // outdated version or a wrong state shows up in the second reply, which is the one
        // returned. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(key(plan), "verify.required");
        body["stepname"] = "totpcode";
        body["stepvalue"] = AuthPeer::kDemoCode;
        return post(p, body, kStaff);
    }
    Json storeView(const QString& sn = kBuyer) { return value(post(QStringLiteral("/shop/promo/store"), Json{{"merchantid", toStd(kStore)}}, sn)); }
    // An offer that is not in the view gives an empty object, from which str reads "". The view
    // must hold a coupons list.
    Json offerOf(const Json& view, const QString& promoid) {
        for (const Json& c : view["coupons"])
            if (qstr(c, "promoid") == promoid) return c;
        return Json::object();
    }
    Json claim(const QString& promoid, const QString& sn = kBuyer) {
        return post(QStringLiteral("/shop/coupon/claim"), Json{{"merchantid", toStd(kStore)}, {"promoid", toStd(promoid)}}, sn);
    }
    // A preview of the buyer's demo cart line of the store, with the choices given.
    Json preview(const Json& coupons = nullptr, const Json& platform = nullptr, const QString& sn = kBuyer) {
        // The coupon choice has three forms. Null leaves the key out and the peer picks the best
        // coupon, an empty array asks for none, and an array of ids asks for just those. An empty
        // array is not null, so it does reach the body.
        Json perStore = Json{{"merchantid", toStd(kStore)}, {"locationid", "0"}, {"delivery", 4}};
        if (!coupons.is_null()) perStore["coupons"] = coupons;
        Json body{{"items", items(sn)}, {"per_store", Json::array({perStore})}};
        if (!platform.is_null()) body["platform_coupon"] = platform;
        return post(QStringLiteral("/shop/checkout/preview"), body, sn);
    }
    // Returns the ids of all lines in the cart of sn. A preview and the submit after it therefore
    // name the same lines, as long as the cart is not emptied between them.
    Json items(const QString& sn) {
        // A checkout takes its lines out of the cart: the next one starts from the demo lines again.
        if (shop.merges.carts.value(sn).isEmpty()) shop.cart.seedDemo(sn);
        Json ids = Json::array();
        for (const ShopMergePeer::CartItem& i : shop.merges.carts.value(sn)) ids.push_back(toStd(i.itemid));
        return ids;
    }
    // Works on a preview and on a submit refused with shop.price_changed, since both carry the
    // stores under value. A reply without stores gives an empty object, whose amounts read as 0,
    // so tests check for lines or coupons first.
    static Json storeOf(const Json& preview) {
        const Json stores = value(preview)["stores"];
        for (const Json& s : stores)
            if (qstr(s, "merchantid") == kStore) return s;
        return Json::object();
    }

    // The time source of the whole fixture, in the zone the store's local times are read in:
    // "2026-12-28 09:00" in a save body is one hour before it. It stands ahead of auth and flow
    // because members are initialised in the order they are declared.
    qint64 clock = QDateTime(QDate(2026, 12, 28), QTime(10, 0), QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch();
    TestPeer peer;
    ShopPeer shop;
    AdminPeer admin;
    AuthPeer auth{[this] { return clock; }};
    // Takes the addresses of admin and auth, so it is declared after both.
    FlowPeer flow{&admin, &auth, [this] { return clock; }};
};

// Walks one coupon promotion with a limit of two per user: refused for the owner and a guest,
// claimed twice by the buyer, refused the third time, then stopped. The view and the claim must
// agree at each point, since the view's reason announces the refusal.
TEST_F(ShopPromoPeerTest, ClaimsFollowTheLimitAndTheOwnerAndLandInTheFirstTab) {
    const QString coupon = shop.promos.demoCoupon;
    Json view = storeView();
    ASSERT_EQ(view["promos"].size(), 3u) << "tiers, the coffee rate and the gift; not the draft";
    EXPECT_TRUE(offerOf(view, coupon)["can_claim"].get<bool>());
    // The owner still sees the offer, but with the reason it cannot be claimed; the claim itself
    // is refused on the same ground.
    EXPECT_EQ(str(offerOf(storeView(kOwner), coupon), "reason"), "self_store");
    EXPECT_EQ(key(claim(coupon, kOwner)), "shop.promo_self_store");
    EXPECT_EQ(key(claim(coupon, QString())), "shop.login_required");

    const Json first = claim(coupon);
    ASSERT_TRUE(ok(first)) << first.dump();
    // A held coupon gets its own expiry, counted from the claim: 14 × 86,400,000 ms =
    // 1,209,600,000 ms after the clock.
    EXPECT_EQ(value(first)["expire_ms"], clock + 14 * 86400000LL) << "valid 14 days, before the promotion ends";
    ASSERT_TRUE(ok(claim(coupon)));
    view = storeView();
    // Two claims have gone through, which is the limit. The offer stays listed, so the shopper
    // sees why it cannot be claimed again.
    EXPECT_EQ(offerOf(view, coupon)["claimed"], 2);
    EXPECT_FALSE(offerOf(view, coupon)["can_claim"].get<bool>());
    EXPECT_EQ(str(offerOf(view, coupon), "reason"), "limit");
    EXPECT_EQ(key(claim(coupon)), "shop.coupon_limit");

    const Json mine = value(post(QStringLiteral("/shop/coupon/mine"), Json{{"tab", 1}}));
    ASSERT_EQ(mine["items"].size(), 2u);
    EXPECT_EQ(str(mine, "next"), "0");
    EXPECT_EQ(str(mine["items"][0], "name"), "RM 2 off");
    EXPECT_EQ(str(mine["items"][0]["store"], "name"), "Kopi Kampung");
    EXPECT_EQ(mine["items"][0]["rule"]["off"]["fiat"], "MYR");
    EXPECT_TRUE(value(post(QStringLiteral("/shop/coupon/mine"), Json{{"tab", 2}}))["items"].empty());

    // Stopped, the coupons are void and move to the third tab.
    ASSERT_TRUE(shop.promos.stopMeanwhile(coupon));
    EXPECT_TRUE(value(post(QStringLiteral("/shop/coupon/mine"), Json{{"tab", 1}}))["items"].empty());
    EXPECT_EQ(value(post(QStringLiteral("/shop/coupon/mine"), Json{{"tab", 3}}))["items"][0]["state"], 5);
}

// Takes a promotion of each kind from draft to deletion. An accepted change raises the version by
// one and a refused one leaves it: save gives 1, start 2, the edit while running 3, the edit by
// someone else 4, stop 5.
TEST_F(ShopPromoPeerTest, EachKindGoesThroughItsStatesByVersion) {
    const Json scope = Json::object();
    struct Case {
        int kind;
        Json cond, action;
    };
    // One valid save body per kind, in the shape that kind takes: a coupon's amount off, spending
    // tiers, a rate with a cap, a rate for the second piece, and gift lines. Amounts are strings
    // of minor units and rates are numbers out of 10000.
    const Case cases[] = {
        {1, Json{{"min", "1000"}, {"scope", scope}, {"valid_days", 3}}, Json{{"off", "200"}}},
        {2, Json{{"scope", scope}}, Json{{"tiers", Json::array({Json{{"min", "1000"}, {"off", "100"}}, Json{{"min", "2000"}, {"off", "300"}}})}}},
        {3, Json{{"scope", Json{{"cats", Json::array({11})}}}}, Json{{"bps", 1250}, {"cap", "500"}}},
        {4, Json{{"scope", scope}}, Json{{"bps", 0}}},
        {5, Json{{"min", "6000"}, {"scope", scope}}, Json{{"gifts", Json::array({Json{{"productid", "1001001"}, {"skuid", "0"}, {"qty", "2"}}})}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The id "0" with version 0 asks for a new promotion. The start lies an hour before the
        // clock, so once started the promotion is inside its period, and the issue limit is set
        // for the coupon kind alone.
        Json body{{"promoid", "0"}, {"ver", 0}, {"kind", c.kind}, {"name", "Trial"}, {"cond", c.cond}, {"action", c.action},
                  {"per_user", 1}, {"start", "2026-12-28 09:00"}, {"end", "2026-12-31 21:00"}, {"budget", "5000"}, {"issue_max", c.kind == 1 ? 500 : 0}};
        const Json saved = merchant("save", body);
        ASSERT_TRUE(ok(saved)) << saved.dump();
        const QString id = qstr(value(saved), "promoid");
        Json got = value(merchant("get", Json{{"promoid", toStd(id)}}));
        EXPECT_EQ(got["state"], 1);
        EXPECT_EQ(got["ver"], 1);
        // The end was sent as local text without a zone. It has to come back as that moment in
        // Kuala Lumpur time, whatever zone the test machine uses.
        EXPECT_EQ(got["end_ms"], QDateTime(QDate(2026, 12, 31), QTime(21, 0), QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch());
        // The draft is at version 1, so 0 is refused before anything changes, and the next start
        // with 1 still fits.
        EXPECT_EQ(key(merchant("start", Json{{"promoid", toStd(id)}, {"ver", 0}})), "shop.conflict");
        ASSERT_TRUE(ok(merchant("start", Json{{"promoid", toStd(id)}, {"ver", 1}})));
        EXPECT_EQ(key(merchant("delete", Json{{"promoid", toStd(id)}, {"ver", 2}})), "shop.promo_locked");

        // Running: the terms stay; the budget grows and the end moves later.
        body["promoid"] = toStd(id);
        // Starting made it version 2. The three refused saves below do not raise it, so the same
        // number serves until one is accepted.
        body["ver"] = 2;
        body["name"] = "Renamed";
        EXPECT_EQ(key(merchant("save", body)), "shop.promo_locked");
        // The name is put back before the budget is tried, and the budget before the end, so each
        // save has a single fault and the reply can be tied to it.
        body["name"] = "Trial";
        // The running promotion was saved with 5000. Lowering it to 4000 is refused with the field
        // named, while 9000 is taken further down.
        body["budget"] = "4000";
        EXPECT_EQ(str(value(merchant("save", body)), "field"), "budget");
        body["budget"] = "9000";
        body["end"] = "2026-12-30 21:00";
        EXPECT_EQ(str(value(merchant("save", body)), "field"), "period");
        body["end"] = "2027-01-02 21:00";
        ASSERT_TRUE(ok(merchant("save", body)));
        got = value(merchant("get", Json{{"promoid", toStd(id)}}));
        // The accepted save moved the version from 2 to 3; the refusals before it left no trace.
        EXPECT_EQ(got["ver"], 3);
        EXPECT_EQ(got["budget"]["amount"], "9000");

        // Saved by someone else meanwhile: the version held is outdated.
        ASSERT_TRUE(shop.promos.editMeanwhile(id, [](ShopPromoPeer::Promo& p) { p.name = QStringLiteral("Theirs"); }));
        EXPECT_EQ(key(merchant("stop", Json{{"promoid", toStd(id)}, {"ver", 3}})), "shop.conflict");
        EXPECT_EQ(key(merchant("save", body)), "shop.conflict");
        ASSERT_TRUE(ok(merchant("stop", Json{{"promoid", toStd(id)}, {"ver", 4}})));
        // A stopped promotion can be deleted at once, except for a coupon, which buyers may still
        // hold.
        const Json deleted = merchant("delete", Json{{"promoid", toStd(id)}, {"ver", 5}});
        if (c.kind == 1) {
            EXPECT_EQ(key(deleted), "shop.promo_locked") << "a coupon promotion is kept until its end";
            // The end itself already counts as over, so the same delete passes with the clock
            // exactly on end_ms. Version 5 still fits because the refused delete did not change
            // it.
            clock = got["end_ms"].get<qint64>();
            EXPECT_TRUE(ok(merchant("delete", Json{{"promoid", toStd(id)}, {"ver", 5}})));
            // The clock goes back to its first value, or the later kinds would be saved and
            // started with periods that are already over.
            clock = QDateTime(QDate(2026, 12, 28), QTime(10, 0), QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch();
        } else {
            EXPECT_TRUE(ok(deleted));
        }
    }
    // A category that is not a decimal id, and someone without the permission.
    Json bad{{"promoid", "0"}, {"ver", 0}, {"kind", 3}, {"name", "x"}, {"cond", Json{{"scope", Json{{"cats", Json::array({"tea"})}}}}},
             {"action", Json{{"bps", 100}}}, {"per_user", 0}, {"start", "2026-12-28 09:00"}, {"end", "2026-12-29 09:00"}, {"budget", ""}, {"issue_max", 0}};
    EXPECT_EQ(str(value(merchant("save", bad)), "field"), "scope");
    EXPECT_EQ(key(merchant("list", Json{{"state", 0}}, kBuyer)), "shop.no_permission");
    // Each trial promotion was deleted in the loop, so the count also shows that none of them was
    // left running.
    const Json list = value(merchant("list", Json{{"state", 2}}));
    EXPECT_EQ(list["items"].size(), 5u) << "the demo's running ones";
}

// A platform coupon is saved without a budget, and the budget arrives through an approved request.
// The coupon's version ties the two together: the request carries the version it was filed on, and
// the approval raises it.
TEST_F(ShopPromoPeerTest, StaffSaveBehindAPlanAndABudgetIsApprovedThroughTheFlow) {
    EXPECT_EQ(key(post(QStringLiteral("/admin/shop/pcoupon/list"), Json{{"state", 0}}, kBuyer)), "system.permission_denied");
    // Platform coupons take their period as milliseconds instead of local text. The start is an
    // hour ahead of the clock, so the coupon has not begun, and the later refusal to stop it and
    // the accepted delete both rest on that.
    const Json saved = staffWrite("save", Json{{"pcouponid", "0"}, {"ver", 0}, {"kind", 1}, {"name", "Launch"},
                                               {"cond", Json{{"min", "100"}, {"scope", Json{{"cats", Json::array({11})}}}}},
                                               {"action", Json{{"off", "30"}}}, {"asset", "PTS"}, {"per_user", 1}, {"issue_max", 0},
                                               {"start_ms", clock + 3600000}, {"end_ms", clock + 86400000}});
    ASSERT_TRUE(ok(saved)) << saved.dump();
    const QString id = qstr(value(saved), "pcouponid");
    const Json coupon = value(post(QStringLiteral("/admin/shop/pcoupon/get"), Json{{"pcouponid", toStd(id)}}, kStaff));
    // The category was sent as the number 11 and comes back as a string, so ids have one form in
    // replies.
    EXPECT_EQ(coupon["cats"], Json::array({"11"}));
    // The coupon hands out the ready form for its budget request. The budget key stays away until
    // a request has been approved.
    ASSERT_TRUE(coupon.contains("budget_form"));
    EXPECT_FALSE(coupon.contains("budget"));

    // A request filed on an older version is refused; one on the present terms is approved and sets the budget.
    Json stale = coupon["budget_form"];
    // The saved coupon is at version 1. Naming 0 makes the flow refuse the request when it is
    // filed, so no reviewer gets to see it.
    stale["ver"] = 0;
    stale["budget_pts"] = "5000";
    EXPECT_EQ(key(post(QStringLiteral("/admin/flow/start"), Json{{"biztype", "shop_pcoupon_budget"}, {"data", stale}}, kStaff)), "shop.conflict");
    Json form = coupon["budget_form"];
    form["budget_pts"] = "5000";
    const Json started = post(QStringLiteral("/admin/flow/start"), Json{{"biztype", "shop_pcoupon_budget"}, {"data", form}}, kStaff);
    ASSERT_TRUE(ok(started)) << started.dump();
    const QString instid = qstr(value(started), "instid");
    // A second account approves what kStaff filed. The version here is that of the request, read
    // from the flow just before the call, and not the coupon's.
    const Json approved = post(QStringLiteral("/admin/flow/act"),
                               Json{{"instid", toStd(instid)}, {"ver", flow.instance(instid)->ver}, {"action", "approve"}}, kReviewer);
    ASSERT_TRUE(ok(approved)) << approved.dump();
    EXPECT_EQ(flow.instance(instid)->state, 3);
    const Json after = value(post(QStringLiteral("/admin/shop/pcoupon/get"), Json{{"pcouponid", toStd(id)}}, kStaff));
    EXPECT_EQ(after["budget"]["amount"], "5000");
    // Setting the budget counts as a change of the coupon, from 1 to 2. Anyone still holding
    // version 1 gets a conflict, as the delete below shows.
    EXPECT_EQ(after["ver"], 2);

    // Not started: it cannot stop, and deletes; an outdated version conflicts.
    EXPECT_EQ(key(staffWrite("stop", Json{{"pcouponid", toStd(id)}, {"ver", 2}})), "shop.promo_locked");
    EXPECT_EQ(key(staffWrite("delete", Json{{"pcouponid", toStd(id)}, {"ver", 1}})), "shop.conflict");
    EXPECT_TRUE(ok(staffWrite("delete", Json{{"pcouponid", toStd(id)}, {"ver", 2}})));
    // The demo's running claimed coupon stops.
    const ShopPromoPeer::PCoupon* running = shop.promos.pcoupon(shop.promos.demoPlatformClaim);
    EXPECT_TRUE(ok(staffWrite("stop", Json{{"pcouponid", toStd(running->pcouponid)}, {"ver", running->ver}})));
    // The stopped demo coupon is the one entry. The coupon deleted above was never running and
    // does not appear among the stopped ones.
    EXPECT_EQ(value(post(QStringLiteral("/admin/shop/pcoupon/list"), Json{{"state", 3}}, kStaff))["items"].size(), 1u);
}

// Follows the store coupon through pricing, a refused submit and a used coupon's return. The
// preview's sign is sent back with the submit, and when the prices behind it have changed the peer
// refuses and answers with a new preview and sign.
TEST_F(ShopPromoPeerTest, TheCheckoutTakesTheBestCouponNoneOrTheChosenOneAndRefusesASubmitAfterAStop) {
    // Without a coupon held only the automatic promotions apply.
    const Json bare = storeOf(preview());
    ASSERT_FALSE(bare.empty());
    EXPECT_TRUE(bare["coupons"].empty());
    // Puts a coupon straight into the buyer's hands, without the claim request, and gives its id,
    // or an empty string when the promotion gives none.
    const QString held = shop.promos.grant(kBuyer, kStore, shop.promos.demoCoupon);
    const QString far = shop.promos.grant(kBuyer, kStore, shop.promos.demoFarCoupon);
    ASSERT_FALSE(held.isEmpty());
    ASSERT_FALSE(far.isEmpty());

    Json best = storeOf(preview());
    // Both coupons are listed although one cannot be used, so the shopper sees it with its reason.
    // The usable one comes first and is selected without being asked for.
    ASSERT_EQ(best["coupons"].size(), 2u);
    EXPECT_TRUE(best["coupons"][0]["selected"].get<bool>()) << best.dump();
    EXPECT_FALSE(best["coupons"][1]["usable"].get<bool>());
    EXPECT_EQ(str(best["coupons"][1], "reason"), "min_spend");
    const qint64 goods = amountOf(best["goods"]);
    const Json none = storeOf(preview(Json::array()));
    // The two previews differ in the coupon alone, so the automatic promotions cancel out and what
    // remains is the coupon's 200 minor units, RM 2.
    EXPECT_EQ(amountOf(best["discount"]) - amountOf(none["discount"]), 200) << "the coupon on top of the promotions";
    EXPECT_EQ(amountOf(best["payable"]), goods - amountOf(best["discount"])) << "pickup, no points";
    qint64 allocated = 0;
    // A line may come without a share, so the lookup falls back to null, which amountOf reads as
    // 0.
    for (const Json& l : best["lines"]) allocated += amountOf(l.value("alloc_disc", Json()));
    EXPECT_EQ(allocated, amountOf(best["discount"])) << "the lines carry the whole discount";
    // The coupon is applied after the automatic promotions and is therefore the last entry.
    EXPECT_EQ(str(best["promos"].back(), "couponid"), held.toStdString());

    EXPECT_FALSE(none["coupons"][0]["selected"].get<bool>());
    // A chosen coupon that cannot be used is dropped with a warning. The usable one is not put in
    // its place, so the discount equals that of the preview without coupons.
    const Json outOfReach = storeOf(preview(Json::array({toStd(far)})));
    EXPECT_EQ(amountOf(outOfReach["discount"]), amountOf(none["discount"]));
    ASSERT_EQ(outOfReach["warnings"].size(), 1u);
    EXPECT_EQ(str(outOfReach["warnings"][0], "key"), "shop.coupon_unavailable");
    EXPECT_EQ(str(outOfReach["warnings"][0]["args"], "why"), "min_spend");

    // Stopped between the preview and the submit: refused with the fresh preview, the coupon gone from it.
    const Json chosen = preview(Json::array({toStd(held)}));
    // The stop comes after the preview was signed, so the submit below carries a sign for a price
    // that no longer holds.
    ASSERT_TRUE(shop.promos.stopMeanwhile(shop.promos.demoCoupon));
    Json submit{{"items", items(kBuyer)}, {"per_store", Json::array({Json{{"merchantid", toStd(kStore)}, {"locationid", "0"},
                                                                          {"delivery", 4}, {"coupons", Json::array({toStd(held)})}}})},
                {"idem", std::string(32, 'a')}, {"sign", value(chosen)["sign"]}};
    const Json refused = post(QStringLiteral("/shop/checkout/submit"), submit);
    ASSERT_EQ(key(refused), "shop.price_changed");
    EXPECT_EQ(storeOf(refused)["coupons"].size(), 1u) << "only the coupon out of reach is listed";
    // Taking over the new sign is enough. The body still names the stopped coupon and keeps its
    // idem key, so a submit refused for its price does not use the key up.
    submit["sign"] = refused["value"]["sign"];
    ASSERT_TRUE(ok(post(QStringLiteral("/shop/checkout/submit"), submit)));

    // Checked out with the coupon then left unpaid: it is used, and back once the order closes.
    EXPECT_TRUE(shop.promos.grant(kBuyer, kStore, shop.promos.demoCoupon).isEmpty()) << "the stopped promotion gives no more";
    // The state is set in the peer's own list, because a stopped promotion grants nothing and this
    // part needs one more coupon from it.
    for (ShopPromoPeer::Promo& p : shop.promos.promos)
        if (p.promoid == shop.promos.demoCoupon) p.state = 2;  // it runs again
    const QString second = shop.promos.grant(kBuyer, kStore, shop.promos.demoCoupon);
    ASSERT_FALSE(second.isEmpty());
    const Json paidWith = preview(Json::array({toStd(second)}));
    // The accepted submit took the lines out of the cart, so the ids are read again from the
    // refilled one. This is a new order and gets its own idem key and sign.
    submit["items"] = items(kBuyer);
    submit["per_store"][0]["coupons"] = Json::array({toStd(second)});
    submit["idem"] = std::string(32, 'c');
    submit["sign"] = value(paidWith)["sign"];
    const Json made = post(QStringLiteral("/shop/checkout/submit"), submit);
    ASSERT_TRUE(ok(made)) << made.dump();
    // Gives 0 for a coupon that is not held. The cast keeps both returns of the lambda at one
    // type, which its deduced result needs.
    const auto stateOf = [&](const QString& id) {
        for (const ShopPromoPeer::Held& h : shop.promos.held)
            if (h.couponid == id) return h.state;
        return qint64(0);
    };
    // The order uses the coupon up as soon as it is made, before any payment; closing it unpaid
    // brings the state from 3 back to 1.
    EXPECT_EQ(stateOf(second), 3);
    const Json orders = value(made)["orders"];
    for (const Json& o : orders)
        if (qstr(o, "merchantid") == kStore) shop.orders.close(qstr(o, "orderid"), ShopOrderPeer::kUnpaidClosed, 0);
    EXPECT_EQ(stateOf(second), 1);
}

// A platform offer is kept apart from the store's discount: it shows as a subsidy on the store and
// on the line. It passes through the same refusal as a store coupon when it falls away between
// preview and submit.
TEST_F(ShopPromoPeerTest, APlatformOfferSubsidisesPointsGoodsUntilItsBudgetIsSpent) {
    const ShopPeer::Product* points = nullptr;
    // Takes the store's first product that is priced in points and not out of stock, since the
    // demo's platform coupon applies to points goods.
    for (const ShopPeer::Product& p : shop.products())
        if (!points && p.merchantid == kStore && p.currency == QLatin1String("PTS") && p.skus.first().stock != QLatin1String("out")) points = &p;
    ASSERT_NE(points, nullptr);
    const QString held = shop.promos.grantPlatform(kBuyer, shop.promos.demoPlatformClaim);
    ASSERT_FALSE(held.isEmpty());
    // Buys the product directly, without the cart. The platform coupon stands at the top of the
    // body, beside the purchase and not inside a store's choices.
    Json body{{"buy_now", Json{{"merchantid", toStd(kStore)}, {"productid", toStd(points->productid)},
                               {"skuid", toStd(points->skus.first().skuid)}, {"qty", "3"}}},
              {"platform_coupon", toStd(held)}};
    const Json first = value(post(QStringLiteral("/shop/checkout/preview"), body));
    const Json applied = first["platform"]["applied"];
    ASSERT_EQ(qstr(applied, "id"), held) << first["platform"].dump();
    const qint64 goods = amountOf(first["stores"][0]["goods"]);
    // The goods' worth comes from the reply, so the demo's prices may change. Goods of 1500 would
    // give 150, while goods of 3000 would give 300 and stop at the cap of 200.
    EXPECT_EQ(amountOf(applied["amount"]), std::min<qint64>(goods / 10, 200)) << "10 percent, capped";
    EXPECT_EQ(amountOf(first["stores"][0]["subsidy"]), amountOf(applied["amount"]));
    EXPECT_EQ(amountOf(first["stores"][0]["lines"][0]["alloc_sub"]), amountOf(applied["amount"]));

    // The budget runs out between the preview and the submit.
    ASSERT_TRUE(shop.promos.spendBudget(shop.promos.demoPlatformClaim));
    body["idem"] = std::string(32, 'b');
    body["sign"] = first["sign"];
    const Json refused = post(QStringLiteral("/shop/checkout/submit"), body);
    ASSERT_EQ(key(refused), "shop.price_changed");
    // The fresh preview no longer applies the offer, and the store's warnings say why the price
    // went up.
    EXPECT_FALSE(refused["value"]["platform"].contains("applied"));
    EXPECT_EQ(str(refused["value"]["stores"][0]["warnings"][0], "key"), "shop.coupon_unavailable");
}

// Prices three pieces of one product under a single promotion per case, then three different lines
// under one rate, to pin down the rounding. All the arithmetic is in integers of minor units.
TEST_F(ShopPromoPeerTest, EachKindTakesItsShareOffTheCoveredLinesInWholeMinorUnits) {
    const ShopPeer::Product& p = shop.products().at(0);  // of store 1001, in its currency
    ASSERT_EQ(p.currency, QStringLiteral("MYR"));
    const QString other = shop.products().at(1).productid;
    struct Case {
        const char* what;
        qint64 kind;
        Json cond, action;
        QString budget;
        QString sn;
        // The expected discount is worked out from the goods' worth in the reply, so the table
        // does not depend on the product's price.
        std::function<qint64(qint64 goods)> off;  // what comes off three pieces worth goods
        bool gift = false;
    };
    const auto scope = [](Json s) { return Json{{"scope", std::move(s)}}; };
    // With goods of 3000, for example: the tiers give 9 and not 7 + 9, the rate 333 gives 3000 ×
    // 9667 / 10000 = 2900, and the rate 9000 would give 300 but stops at 5. Three pieces hold one
    // pair, so half of one piece comes off, 500, and the third piece stays at full price. A budget
    // of 40 cuts an offer of 90.
    const Case cases[] = {
        {"tiers: the highest reached", 2, scope(Json::object()),
         Json{{"tiers", Json::array({Json{{"min", "1"}, {"off", "7"}}, Json{{"min", "2"}, {"off", "9"}}})}}, {}, kBuyer, [](qint64) { return 9; }},
        // A rate is the share still paid: 333 takes off the other 96.67 %, rounded down.
        {"a rate, rounded down", 3, scope(Json{{"cats", Json::array({1})}}), Json{{"bps", 333}}, {}, kBuyer,
         [](qint64 g) { return g * (10000 - 333) / 10000; }},
        {"a rate under its cap", 3, scope(Json::object()), Json{{"bps", 9000}, {"cap", "5"}}, {}, kBuyer, [](qint64) { return 5; }},
        {"the second of each pair", 4, scope(Json::object()), Json{{"bps", 5000}}, {}, kBuyer, [](qint64 g) { return g / 3 / 2; }},
        {"a budget nearly spent", 2, scope(Json::object()), Json{{"tiers", Json::array({Json{{"min", "1"}, {"off", "90"}}})}}, QStringLiteral("40"),
         kBuyer, [](qint64) { return 40; }},
        {"other goods only", 3, scope(Json{{"products", Json::array({toStd(other)})}}), Json{{"bps", 5000}}, {}, kBuyer,
         [](qint64) { return 0; }},
        {"the store's own staff", 3, scope(Json::object()), Json{{"bps", 5000}}, {}, kOwner, [](qint64) { return 0; }},
        {"a gift", 5, Json{{"min", "1"}, {"scope", Json::object()}},
         Json{{"gifts", Json::array({Json{{"productid", toStd(other)}, {"skuid", "0"}, {"qty", "1"}}})}}, {}, kBuyer, [](qint64) { return 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The demo's promotions would add their own discounts, so the one built for the case is
        // made the only one.
        shop.promos.promos.clear();
        ShopPromoPeer::Promo promo;
        promo.merchantid = kStore;
        promo.promoid = QStringLiteral("1");
        promo.kind = c.kind;
        promo.name = QString::fromLatin1(c.what);
        promo.cond = c.cond;
        promo.action = c.action;
        promo.budget = c.budget;
        // The promotion needs both a period around the clock and the running state. It goes
        // straight into the peer's list, without the checks of a save.
        promo.startMs = clock - 1;
        promo.endMs = clock + 1000;
        promo.state = 2;
        shop.promos.promos.append(promo);
        const Json body{{"buy_now", Json{{"merchantid", toStd(kStore)}, {"productid", toStd(p.productid)},
                                         {"skuid", toStd(p.skus.first().skuid)}, {"qty", "3"}}}};
        const Json s = value(post(QStringLiteral("/shop/checkout/preview"), body, c.sn))["stores"][0];
        const qint64 goods = amountOf(s["goods"]);
        ASSERT_GT(goods, 0);
        EXPECT_EQ(amountOf(s["discount"]), c.off(goods));
        EXPECT_EQ(amountOf(s["lines"][0].value("alloc_disc", Json())), c.off(goods)) << "one line carries it all";
        // A gift is added as a line of its own, priced at zero, so it changes the number of lines
        // but neither the goods nor the discount.
        EXPECT_EQ(s["lines"].size(), c.gift ? 2u : 1u);
        if (c.gift) {
            EXPECT_TRUE(s["lines"][1]["gift"].get<bool>());
            EXPECT_EQ(amountOf(s["lines"][1]["line"]), 0);
            EXPECT_EQ(s["promos"][0]["kind"], 5);
        }
        // The store's own staff get a warning that explains the missing discount. Goods that a
        // promotion does not cover are no reason for one, so the case with other goods expects
        // none.
        EXPECT_EQ(s["warnings"].empty(), c.sn != kOwner) << s["warnings"].dump();
    }

    // Over three lines the shares add up to the discount, the rounding on the last.
    shop.promos.promos.last().kind = 3;
    shop.promos.promos.last().action = Json{{"bps", 3333}};
    QList<ShopMergePeer::CartItem>& cart = shop.merges.carts[kBuyer];
    Json ids = Json::array();
    // Fills the cart by hand with one piece each of three products, under the ids 770, 771 and
    // 772, so that the amounts can differ from line to line.
    for (int n : {0, 1, 2}) {
        const ShopPeer::Product& line = shop.products().at(n);
        const QString id = QStringLiteral("77") + QString::number(n);
        cart.append({id, Json{{"itemid", toStd(id)}, {"merchantid", toStd(kStore)}, {"locationid", "0"}, {"productid", toStd(line.productid)},
                              {"skuid", toStd(line.skus.first().skuid)}, {"qty", "1"}}});
        ids.push_back(toStd(id));
    }
    const Json s = value(post(QStringLiteral("/shop/checkout/preview"), Json{{"items", ids}}))["stores"][0];
    ASSERT_EQ(s["lines"].size(), 3u);
    qint64 shares = 0;
    for (const Json& l : s["lines"]) shares += amountOf(l["alloc_disc"]);
    EXPECT_EQ(shares, amountOf(s["discount"]));
    // The rate is applied to the sum and rounded down once. Three lines of 100 would give 300 ×
    // 6667 / 10000 = 200, while rounding each line down by itself would give 3 × 66 = 198; the
    // last line makes up such a gap.
    EXPECT_EQ(amountOf(s["discount"]), amountOf(s["goods"]) * (10000 - 3333) / 10000);
}

// The demo's running coupon saved as the app writes it back: its terms in the
// app's key order, only the issue limit raised. The terms are compared by
// value, not by the order their keys were written in.
TEST_F(ShopPromoPeerTest, TheDemosRunningCouponTakesARaisedIssueLimitWithItsTermsUnchanged) {
    const QString id = shop.promos.demoCoupon;
    const Json got = value(merchant("get", Json{{"promoid", toStd(id)}}));
    ASSERT_EQ(got["state"], 2);
    // The get reply nests the amounts under rule, while a save takes them as plain strings in cond
    // and action, so the body is put together again from the reply. Each value is copied back
    // unchanged.
    const Json terms{
        {"merchantid", toStd(kStore)},
        {"promoid", toStd(id)},
        {"ver", got["ver"]},
        {"kind", 1},
        {"name", got["name"]},
        {"cond",
         Json{{"min", got["rule"]["min"]["amount"]}, {"scope", Json::object()}, {"valid_days", got["valid_days"]}}},
        {"action", Json{{"off", got["rule"]["off"]["amount"]}}},
        {"per_user", got["per_user"]},
        {"start", got["start"]},
        {"end", got["end"]},
        {"budget", ""}};
    // Saving a running promotion without any change is accepted. If terms that only differ in form
    // were taken as changed, this save would be refused with shop.promo_locked.
    Json same = terms;
    same["issue_max"] = got["issue_max"];
    const Json untouched = post(QStringLiteral("/shop/m/promo/save"), same, kOwner);
    ASSERT_TRUE(ok(untouched)) << untouched.dump();

    Json raised = terms;
    // The version comes from the reply just received, so the next save is not refused as outdated.
    raised["ver"] = value(untouched)["ver"];
    raised["issue_max"] = got["issue_max"].get<qint64>() + 100;
    const Json saved = post(QStringLiteral("/shop/m/promo/save"), raised, kOwner);
    ASSERT_TRUE(ok(saved)) << saved.dump();
    EXPECT_EQ(value(merchant("get", Json{{"promoid", toStd(id)}}))["issue_max"], raised["issue_max"]);

    // Starts from the accepted body with its new version, so the name is the single difference and
    // the refusal cannot come from the version.
    Json renamed = raised;
    renamed["ver"] = value(saved)["ver"];
    renamed["name"] = "Renamed";
    EXPECT_EQ(key(post(QStringLiteral("/shop/m/promo/save"), renamed, kOwner)), "shop.promo_locked")
        << "its name is a term";
}

// Every key of the app's save bodies is read under its name; only what the
// store lacks (its ids, products and dates) is set to the demo's.
TEST_F(ShopPromoPeerTest, TheAppsSaveBodiesAreTakenAsWritten) {
    // The first body edits a promotion that already exists, so one with its id, version and kind
    // is put in place first. The save then takes version 3 to 4, and its start a day ahead keeps
    // it from having begun.
    ShopPromoPeer::Promo held;
    held.merchantid = kStore;
    held.promoid = QStringLiteral("41");
    held.ver = 3;
    held.kind = 1;
    held.startMs = clock + 86400000;
    held.endMs = clock + 2 * 86400000;
    shop.promos.promos.append(held);
    Json kind1 = golden("promo_save_kind1.json");
    kind1["start"] = "2027-01-01 00:00";
    kind1["end"] = "2027-01-08 00:00";
    // Sent through post and not through merchant, which would write its own merchantid over the
    // one in the body.
    const Json saved1 = post(QStringLiteral("/shop/m/promo/save"), kind1, kOwner);
    ASSERT_TRUE(ok(saved1)) << saved1.dump();
    const Json got1 = value(merchant("get", Json{{"promoid", "41"}}));
    EXPECT_EQ(got1["ver"], 4);
    EXPECT_EQ(got1["name"], kind1["name"]);
    EXPECT_EQ(got1["rule"]["off"]["amount"], "300");
    EXPECT_FALSE(got1["rule"].contains("min")) << "a minimum of 0 is none";
    EXPECT_EQ(got1["valid_days"], 7);
    EXPECT_EQ(got1["budget"]["amount"], "100000");
    EXPECT_EQ(got1["issue_max"], 200);

    Json kind5 = golden("promo_save_kind5_new.json");
    // The gift must be a product this store has, so the id in the body is replaced; the other gift
    // fields stay as written.
    kind5["action"]["gifts"][0]["productid"] = toStd(shop.products().at(1).productid);
    kind5["start"] = "2027-01-01 00:00";
    kind5["end"] = "2027-01-08 00:00";
    const Json saved5 = post(QStringLiteral("/shop/m/promo/save"), kind5, kOwner);
    ASSERT_TRUE(ok(saved5)) << saved5.dump();
    const Json got5 = value(merchant("get", Json{{"promoid", value(saved5)["promoid"]}}));
    EXPECT_EQ(got5["rule"]["gifts"], kind5["action"]["gifts"]);
    EXPECT_EQ(got5["rule"]["min"]["amount"], "5000");
    // A promotion saved without a budget has no budget key in the reply, rather than one of zero.
    EXPECT_FALSE(got5.contains("budget"));

    for (const char* name : {"pcoupon_save_kind1.json", "pcoupon_save_kind2.json"}) {
        SCOPED_TRACE(name);
        Json body = golden(name);
        // An id other than "0" makes the body an edit, which needs a stored coupon of the same id,
        // kind and version, or the save would find nothing to change.
        if (body["pcouponid"] != "0") {
            ShopPromoPeer::PCoupon was;
            was.pcouponid = QString::fromStdString(body["pcouponid"].get<std::string>());
            was.kind = body["kind"].get<qint64>();
            was.ver = body["ver"].get<qint64>();
            was.startMs = clock + 86400000;
            was.endMs = clock + 2 * 86400000;
            shop.promos.pcoupons.append(was);
        }
        // Both times are ahead of the clock, one and two hours, so the bodies stay valid whatever
        // dates they were written with.
        body["start_ms"] = clock + 3600000;
        body["end_ms"] = clock + 7200000;
        const Json saved = staffWrite("save", body);
        ASSERT_TRUE(ok(saved)) << saved.dump();
        const Json got = value(post(QStringLiteral("/admin/shop/pcoupon/get"), Json{{"pcouponid", value(saved)["pcouponid"]}}, kStaff));
        EXPECT_EQ(got["name"], body["name"]);
        EXPECT_EQ(got["per_user"], body["per_user"]);
        EXPECT_EQ(got["issue_max"], body["issue_max"]);
        EXPECT_EQ(got["budget_form"]["cond"], body["cond"]) << "the budget request's snapshot is what was saved";
        EXPECT_EQ(got["budget_form"]["action"], body["action"]);
    }
}

}  // namespace zk::peer::shop_promo_peer_test
