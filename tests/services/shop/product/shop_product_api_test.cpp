// The merchant's product client over a scripted poster: what each call sends,
// which failures throw what, which failed saves it shows and which it leaves
// to the editor; and the cached load that lets a switched-off shop through.
#include "services/shop/product/shop_product_api.h"
#include "services/shop/product/shop_product_resident.h"
#include "services/shop/store/shop_resident_load.h"

#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_product_api_test_detail {

// Runs the product client against a scripted poster that records the path and body of each request
// and returns whatever reply was set last. Failures the client chooses to display go into a second
// list, so a test can tell thrown, returned and shown failures apart. The same reply is given
// again until answer() or succeed() replaces it. The last two tests leave the client aside and
// check the cached load, with a loader that counts its runs and with loaders that throw.
struct Posted {
    QString path;
    Json body;
};

// The API object holds a pointer to numbers and lambdas that capture this, so a Scripted must stay
// where it was built. The api member comes last, so the members it uses are built before it and
// destroyed after it.
struct Scripted {
    QList<Posted> posted;
    QList<Result> shown;
    Result next = Result::fromMapWithRawData(Json{{"state", 1}, {"key", "system.success"}, {"value", Json::object()}}, std::nullopt);
    ShopLocalNumbers numbers;
    ShopProductApi api{[this](QString path, Json body) -> QCoro::Task<Result> {
                           // Recorded before the reply is given, so a body can be checked even
                           // when the client call ends in an exception.
                           posted.append({path, body});
                           Result answer = next;  // the task's return moves what it is given
                           co_return answer;
                       },
                       &numbers, [this](const Result& r) { shown.append(r); }};

