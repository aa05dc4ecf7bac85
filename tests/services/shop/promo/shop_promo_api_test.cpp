// Both promotion clients against a recording post: each call's path, body
// (key for key) and loudness; cursors that end a page; replies that are no map
// reading as empty records; "feature.off" apart from every other failure; the
// failure's key reaching the lock-out test; and the staff client's writes
// going through the step-up runner, never throwing.
#include "repositories/shop/promo/shop_pcoupon_admin_api.h"
#include "repositories/shop/promo/shop_promo_api.h"

#include "core/util/load_fail.h"
#include "models/shop/common/shop_query.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_promo_api_test {

// One recorded post. The step-up fake reuses it, leaving silent at false because its runner takes
// no such flag.
struct Call {
    QString path;
    Json body;
    bool silent = false;
};

// Stands in for the server. The reply stays in place until a test replaces it, so several calls in
// a row can get the same answer; at first that is a success with an empty map.
struct Recorder {
    QList<Call> calls;
    Json reply = Json{{"state", 1}, {"value", Json::object()}};
    // Needs at least one recorded call, since the last element of an empty list does not exist.
    const Call& last() const { return calls.last(); }
    void value(Json v) { reply = Json{{"state", 1}, {"value", std::move(v)}}; }
    // Replaces the whole reply, so no value from an earlier success is left beside the failure
    // key.
    void failure(const char* key, const char* message = "") {
        reply = Json{{"state", -1}, {"key", key}, {"message", message}};
    }
};

// Path and body are taken by value because a coroutine keeps its parameters in its own frame,
// where references could dangle. The reply is read when the call runs, which lets a test change it
// between two calls on one client.
QCoro::Task<Result> answer(Recorder* r, QString path, Json body, bool silent) {
    r->calls << Call{std::move(path), std::move(body), silent};
    co_return Result::fromMap(r->reply);
}

class ShopPromoApiTest : public ::testing::Test {
protected:
    Recorder server;
    // The client keeps a callback into this fixture instead of a copy of the recorder. Each test
    // gets a new fixture, so the call list starts empty.
    ShopPromoApi api{[this](QString path, Json body, bool silent) {
        return answer(&server, std::move(path), std::move(body), silent);
    }};
    const QString store = QStringLiteral("1001");
};

TEST_F(ShopPromoApiTest, EachCallPostsItsPathAndBodyAndOnlyClaimsAndWritesGoLoud) {
    // The version read here has to come back in start, stop and delete: all three bodies below
    // carry "ver":3 beside the ids.
    ShopPromo promo = ShopPromo::fromJson(Json{{"promoid", "41"}, {"ver", 3}});
    struct Case {
        std::function<void()> run;
        const char* path;
        const char* body;
        bool silent;
    };
    // Bodies are compared as text, so key order counts as well: "tab" comes before "cursor". An
    // omitted cursor or product id leaves its key out entirely; mine(2) sends {"tab":2} and no
    // empty cursor.
    const Case cases[] = {
        {[&] { test::await(api.mine(2)); }, "/shop/coupon/mine", R"({"tab":2})", true},
        {[&] { test::await(api.mine(1, "c9")); }, "/shop/coupon/mine", R"({"tab":1,"cursor":"c9"})", true},
        {[&] { test::await(api.pcList()); }, "/shop/pcoupon/list", "{}", true},
        {[&] { test::await(api.pcClaim("77")); }, "/shop/pcoupon/claim", R"({"pcouponid":"77"})", false},
        {[&] { test::await(api.mList(store, 0)); }, "/shop/m/promo/list", R"({"merchantid":"1001","state":0})", true},
        {[&] { test::await(api.mList(store, 2, "n2")); }, "/shop/m/promo/list",
         R"({"merchantid":"1001","state":2,"cursor":"n2"})", true},
        {[&] { test::await(api.mGet(store, "41")); }, "/shop/m/promo/get", R"({"merchantid":"1001","promoid":"41"})", true},
        {[&] { test::await(api.mStart(store, promo)); }, "/shop/m/promo/start",
         R"({"merchantid":"1001","promoid":"41","ver":3})", false},
        {[&] { test::await(api.mStop(store, promo)); }, "/shop/m/promo/stop",
         R"({"merchantid":"1001","promoid":"41","ver":3})", false},
        {[&] { test::await(api.mDelete(store, promo)); }, "/shop/m/promo/delete",
         R"({"merchantid":"1001","promoid":"41","ver":3})", false},
        {[&] { test::await(api.store(store)); }, "/shop/promo/store", R"({"merchantid":"1001"})", true},
        {[&] { test::await(api.store(store, "31")); }, "/shop/promo/store", R"({"merchantid":"1001","productid":"31"})", true},
        {[&] { test::await(api.claim(store, "41")); }, "/shop/coupon/claim", R"({"merchantid":"1001","promoid":"41"})", false},
    };
    for (const Case& c : cases) {
        // Has to run before the checks, which read the newest recorded call.
        c.run();
        EXPECT_EQ(server.last().path, QString(c.path));
        EXPECT_EQ(server.last().body.dump(), c.body) << c.path;
        EXPECT_EQ(server.last().silent, c.silent) << c.path;
    }

    // Save stands outside the table because its expected body comes from toJson. This shows that
    // the client sends that body unchanged, not what the body contains.
    ShopPromoSaveBody body;
    body.kind = 2;
    test::await(api.mSave(store, body));
    EXPECT_EQ(server.last().path, QStringLiteral("/shop/m/promo/save"));
    EXPECT_FALSE(server.last().silent);
    EXPECT_EQ(server.last().body.dump(), body.toJson(store).dump());
}

