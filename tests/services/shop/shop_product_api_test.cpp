// The merchant's product client over a scripted poster: what each call sends,
// which failures throw what, which failed saves it shows and which it leaves
// to the editor; and the cached load that lets a switched-off shop through.
#include "services/shop/shop_product_api.h"
#include "services/shop/shop_product_resident.h"
#include "services/shop/shop_resident_load.h"

#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_product_api_test_detail {

// One request as it reached the poster, kept by value so a test can check the path and body after
// the call has finished.
struct Posted {
    QString path;
    Json body;
};

// Stands in for the server: the poster lambda records each request and replies with next. The
// lambdas capture this and the client is handed the address of numbers, so a Scripted must stay
// where it was built. The api member comes last because its initializer refers to the members
// above it.
struct Scripted {
    QList<Posted> posted;
    QList<Result> shown;
    // A test that sets no reply gets a success with an empty map as its value.
    Result next = Result::fromMapWithRawData(Json{{"state", 1}, {"key", "system.success"}, {"value", Json::object()}}, std::nullopt);
    ShopLocalNumbers numbers;
    ShopProductApi api{[this](QString path, Json body) -> QCoro::Task<Result> {
                           posted.append({path, body});
                           Result answer = next;  // the task's return moves what it is given
                           co_return answer;
                       },
                       &numbers, [this](const Result& r) { shown.append(r); }};

    // The state defaults to -1, so naming a key alone scripts a failure. The reply is not used up:
    // each later call gets it again until another answer replaces it.
    void answer(const char* key, Json value = Json::object(), int state = -1) {
        next = Result::fromMapWithRawData(Json{{"state", state}, {"key", key}, {"message", key}, {"value", std::move(value)}},
                                          std::nullopt);
    }
    void succeed(Json value) { answer("system.success", std::move(value), 1); }
};

}  // namespace shop_product_api_test_detail

using shop_product_api_test_detail::Scripted;

TEST(ShopProductApiTest, AListAsksForFiftyAndTheStockFilterOnlyWhenGiven) {
    Scripted s;
    // The count arrives as the text "3" and is expected back as the number 3.
    s.succeed(Json{{"items", Json::array({Json{{"productid", "5"}}})}, {"next", "o50"}, {"counts", Json{{"on", "3"}}}});
    const ShopProductPage page = await(s.api.list("7", "on"));
    EXPECT_EQ(page.next, "o50");
    EXPECT_EQ(page.count("on"), 3);
    ASSERT_EQ(s.posted.size(), 1);
    EXPECT_EQ(s.posted[0].path, "/shop/product/list");
    // The whole body is compared, so this also proves that no stock key is sent when no filter is
    // given, while the other unset filters go out as empty strings.
    EXPECT_EQ(s.posted[0].body, (Json{{"merchantid", "7"}, {"tab", "on"}, {"section", ""}, {"category", ""},
                                      {"keyword", ""}, {"after", ""}, {"limit", 50}}));
    ShopProductListArgs args;
    args.after = "o50";
    args.stock = "low";
    await(s.api.list("7", "all", args));
    EXPECT_EQ(s.posted[1].body["after"], "o50");
    EXPECT_EQ(s.posted[1].body["stock"], "low");
}

TEST(ShopProductApiTest, ReadsThrowByTheFailureAndTheCheckAlwaysThrowsTheManageError) {
    Scripted s;
    // This one reply serves all three calls below: two reads and a check, which differ in what
    // they throw for it.
    s.answer("feature.off");
    EXPECT_THROW(await(s.api.list("7", "all")), ShopFeatureOffError);
    EXPECT_THROW(await(s.api.get("7", "5")), ShopFeatureOffError);
    // Caught by hand because the key has to be read from the error, which EXPECT_THROW alone does
    // not offer.
    try {
        await(s.api.check(ShopProductEdit("7", {}, {})));
        ADD_FAILURE() << "the check did not throw";
    } catch (const ShopManageError& e) {
        EXPECT_EQ(e.key(), "feature.off");
    }
    s.answer("shop.not_found");
    try {
        await(s.api.get("7", "5"));
        ADD_FAILURE() << "the read did not throw";
    } catch (const ShopManageError& e) {
        EXPECT_EQ(e.key(), "shop.not_found");
    }
    EXPECT_TRUE(s.shown.isEmpty()) << "reads leave their failures to the page";
}