    // The state is a failure unless stated otherwise, and the key doubles as the message.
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
    // The count comes as the text "3" and has to be read as a number.
    s.succeed(Json{{"items", Json::array({Json{{"productid", "5"}}})}, {"next", "o50"}, {"counts", Json{{"on", "3"}}}});
    const ShopProductPage page = await(s.api.list("7", "on"));
    EXPECT_EQ(page.next, "o50");
    EXPECT_EQ(page.count("on"), 3);
    ASSERT_EQ(s.posted.size(), 1);
    EXPECT_EQ(s.posted[0].path, "/shop/product/list");
    // The whole body is compared, so a stock field sent without being asked for would fail here.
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
    // The same reply is used for three calls: list and get turn it into the feature-off error,
    // while the check reports it as a manage error that keeps the key.
    s.answer("feature.off");
    EXPECT_THROW(await(s.api.list("7", "all")), ShopFeatureOffError);
    EXPECT_THROW(await(s.api.get("7", "5")), ShopFeatureOffError);
    try {
        await(s.api.check(ShopProductEdit("7", {}, {})));
        // Reached when nothing was thrown; without it a call that quietly succeeds would pass the
        // test.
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
    // The reply has no review field, which must read as "none" rather than as an empty text.
    s.succeed(Json{{"violations", Json::array({Json{{"path", "title"}, {"key", "shopp_v_word"}}})}});
    ShopProductEdit p("7", {}, {});
    const ShopProductCheck checked = await(s.api.check(p));
    ASSERT_EQ(checked.violations.size(), 1);
    EXPECT_EQ(checked.violations[0].path, "title");
    EXPECT_EQ(checked.review, "none");
    // A check sends the very body a publish would send, so its violations apply to what would be
    // published.
    EXPECT_EQ(s.posted[0].body, p.toWrite("publish"));
    s.succeed(Json{{"review", "manual"}});
    EXPECT_EQ(await(s.api.check(p)).review, "manual");
}

TEST(ShopProductApiTest, ASaveShowsOnlyTheFailuresTheEditorDoesNotMark) {
    // Pairs a reply key with whether the client itself should display it.
    struct Case {
        const char* key;
        bool shown;
    };
    // Conflicts, bad products and closed categories are left to the editor, so of these failures
    // shop.busy alone is displayed. A fresh Scripted per case keeps the shown list from adding up.
    for (const Case c : {Case{"shop.conflict", false}, Case{"shop.bad_product", false}, Case{"shop.cat_closed", false},
                         Case{"shop.busy", true}, Case{"system.success", false}}) {
        Scripted s;
        if (QString::fromLatin1(c.key) == "system.success") s.succeed(Json{{"productid", "9"}});
        else s.answer(c.key);
        // A failed save is returned and not thrown, so the caller can read its key.
        const Result r = await(s.api.save(ShopProductEdit("7", {}, {}), "draft"));
        EXPECT_EQ(r.key(), c.key);
        EXPECT_EQ(s.shown.size(), c.shown ? 1 : 0) << c.key;
        EXPECT_EQ(s.posted[0].path, "/shop/product/save");
        EXPECT_EQ(s.posted[0].body["intent"], "draft");
    }
}

TEST(ShopProductApiTest, MetaOfANonMapValueGivesTheDefaultLimits) {
    Scripted s;
    // A string where a map is expected must not throw; the limits then keep their defaults, such
    // as 500 SKUs.
    s.succeed(Json("odd"));
    const ShopProductMeta meta = await(s.api.meta("7", ""));
    EXPECT_EQ(meta.limits.skusMax, 500);
    EXPECT_TRUE(meta.caps.isEmpty());
    EXPECT_EQ(s.posted[0].body, (Json{{"merchantid", "7"}, {"category", ""}}));
}

TEST(ShopProductApiTest, TheListChangesPostTheirBodiesAndShowByTheWriteRule) {
    Scripted s;
    // One busy reply serves all four writes below, and each is displayed, which gives the count of
    // 4.
    s.answer("shop.busy");
    await(s.api.deleteProduct("7", "5", "v3"));
    await(s.api.move("7", "12", "5", "0"));
    await(s.api.report("5", "2", "fake", ""));
    // A group built with defaults still sends "0" as its id and version instead of leaving the
    // fields out.
    await(s.api.deleteOptGroup("7", ShopOptGroup{}));
    ASSERT_EQ(s.posted.size(), 4);
    EXPECT_EQ(s.posted[0].path, "/shop/product/delete");
    EXPECT_EQ(s.posted[0].body, (Json{{"merchantid", "7"}, {"productid", "5"}, {"version", "v3"}}));
    EXPECT_EQ(s.posted[1].path, "/shop/product/sort");
    EXPECT_EQ(s.posted[1].body, (Json{{"merchantid", "7"}, {"section", "12"}, {"productid", "5"}, {"after", "0"}}));
    EXPECT_EQ(s.posted[2].path, "/report");
    EXPECT_EQ(s.posted[2].body["targettype"], 19);
    EXPECT_EQ(s.posted[3].body, (Json{{"merchantid", "7"}, {"ogid", "0"}, {"version", "0"}}));
    EXPECT_EQ(s.shown.size(), 4);

    // Display is asked for here, yet this key is suppressed. The next batch gets a displayable key
    // but doesn't ask, so the count stays at 4 after both.
    s.answer("shop.write_too_often");
    await(s.api.stateBatch("7", {{"5", "v3"}}, true));
    EXPECT_EQ(s.posted.last().body, (Json{{"merchantid", "7"}, {"op", "publish"},
                                          {"items", Json::array({Json{{"productid", "5"}, {"version", "v3"}}})}}));
    s.answer("shop.busy");
    await(s.api.stateBatch("7", {}, false));
    EXPECT_EQ(s.shown.size(), 4) << "a batch shows only when asked and never for writing too often";
    // Asking and a displayable key come together here, which takes the count from 4 to 5. The
    // empty item list doesn't stop the call.
    await(s.api.stateBatch("7", {}, true));
    EXPECT_EQ(s.shown.size(), 5);
}

TEST(ShopProductApiTest, SigningTakesThePathOfItsOwnerAndReadsTheAnswerLeniently) {
    Scripted s;
    // The first item reports its product as not found but still has its address for "a" read; the
    // entries with a missing or empty k are skipped. The second item has no ids and adds "b", "c"
    // and another "a". The last element isn't a map and is passed over, which leaves three
    // addresses.
    s.succeed(Json{{"items",
                    Json::array({Json{{"merchantid", "7"}, {"productid", "5"}, {"key", "shop.not_found"},
                                      {"urls", Json::array({Json{{"k", "a"}, {"url", "u1"}, {"exp_ms", "1700"}},
                                                            Json{{"url", "no key"}}, Json{{"k", ""}, {"url", "x"}}})}},
                                 Json{{"urls", Json::array({Json{{"k", "b"}, {"exp_ms", "soon"}, {"pending", "true"}},
                                                            Json{{"k", "c"}, {"th_url", "t"}, {"pending", true}},
                                                            Json{{"k", "a"}, {"url", "u2"}, {"exp_ms", 9}}})}},
                                 Json("odd")})}});
    const ShopSignResult r = await(s.api.sign({ShopSignItem{"7", "5", "", {"a", "b"}}}, false, false));
    EXPECT_EQ(s.posted[0].path, "/shop/media/sign");
    EXPECT_EQ(s.posted[0].body, (Json{{"items", Json::array({Json{{"merchantid", "7"}, {"productid", "5"},
                                                                  {"locationid", ""}, {"keys", {"a", "b"}}}})},
                                      {"draft", false}}));
    // A missing product is recorded as merchant and product id joined by a colon.
    EXPECT_EQ(r.gone, QSet<QString>{"7:5"});
    EXPECT_EQ(r.urls.size(), 3);
    // The later entry replaces the earlier one as a whole, so the expiry is 9 and not the 1700 of
    // the first.
    EXPECT_EQ(r.urls.value("a"), (ShopSignedUrl{"a", "u2", "", 9, false})) << "a later entry wins across items";
    // The expiry "soon" isn't a number and reads as 0, and pending given as the text "true" counts
    // as false. Just the real boolean on "c" sets it.
    EXPECT_EQ(r.urls.value("b").expMs, 0);
    EXPECT_FALSE(r.urls.value("b").pending);
    EXPECT_TRUE(r.urls.value("c").pending);

    s.succeed(Json::object());
    // With both flags set, the request goes to the admin path, and the body carries no draft field
    // at all.
    EXPECT_TRUE(await(s.api.sign({}, true, true)).urls.isEmpty());
    EXPECT_EQ(s.posted[1].path, "/admin/shop/media/sign");
    EXPECT_FALSE(s.posted[1].body.contains("draft"));
}

TEST(ShopProductApiTest, StoreReadsTakeTheirListsAndMissingOnesAreEmpty) {
    Scripted s;
    // One reply holds all three lists, so each read has to pick its own key. It has no locations,
    // which must give an empty list and not an error.
    s.succeed(Json{{"groups", Json::array({Json{{"ogid", "4"}}})},
                   {"fields", Json::array({Json{{"cfid", "6"}}, Json{{"cfid", "8"}}})},
                   {"sections", Json::array({Json{{"sectionid", "12"}}})}});
    // value(0) gives a default object for an empty list, so a lost entry fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(await(s.api.optGroups("7")).value(0).ogid, "4");
    EXPECT_EQ(await(s.api.cfields("7")).size(), 2);
    EXPECT_EQ(await(s.api.sections("7")).value(0).sectionid, "12");
    EXPECT_TRUE(await(s.api.locations("7")).isEmpty());
    // Its result isn't looked at; the call is here for the path and body checked below.
    await(s.api.hours("7", "3"));
    QStringList paths;
    for (const auto& p : s.posted) paths.append(p.path);
    EXPECT_EQ(paths, (QStringList{"/shop/optgroup/list", "/shop/cfield/list", "/shop/section/list",
                                  "/shop/location/list", "/shop/hours/get"}));
    EXPECT_EQ(s.posted.last().body, (Json{{"merchantid", "7"}, {"locationid", "3"}}));
    // Store reads split failures as the product reads do: a switched-off feature has its own error
    // type, other keys become a manage error.
    s.answer("feature.off");
    EXPECT_THROW(await(s.api.sections("7")), ShopFeatureOffError);
    s.answer("shop.not_found");
    EXPECT_THROW(await(s.api.preview("7", "5")), ShopManageError);
    // A preview without a location sends an empty text for it rather than dropping the field.
    EXPECT_EQ(s.posted.last().body, (Json{{"merchantid", "7"}, {"productid", "5"}, {"locationid", ""}}));
}

TEST(ShopProductApiTest, ReplyReadersTakeNumbersOrTheirTexts) {
    // Wraps a value in a successful reply, since the readers below take a whole Result and not its
    // value.
    const auto ok = [](Json value) {
        return Result::fromMapWithRawData(Json{{"state", 1}, {"key", "system.success"}, {"value", std::move(value)}},
                                          std::nullopt);
    };
    EXPECT_EQ(ShopProductApi::rereviewOf(ok(Json{{"rereview", 3}})), 3);
    // A text holding a number counts as that number. A missing field, the text "x" and a value
    // that isn't a map all read as 0.
    EXPECT_EQ(ShopProductApi::rereviewOf(ok(Json{{"rereview", "3"}})), 3);
    EXPECT_EQ(ShopProductApi::rereviewOf(ok(Json::object())), 0);
    EXPECT_EQ(ShopProductApi::rereviewOf(ok(Json{{"rereview", "x"}})), 0);
    EXPECT_EQ(ShopProductApi::rereviewOf(ok(Json::array())), 0);
    EXPECT_EQ(ShopProductApi::shopErrArgs(ok(Json{{"args", Json{{"field", "title"}}}})), (Json{{"field", "title"}}));
    // An absent result, rather than an empty map, tells the caller that the reply had no arguments
    // to read.
    EXPECT_FALSE(ShopProductApi::shopErrArgs(ok(Json("x"))).has_value());
}

TEST(ShopResidentLoadTest, AFreshValueIsServedAndForceLoadsAgain) {
    ManualClock clock;
    ResidentCache cache(&clock);
    const ResidentZone& zone = ShopProductResident::listZone();
    int runs = 0;
    // Returns its own run number, so the value shows whether the loader ran: a second 1 means the
    // cached entry was served.
    ResidentCache::Loader<int> loader = [&runs]() -> QCoro::Task<std::optional<int>> { co_return ++runs; };
    EXPECT_EQ(await(ShopResidentLoad::load<int>(cache, zone, "7:on", loader)), 1);
    EXPECT_EQ(await(ShopResidentLoad::load<int>(cache, zone, "7:on", loader)), 1);
    // The last argument forces a load although the entry is still fresh, so the count goes to 2.
    EXPECT_EQ(await(ShopResidentLoad::load<int>(cache, zone, "7:on", loader, true)), 2);
    // A stale entry loads again.
    cache.invalidate(zone, QStringLiteral("7:on"));
    // The invalidated entry isn't served, so the loader runs a third time without being forced.
    EXPECT_EQ(await(ShopResidentLoad::load<int>(cache, zone, "7:on", loader)), 3);
}

TEST(ShopResidentLoadTest, ASwitchedOffShopThrowsAndStoresNothingWhileOtherFailuresReadAsNone) {
    ManualClock clock;
    ResidentCache cache(&clock);
    const ResidentZone& zone = ShopProductResident::detailZone();
    // The co_return after the throw is never reached, but it makes the lambda a coroutine, so the
    // exception travels through the task as it would from a real loader.
    ResidentCache::Loader<int> off = []() -> QCoro::Task<std::optional<int>> {
        throw ShopFeatureOffError();
        co_return 1;
    };
    EXPECT_THROW(await(ShopResidentLoad::load<int>(cache, zone, "7:5::en", off)), ShopFeatureOffError);
    // The failed load must leave no entry behind, or a later read could be served from the cache
    // instead of asking again.
    EXPECT_FALSE(cache.peek<int>(zone, "7:5::en"));
    ResidentCache::Loader<int> broken = []() -> QCoro::Task<std::optional<int>> {
        throw ShopManageError(Result::fromErrorCode("shop.busy", "busy"));
        co_return 1;
    };
    // Any other manage error is swallowed and reads as no value. The key is the same as above,
    // which works because the switched-off load stored nothing and this loader really runs.
    EXPECT_EQ(await(ShopResidentLoad::load<int>(cache, zone, "7:5::en", broken)), std::nullopt);
}

}  // namespace zk::test