TEST_F(ShopPromoApiTest, PagesEndOnZeroAndRepliesThatAreNoMapReadEmpty) {
    // A next of "0" marks the last page and is turned into an empty cursor.
    server.value(Json{{"items", Json::array({Json{{"couponid", "c1"}}})}, {"next", "0"}});
    const ShopMyCouponPage mine = test::await(api.mine(1));
    ASSERT_EQ(mine.items.size(), 1);
    EXPECT_TRUE(mine.next.isEmpty());
    // Passing the empty cursor back sends the same body as a first request, so a caller that pages
    // must stop on an empty next or it starts over.
    test::await(api.mine(1, mine.next));
    EXPECT_FALSE(server.last().body.contains("cursor"));

    server.value(Json{{"items", Json::array({Json{{"promoid", 4}}})}, {"next", "p2"}});
    EXPECT_EQ(test::await(api.mList(store, 0)).next, QStringLiteral("p2"));

    // The array does hold a map with promos, but the client does not look inside it. An array, a
    // plain text and a missing value all give an empty view without throwing.
    server.value(Json::array({Json{{"promos", Json::array({1})}}}));
    EXPECT_TRUE(test::await(api.store(store)).isEmpty());
    server.value(Json("text"));
    EXPECT_TRUE(test::await(api.store(store)).isEmpty());
    server.reply = Json{{"state", 1}};
    EXPECT_TRUE(test::await(api.store(store)).isEmpty());

    // A success without a promoid gives an empty id and no failure, so a caller cannot take a
    // non-empty id for granted. A numeric id such as 52 comes back as the text "52".
    server.value(Json{{"ok", true}});
    EXPECT_EQ(test::await(api.mSave(store, ShopPromoSaveBody{})), QString());
    server.value(Json{{"promoid", 52}});
    EXPECT_EQ(test::await(api.mSave(store, ShopPromoSaveBody{})), QStringLiteral("52"));

    // The switch counts as on only for a real true: the number 1 leaves enabled false, while the
    // items beside it are still read.
    server.value(Json{{"enabled", 1}, {"items", Json::array({Json{{"pcouponid", "7"}, {"kind", 2}}})}});
    ShopPCouponOffers offers = test::await(api.pcList());
    EXPECT_FALSE(offers.enabled);
    ASSERT_EQ(offers.items.size(), 1);
    EXPECT_EQ(offers.items[0].kind, 2);
    // Items that are no array become an empty list and leave the enabled flag as sent.
    server.value(Json{{"enabled", true}, {"items", "none"}});
    offers = test::await(api.pcList());
    EXPECT_TRUE(offers.enabled);
    EXPECT_TRUE(offers.items.isEmpty());

    // Single fields are read leniently: the text "3" becomes kind 3, the unreadable "x" becomes 0,
    // and can_claim accepts the number 1, unlike enabled above. A bad kind does not drop its
    // entry.
    server.value(Json{{"promos", Json::array({Json{{"kind", "3"}}})},
                      {"coupons", Json::array({Json{{"kind", "x"}, {"can_claim", 1}}})}});
    const ShopPromoStoreView view = test::await(api.store(store));
    ASSERT_EQ(view.promos.size(), 1);
    ASSERT_EQ(view.coupons.size(), 1);
    EXPECT_EQ(view.promos[0].kind, 3);
    EXPECT_EQ(view.coupons[0].promo.kind, 0);
    EXPECT_TRUE(view.coupons[0].canClaim);
}

