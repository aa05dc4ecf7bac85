// The promotion and platform coupon records: what each state allows on the
// caller's clock (a kind-1 coupon's delete locked until its end, to the
// millisecond), lenient reading of both records, the platform coupon's asset,
// and both save bodies key for key and in order.
#include "models/shop/promo/shop_pcoupon.h"
#include "models/shop/promo/shop_promo.h"

#include "support/test_util.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zk::shop_promo_records_test {

// The bodies as the server reads them, kept beside the test peer's fixtures.
QByteArray golden(const char* name) {
    QFile f(test::dataPath(QStringLiteral("shop_promo/") + QLatin1String(name)));
    // ASSERT cannot be used here, as it returns without a value. If the file does not open,
    // readAll gives no bytes and the caller's comparison fails too.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The fixtures are indented by two spaces and end in a newline. They are compared byte for byte,
// so key order and spacing count, not just the values.
QByteArray prettyBody(const Json& json) { return QByteArray::fromStdString(json.dump(2) + "\n"); }

// One end, in milliseconds, shared by the records below. Cases pass a clock just before, at or
// just after it to find the exact moment the lock opens.
constexpr qint64 kEnd = 1767225600000;

// Goes through fromJson and not through the fields, so the action tables also depend on kind,
// state and end_ms being read properly.
ShopPromo promo(qint64 kind, qint64 state) {
    return ShopPromo::fromJson(Json{{"kind", kind}, {"state", state}, {"end_ms", kEnd}});
}

ShopPCoupon pcoupon(qint64 kind, qint64 state, bool budgetForm) {
    Json j{{"kind", kind}, {"state", state}, {"end_ms", kEnd}};
    // The key is left out, not set to null, when there is no form. Its presence is what allows a
    // budget request in states 1 and 2.
    if (budgetForm) j["budget_form"] = Json{{"asset", "PTS"}};
    return ShopPCoupon::fromJson(j);
}

TEST(ShopPromoActsTest, EachStateAllowsItsActionsOnTheCallersClock) {
    // One state on one clock, with the flags it must give. The clock is an argument, so no case
    // depends on the time of the run.
    struct Case {
        const char* name;
        qint64 kind, state, now;
        // Filled by position, so the order in this comment has to follow the type's fields. An
        // empty pair of braces means nothing is allowed.
        ShopPromoActs want;  // save, limited, start, stop, remove, deleteLocked
    };
    // The lock needs kind 1, state 3 and a clock before the end. At kEnd - 1 the delete is locked,
    // at kEnd it is allowed, so the end itself counts as over. Kinds 2 and 5 can be deleted before
    // their end, and an unknown state allows nothing.
    const Case cases[] = {
        {"not started", 1, 1, kEnd, {true, false, true, false, true, false}},
        {"running", 3, 2, 0, {true, true, false, true, false, false}},
        {"kind 1 over, end still ahead", 1, 3, kEnd - 1, {false, false, false, false, false, true}},
        {"kind 1 over, at its end", 1, 3, kEnd, {false, false, false, false, true, false}},
        {"kind 1 over, after its end", 1, 3, kEnd + 1, {false, false, false, false, true, false}},
        {"kind 2 over before its end", 2, 3, kEnd - 1, {false, false, false, false, true, false}},
        {"kind 5 over before its end", 5, 3, 0, {false, false, false, false, true, false}},
        {"state 0", 1, 0, kEnd, {}},
        {"state 4", 1, 4, kEnd, {}},
        {"state -1", 2, -1, kEnd, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ShopPromoActs::of(promo(c.kind, c.state), c.now), c.want) << c.name;
    // A promotion not yet created can be saved and nothing else. This is not the same as state 1,
    // which also allows start and remove.
    EXPECT_EQ(ShopPromoActs::fresh(), (ShopPromoActs{true, false, false, false, false, false}));
}

// The same clock rule for platform coupons, with one more input: the budget form. Unlike a running
// promotion, a running platform coupon cannot be saved; it can be stopped, and asked budget for if
// it has the form.
TEST(ShopPromoActsTest, PlatformCouponStatesAllowTheirActionsOnTheCallersClock) {
    struct Case {
        const char* name;
        qint64 kind, state;
        bool budgetForm;
        qint64 now;
        ShopPCouponActs want;  // save, budgetRequest, stop, remove, deleteLocked
    };
    // The two finished kind 1 rows do carry a budget form and still allow no request, so the form
    // counts in states 1 and 2 alone.
    const Case cases[] = {
        {"not started with a budget form", 1, 1, true, 0, {true, true, false, true, false}},
        {"not started without one", 1, 1, false, 0, {true, false, false, true, false}},
        {"running with a budget form", 2, 2, true, 0, {false, true, true, false, false}},
        {"running without one", 1, 2, false, 0, {false, false, true, false, false}},
        {"kind 1 over, one ms before its end", 1, 3, true, kEnd - 1, {false, false, false, false, true}},
        {"kind 1 over, at its end", 1, 3, true, kEnd, {false, false, false, true, false}},
        {"kind 2 over before its end", 2, 3, false, kEnd - 1, {false, false, false, true, false}},
        {"state 0", 1, 0, true, 0, {}},
        {"state 9", 2, 9, true, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopPCouponActs::of(pcoupon(c.kind, c.state, c.budgetForm), c.now), c.want) << c.name;
    EXPECT_EQ(ShopPCouponActs::fresh(), (ShopPCouponActs{true, false, false, false, false}));

    // Whatever is not a map reads as a coupon of kind 0 in state 0, which allows nothing.
    for (const Json& odd : {Json::array({1}), Json(5), Json(nullptr)}) {
        // Reading must not throw on a list, a number or a null, since the record comes straight
        // from a reply.
        const ShopPCoupon c = ShopPCoupon::fromJson(odd);
        EXPECT_EQ(c.kind, 0);
        EXPECT_EQ(c.state, 0);
        EXPECT_EQ(ShopPCouponActs::of(c, 0), ShopPCouponActs{});
    }
}

TEST(ShopPCouponTest, ReadsLenientlyAndFindsItsAsset) {
    // Nearly each value has the wrong type or a gap, to show that one bad field falls back by
    // itself and leaves its neighbours readable.
    const ShopPCoupon c = ShopPCoupon::fromJson(Json{
        {"pcouponid", 77},
        {"kind", "2"},
        {"state", "live"},
        {"ver", 2.9},
        {"cats", Json::array({12, "", nullptr, "7"})},
        {"rule", "off"},
        {"budget", Json{{"amount", "100"}}},
        {"used", Json{{"asset", "PTS"}, {"amount", "4"}}},
        {"budget_form", Json{{"asset", "GEM"}, {"note", 1}}},
        {"issued", "3"},
    });
    EXPECT_EQ(c.pcouponid, QStringLiteral("77"));
    EXPECT_EQ(c.kind, 2);
    // A text that is no number reads as 0, and state 0 allows no action.
    EXPECT_EQ(c.state, 0);
    // Fractions are cut, not rounded: 2.9 gives 2.
    EXPECT_EQ(c.ver, 2);
    EXPECT_EQ(c.issued, 3);
    // The empty text and the null are dropped, and the number 12 becomes a text.
    EXPECT_EQ(c.cats, (QStringList{"12", "7"}));
    // The rule came as a text, not a map, so it reads as an empty rule and the coupon is still
    // usable.
    EXPECT_TRUE(c.rule.tiers.isEmpty());
    EXPECT_FALSE(c.rule.off.has_value());
    ASSERT_TRUE(c.budgetForm.has_value());
    // The budget form is kept whole, including keys this record does not interpret, such as note.
    EXPECT_EQ(c.budgetForm->dump(), R"({"asset":"GEM","note":1})");
    EXPECT_EQ(ShopPCoupon::fromJson(Json{{"kind", 2.9}}).kind, 2);

    struct Case {
        const char* name;
        Json in;
        const char* asset;
    };
    // The asset of the budget goes before that of used. A budget that has an amount but no asset
    // does not end the search, and a budget form is enough when it is the sole source.
    const Case cases[] = {
        {"budget names it", Json{{"budget", Json{{"asset", "GEM"}}}, {"used", Json{{"asset", "PTS"}}}}, "GEM"},
        {"budget names none, used does", Json{{"budget", Json{{"amount", "1"}}}, {"used", Json{{"asset", "PTS"}}}}, "PTS"},
        {"only the budget form", Json{{"budget_form", Json{{"asset", "GEM"}}}}, "GEM"},
        {"budget form without asset", Json{{"budget_form", Json::object()}}, ""},
        {"nothing tells", Json::object(), ""},
        {"budget form not a map", Json{{"budget_form", "GEM"}}, ""},
    };
    for (const Case& k : cases) EXPECT_EQ(ShopPCoupon::fromJson(k.in).asset(), QString(k.asset)) << k.name;
}

TEST(ShopPCouponTest, SaveBodyWritesElevenKeysInOrder) {
    // A new coupon: id and version stay at their defaults, and the fixture holds what those have
    // to look like on the wire.
    ShopPCouponSaveBody fresh;
    fresh.name = "  Year end  ";
    fresh.asset = " PTS ";
    fresh.kind = 1;
    fresh.perUser = 2;
    fresh.issueMax = 500;
    fresh.startMs = 1000;
    fresh.endMs = 2000;
    fresh.cond = Json{{"min", "100"}, {"valid_days", 7}, {"scope", Json{{"cats", Json::array({12})}}}};
    fresh.action = Json{{"bps", 8000}, {"cap", "50"}};
    EXPECT_EQ(prettyBody(fresh.toJson()), golden("pcoupon_save_kind1.json"));

    // A ladder carries no limit of issues, no threshold of its own and no days of validity, whatever it was given.
    ShopPCouponSaveBody ladder;
    // An id and a version make this the save of an existing coupon, where the first body was a new
    // one.
    ladder.pcouponid = "9";
    ladder.ver = 4;
    ladder.kind = 2;
    ladder.name = "Ladder";
    ladder.asset = "PTS";
    ladder.perUser = 1;
    ladder.issueMax = 30;
    ladder.cond = Json{{"min", "5"}, {"valid_days", 3}};
    ladder.action = Json{{"tiers", Json::array({Json{{"min", "100"}, {"off", "10"}}})}};
    EXPECT_EQ(prettyBody(ladder.toJson()), golden("pcoupon_save_kind2.json"));
}

TEST(ShopPromoRecordTest, ReadsPromotionsCouponsAndOffersLeniently) {
    // Numbers given as texts, an id given as a number and a limit that is no number, next to
    // well-formed values.
    const ShopPromo p = ShopPromo::fromJson(Json{
        {"promoid", 41},   {"kind", "3"},   {"name", "Autumn"},       {"rule", Json{{"bps", 9000}}},
        {"scope", Json{{"sections", Json::array({"2"})}}},          {"valid_days", 7},
        {"start", "2026-09-01 00:00"},      {"end_ms", 5},           {"state", 2}, {"ver", "6"},
        {"budget", Json{{"fiat", "MYR"}, {"amount", "100000"}}},    {"issue_max", "x"},
    });
    EXPECT_EQ(p.promoid, QStringLiteral("41"));
    EXPECT_EQ(p.kind, 3);
    EXPECT_EQ(p.rule.bps, std::optional<qint64>(9000));
    EXPECT_EQ(p.scope.sections, QStringList{"2"});
    EXPECT_EQ(p.start, QStringLiteral("2026-09-01 00:00"));
    // end_ms is given but the text end is not, and the reader does not make one up from the
    // milliseconds.
    EXPECT_EQ(p.end, QString());
    EXPECT_EQ(p.ver, 6);
    // "x" reads as 0, which the form treats as no limit.
    EXPECT_EQ(p.issueMax, 0);
    // A budget without decimals is still a budget, while used, absent from the record, stays unset
    // and does not become zero.
    ASSERT_TRUE(p.budget.has_value());
    EXPECT_FALSE(p.used.has_value());
    EXPECT_EQ(ShopPromo::fromJson(Json{{"kind", "x"}}).kind, 0);

    const ShopCouponOffer offer = ShopCouponOffer::fromJson(
        Json{{"promoid", "8"}, {"kind", 1}, {"claimed", 2}, {"can_claim", 1}, {"reason", "limit"}});
    EXPECT_EQ(offer.promo.promoid, QStringLiteral("8"));
    EXPECT_EQ(offer.claimed, 2);
    // The number 1 counts as true for a flag.
    EXPECT_TRUE(offer.canClaim);
    EXPECT_EQ(offer.reason, QStringLiteral("limit"));

    const ShopMyCoupon texted = ShopMyCoupon::fromJson(Json{{"couponid", "c1"}, {"kind", 3}, {"store", "Shop"}});
    // A store that is a text and not a map gives no store at all; the name is not taken from it.
    EXPECT_FALSE(texted.store.has_value());
    // A held coupon numbers its kinds differently from the rules: its kind 3 is worded as rule
    // kind 2, while kind 1 stays 1. Pass ruleKind(), not kind, where a rule kind is wanted.
    EXPECT_EQ(texted.ruleKind(), 2);
    const ShopMyCoupon stored = ShopMyCoupon::fromJson(Json{{"kind", 1}, {"store", Json{{"name", "Shop"}}}});
    ASSERT_TRUE(stored.store.has_value());
    EXPECT_EQ(stored.store->name, QStringLiteral("Shop"));
    EXPECT_EQ(stored.ruleKind(), 1);

    // The expiry is read more strictly than the other integers: the text "9" gives 0, where a ver
    // of "6" above gives 6.
    EXPECT_EQ(ShopPromoClaimed::fromJson(Json{{"couponid", 5}, {"expire_ms", "9"}}).expireMs, 0);
    EXPECT_EQ(ShopPromoClaimed::fromJson(Json{{"couponid", 5}, {"expire_ms", 9}}).couponid, QStringLiteral("5"));
    // A reply that is a list, or has promos and coupons of the wrong type, reads as an empty view
    // and not as an error.
    EXPECT_TRUE(ShopPromoStoreView::fromJson(Json::array({1})).isEmpty());
    EXPECT_TRUE(ShopPromoStoreView::fromJson(Json{{"promos", "x"}, {"coupons", nullptr}}).isEmpty());
}

TEST(ShopPromoRecordTest, SaveBodyWritesTwelveKeysInOrder) {
    // No id or version is set, so this is the body of a new promotion.
    ShopPromoSaveBody body;
    body.kind = 5;
    body.name = "Gift week";
    // An empty scope, meaning the whole store, is still put in cond as an empty map.
    body.cond = Json{{"min", "5000"}, {"scope", Json::object()}};
    body.action = Json{{"gifts", Json::array({ShopPromoGift{"31", "0", "1"}.toJson()})}};
    body.perUser = 1;
    body.start = "2026-12-01 00:00";
    body.end = "2026-12-08 00:00";
    // The merchant id is given when the body is written and is not a field of the body, so one
    // body could be written for any merchant.
    EXPECT_EQ(prettyBody(body.toJson("1001")), golden("promo_save_kind5_new.json"));

    // The same object goes on as an edit of a saved promotion. Name, per-user limit, start and end
    // carry over from above; a value added to the first half ends up in the second fixture too.
    body.promoid = "41";
    body.ver = 3;
    body.kind = 1;
    body.cond = Json{{"min", "0"}, {"scope", Json::object()}, {"valid_days", 7}};
    body.action = Json{{"off", "300"}};
    body.budget = "100000";
    body.issueMax = 200;
    EXPECT_EQ(prettyBody(body.toJson("1001")), golden("promo_save_kind1.json"));
}

}  // namespace zk::shop_promo_records_test