TEST(ShopProductApiTest, ACheckReadsItsViolationsAndTheReviewDefaultsToNone) {
    Scripted s;
    // The reply leaves out review on purpose, so the "none" below comes from the client's default.
    s.succeed(Json{{"violations", Json::array({Json{{"path", "title"}, {"key", "shopp_v_word"}}})}});
    ShopProductEdit p("7", {}, {});
    const ShopProductCheck checked = await(s.api.check(p));
    ASSERT_EQ(checked.violations.size(), 1);
    EXPECT_EQ(checked.violations[0].path, "title");
    EXPECT_EQ(checked.review, "none");
    // A check sends what a publish would write, not what a draft would.
    EXPECT_EQ(s.posted[0].body, p.toWrite("publish"));
    s.succeed(Json{{"review", "manual"}});
    EXPECT_EQ(await(s.api.check(p)).review, "manual");
}

TEST(ShopProductApiTest, ASaveShowsOnlyTheFailuresTheEditorDoesNotMark) {
    struct Case {
        const char* key;
        bool shown;
    };
    for (const Case c : {Case{"shop.conflict", false}, Case{"shop.bad_product", false}, Case{"shop.cat_closed", false},
                         Case{"shop.busy", true}, Case{"system.success", false}}) {
        // A fresh script for each case, so the number of shown results is 0 or 1 for that key
        // alone.
        Scripted s;
        // Success needs state 1; going through answer with its default state would make a failure
        // that carries the success key.
        if (QString::fromLatin1(c.key) == "system.success") s.succeed(Json{{"productid", "9"}});
        else s.answer(c.key);
        // Unlike the reads and the check, a save hands its failure back as a Result, so the editor
        // can act on the key even when nothing was shown.
        const Result r = await(s.api.save(ShopProductEdit("7", {}, {}), "draft"));
        EXPECT_EQ(r.key(), c.key);
        EXPECT_EQ(s.shown.size(), c.shown ? 1 : 0) << c.key;
        EXPECT_EQ(s.posted[0].path, "/shop/product/save");
        EXPECT_EQ(s.posted[0].body["intent"], "draft");
    }
}

TEST(ShopProductApiTest, MetaOfANonMapValueGivesTheDefaultLimits) {
    Scripted s;
    // The call succeeds but its value is a string where a map is expected; the client must fall
    // back to defaults instead of throwing.
    s.succeed(Json("odd"));
    const ShopProductMeta meta = await(s.api.meta("7", ""));
    EXPECT_EQ(meta.limits.skusMax, 500);
    EXPECT_TRUE(meta.caps.isEmpty());
    EXPECT_EQ(s.posted[0].body, (Json{{"merchantid", "7"}, {"category", ""}}));
}

TEST(ShopResidentLoadTest, AFreshValueIsServedAndForceLoadsAgain) {
    ManualClock clock;
    ResidentCache cache(&clock);
    const ResidentZone& zone = ShopProductResident::listZone();
    int runs = 0;
    // The loader returns its own run count, so each value below tells whether it ran: 1, 1 from
    // the cache, 2 when forced, then 3 after the invalidation. The clock is never moved, so no
    // entry ages in between.
    ResidentCache::Loader<int> loader = [&runs]() -> QCoro::Task<std::optional<int>> { co_return ++runs; };
    EXPECT_EQ(await(ShopResidentLoad::load<int>(cache, zone, "7:on", loader)), 1);
    EXPECT_EQ(await(ShopResidentLoad::load<int>(cache, zone, "7:on", loader)), 1);
    EXPECT_EQ(await(ShopResidentLoad::load<int>(cache, zone, "7:on", loader, true)), 2);
    // A stale entry loads again.
    cache.invalidate(zone, QStringLiteral("7:on"));
    EXPECT_EQ(await(ShopResidentLoad::load<int>(cache, zone, "7:on", loader)), 3);
}

TEST(ShopResidentLoadTest, ASwitchedOffShopThrowsAndStoresNothingWhileOtherFailuresReadAsNone) {
    ManualClock clock;
    ResidentCache cache(&clock);
    const ResidentZone& zone = ShopProductResident::detailZone();
    ResidentCache::Loader<int> off = []() -> QCoro::Task<std::optional<int>> {
        throw ShopFeatureOffError();
        // Never reached, but the co_return makes the lambda a coroutine, so the error is raised
        // through the awaited task and not by the plain call.
        co_return 1;
    };
    EXPECT_THROW(await(ShopResidentLoad::load<int>(cache, zone, "7:5::en", off)), ShopFeatureOffError);
    // The failed load must leave no entry behind, or a later read could be served from it.
    EXPECT_FALSE(cache.peek<int>(zone, "7:5::en"));
    ResidentCache::Loader<int> broken = []() -> QCoro::Task<std::optional<int>> {
        throw ShopManageError(Result::fromErrorCode("shop.busy", "busy"));
        co_return 1;
    };
    // Same zone and key as above; as nothing was stored there, this loader does run, and its error
    // turns into an empty result.
    EXPECT_EQ(await(ShopResidentLoad::load<int>(cache, zone, "7:5::en", broken)), std::nullopt);
}

}  // namespace zk::test