TEST_F(ShopPromoApiTest, FeatureOffIsNeverAnOrdinaryFailure) {
    server.failure("feature.off");
    // The switched-off shop has its own exception type for reads and writes alike, so callers can
    // tell it apart without comparing keys.
    EXPECT_THROW(test::await(api.mine(1)), ShopFeatureOffError);
    EXPECT_THROW(test::await(api.claim(store, "41")), ShopFeatureOffError);
    // Even a reply that says success: the switched-off shop is tested first.
    server.reply = Json{{"state", 1}, {"key", "feature.off"}, {"value", Json::object()}};
    EXPECT_THROW(test::await(api.store(store)), ShopFeatureOffError);

    server.failure("shop.conflict", "Changed meanwhile");
    try {
        test::await(api.mSave(store, ShopPromoSaveBody{}));
        // Without this line a call that did not throw would skip the catch block and the test
        // would pass with nothing checked.
        ADD_FAILURE() << "no failure";
    } catch (const ShopPromoFailure& f) {
        EXPECT_EQ(f.key(), QStringLiteral("shop.conflict"));
        EXPECT_EQ(f.message(), QStringLiteral("Changed meanwhile"));
        // The what() text carries only the key; the server's message is reached through message().
        EXPECT_STREQ(f.what(), "ShopPromoFailure(shop.conflict)");
    }

    // A transport failure has no key; a refusal for non-staff leads to the lock-out text.
    server.reply = Json{{"state", -1}, {"message", "network_unavailable"}};
    EXPECT_THROW(test::await(api.pcList()), ShopPromoFailure);
    server.failure("system.permission_denied");
    // Keeps the exception alive beyond the catch block, in the form the lock-out test takes.
    std::exception_ptr failure;
    try {
        test::await(api.mList(store, 0));
    } catch (...) {
        failure = std::current_exception();
    }
    EXPECT_EQ(loadFailLockText(failure), std::optional<QString>("msg_perm_denied"));
    // The key alone decides this; a failure built by hand with an empty message is recognised too.
    EXPECT_TRUE(loadFailPermDenied(ShopPromoFailure("system.permission_denied", {})));
}

// The step-up runner as the staff client sees it: records each write and
// answers with a value, a failure or a dialog left without success.
struct StepUpFake {
    QList<Call> calls;
    // Stays as set until changed, so one setting covers several writes in a row.
    enum class Outcome { accepted, refused, left } outcome = Outcome::accepted;
    Json value = Json::object();
    QString refusedKey = QStringLiteral("shop.conflict");
};

// Records the write before choosing the outcome, so refused and abandoned writes can be inspected
// like accepted ones.
QCoro::Task<WriteOutcome<Json>> runFake(StepUpFake* fake, QString path, Json body) {
    fake->calls << Call{std::move(path), std::move(body), false};
    switch (fake->outcome) {
    case StepUpFake::Outcome::accepted: co_return WriteOutcome<Json>::done(fake->value);
    case StepUpFake::Outcome::refused:
        // Builds the refusal from a reply map of the same shape the server sends, so its key takes
        // the usual route through Result.
        co_return WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", toStd(fake->refusedKey)}}));
    case StepUpFake::Outcome::left: break;
    }
    co_return WriteOutcome<Json>::left();
}

class ShopPCouponAdminApiTest : public ::testing::Test {
protected:
    Recorder server;
    StepUpFake stepUp;
    // Reads and writes have separate channels: the first callback posts straight to the server,
    // the second goes through the step-up. Each test ends by checking that the channel it should
    // not use stayed empty.
    ShopPCouponAdminApi api{
        [this](QString path, Json body, bool silent) { return answer(&server, std::move(path), std::move(body), silent); },
        [this](QString path, Json body) { return runFake(&stepUp, std::move(path), std::move(body)); }};
};

TEST_F(ShopPCouponAdminApiTest, ReadsAreSilentAndThrowEvenForFeatureOff) {
    // The second item is a text and no map, yet it still counts: the page has two items, so one
    // odd entry neither shortens the list nor fails the call.
    server.value(Json{{"items", Json::array({Json{{"pcouponid", "7"}}, "x"})}, {"next", "0"}});
    ShopPCouponPage page = test::await(api.list({}, 0));
    EXPECT_EQ(server.last().path, QStringLiteral("/admin/shop/pcoupon/list"));
    EXPECT_EQ(server.last().body.dump(), R"({"state":0})");
    EXPECT_TRUE(server.last().silent);
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_TRUE(page.next.isEmpty());

    server.value(Json{{"items", "none"}, {"next", "k3"}});
    // The cursor is the first argument and the state the second, while the body puts the state
    // first: ("k2", 3) becomes {"state":3,"cursor":"k2"}.
    page = test::await(api.list("k2", 3));
    EXPECT_EQ(server.last().body.dump(), R"({"state":3,"cursor":"k2"})");
    EXPECT_TRUE(page.items.isEmpty());
    EXPECT_EQ(page.next, QStringLiteral("k3"));
    // A missing next ends the paging just as "0" does.
    server.value(Json{{"items", Json::array()}});
    EXPECT_TRUE(test::await(api.list("k3", 3)).next.isEmpty());

    // An array in place of the coupon gives an empty record, even though its first element carries
    // the requested id.
    server.value(Json::array({Json{{"pcouponid", "7"}}}));
    const ShopPCoupon got = test::await(api.get("7"));
    EXPECT_EQ(server.last().body.dump(), R"({"pcouponid":"7"})");
    EXPECT_TRUE(got.pcouponid.isEmpty());

    server.failure("feature.off");
    // Unlike the other client, this one reports a switched-off shop as an ordinary
    // ShopPromoFailure.
    EXPECT_THROW(test::await(api.get("7")), ShopPromoFailure);
    server.failure("system.permission_denied");
    try {
        test::await(api.list({}, 0));
        ADD_FAILURE() << "no failure";
    } catch (const ShopPromoFailure& f) {
        EXPECT_EQ(f.key(), QStringLiteral("system.permission_denied"));
    }
    EXPECT_TRUE(stepUp.calls.isEmpty());
}

TEST_F(ShopPCouponAdminApiTest, WritesGoThroughTheStepUpAndNeverThrow) {
    // Stop and delete send only the id and version of this coupon; its kind is not part of their
    // bodies.
    const ShopPCoupon coupon = ShopPCoupon::fromJson(Json{{"pcouponid", "7"}, {"ver", 4}, {"kind", 1}});
    ShopPCouponSaveBody body;
    body.pcouponid = "7";
    body.ver = 4;
    body.name = "Year end";

    // The id arrives as the number 7 and is handed on as the text "7".
    stepUp.value = Json{{"pcouponid", 7}};
    WriteOutcome<QString> saved = test::await(api.save(body));
    ASSERT_TRUE(saved.isDone());
    EXPECT_EQ(saved.value(), QStringLiteral("7"));
    EXPECT_EQ(stepUp.calls.last().path, QStringLiteral("/admin/shop/pcoupon/save"));
    EXPECT_EQ(stepUp.calls.last().body.dump(), body.toJson().dump());
    // An accepted save whose reply names no id is still done, only with an empty value, so callers
    // must test isDone and not the id.
    stepUp.value = Json::object();
    saved = test::await(api.save(body));
    ASSERT_TRUE(saved.isDone());
    EXPECT_EQ(saved.value(), QString());

    EXPECT_TRUE(test::await(api.stop(coupon)).isDone());
    EXPECT_EQ(stepUp.calls.last().path, QStringLiteral("/admin/shop/pcoupon/stop"));
    EXPECT_EQ(stepUp.calls.last().body.dump(), R"({"pcouponid":"7","ver":4})");
    EXPECT_TRUE(test::await(api.remove(coupon)).isDone());
    EXPECT_EQ(stepUp.calls.last().path, QStringLiteral("/admin/shop/pcoupon/delete"));
    EXPECT_EQ(stepUp.calls.last().body.dump(), R"({"pcouponid":"7","ver":4})");

    // A refusal carries its key on every write.
    stepUp.outcome = StepUpFake::Outcome::refused;
    stepUp.refusedKey = QStringLiteral("shop.promo_locked");
    // The refusal comes back as a value, so the same variable takes it and no try block is needed.
    // Reading failure() makes sense only once the outcome is refused.
    saved = test::await(api.save(body));
    ASSERT_TRUE(saved.isRefused());
    EXPECT_EQ(saved.failure().key(), QStringLiteral("shop.promo_locked"));
    EXPECT_EQ(test::await(api.stop(coupon)).failure().key(), QStringLiteral("shop.promo_locked"));
    EXPECT_TRUE(test::await(api.remove(coupon)).isRefused());

    // A verification the user leaves ends the write as left, not as a refusal.
    stepUp.outcome = StepUpFake::Outcome::left;
    EXPECT_TRUE(test::await(api.save(body)).isLeft());
    EXPECT_TRUE(test::await(api.remove(coupon)).isLeft());
    // None of the writes, whatever their outcome, went through the plain post that serves the
    // reads.
    EXPECT_TRUE(server.calls.isEmpty());
}

}  // namespace zk::shop_promo_api_test
