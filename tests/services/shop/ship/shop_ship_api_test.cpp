// The shipping client as start-up makes it, through the real transport to the
// test peer: each call's path and body with "platform", which calls stay
// silent, "feature.off" apart from every other failure, a save's conflict left
// to the editor; the resident list sharing one fetch until it is marked
// changed; and the delete confirmation sending nothing unless confirmed.
#include "repositories/shop/common/shop_repository.h"
#include "repositories/shop/ship/shop_ship_api.h"
#include "services/shop/ship/shop_ship_actions.h"
#include "services/shop/ship/shop_ship_resident.h"

#include "core/net/net_test_doubles.h"
#include "models/shop/common/shop_query.h"
#include "platform/host_facts.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_ship_api_test_detail {

// Tests the shipping client through the real transport, with the peer's replies set by path. A
// test sets a reply with answer(), awaits a call, then looks at the last request's path and opened
// body and at the toasts shown. The same client also feeds the resident list, which is tested with
// a cache on the fixture's clock, and the delete action, which is tested with scripted dialogs.
// Replies, requests and toasts last for a whole test, so the counts in later steps include the
// earlier ones.
class ShopShipApiTest : public TransportFixture {
protected:
    void SetUp() override {
        // The base fixture makes the provider that the repository needs, so it goes first. If it
        // fails fatally, SetUp stops here instead of going on with a null provider.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        shopRepo = std::make_unique<ShopRepository>(provider.get());
        api = std::make_unique<ShopShipApi>(ShopShipApi::over(shopRepo.get()));
    }
    void TearDown() override {
        // Taken down in reverse: the client was made over the repository, and the repository over
        // the base fixture's provider.
        api.reset();
        shopRepo.reset();
        TransportFixture::TearDown();
    }
    // Setting a reply for the same path again replaces the earlier one, which lets a test go from
    // success to failure.
    void answer(const char* path, Json reply) {
        peer.on(QStringLiteral("/api/v1") + QLatin1String(path), sealedJsonReply(reply));
    }
    // The envelope of a successful call: state 1 with the payload under "value". failure() is its
    // counterpart, with state -1, a key and a message.
    static Json ok(Json value) { return Json{{"state", 1}, {"value", std::move(value)}}; }
    static Json failure(const char* key, const char* message) {
        return Json{{"state", -1}, {"key", key}, {"message", message}};
    }
    // Opens the sealed body with the fake session's key, so the tests compare what really went
    // out. At least one request must have been made.
    Json lastBody() const {
        return Json::parse(FakeSealer::open(peer.requests().last().body, FakeSession::kKey).toStdString());
    }
    QString lastPath() const { return peer.requests().last().path; }
    // Adds the name of the platform the test runs on, so the expected bodies hold on every host.
    static Json withPlatform(Json body) {
        body["platform"] = toStd(hostPlatformName());
        return body;
    }
    // Counts the requests to exactly this path since the test began; calls to other paths don't
    // disturb it.
    int requestsTo(const char* path) const {
        int n = 0;
        for (const auto& r : peer.requests())
            if (r.path == QStringLiteral("/api/v1") + QLatin1String(path)) ++n;
        return n;
    }

    std::unique_ptr<ShopRepository> shopRepo;
    std::unique_ptr<ShopShipApi> api;
    const QString store = QStringLiteral("88");
};

// Has both an id and a version, which a delete sends along, and a denied country so that a save
// carries more than plain texts.
ShopShipTpl sample() {
    ShopShipTpl t;
    t.tplid = "12";
    t.version = "v3";
    t.name = "Standard";
    t.deny = {ShopShipRegion::country("SG")};
    return t;
}

TEST_F(ShopShipApiTest, ListReadsSilentlyAndTellsASwitchedOffShopApart) {
    answer("/shop/shiptpl/list", ok(Json::parse(R"({"tpls": [{"tplid": "3", "name": "A"}], "max": "5"})")));
    const ShopShipTplList list = await(api->list(store));
    EXPECT_EQ(lastPath(), "/api/v1/shop/shiptpl/list");
    EXPECT_EQ(lastBody().dump(), withPlatform(Json{{"merchantid", "88"}}).dump());
    ASSERT_EQ(list.tpls.size(), 1);
    EXPECT_EQ(list.tpls[0].name, "A");
    // The reply holds the limit as the text "5"; it is read as a number.
    EXPECT_EQ(list.max, 5);

    // A successful reply of the wrong shape reads as an empty list, not as an error.
    answer("/shop/shiptpl/list", ok(Json("not a map")));
    EXPECT_TRUE(await(api->list(store)).tpls.isEmpty());

    answer("/shop/shiptpl/list", failure("feature.off", "Shop is closed"));
    EXPECT_THROW(await(api->list(store)), ShopFeatureOffError);
    answer("/shop/shiptpl/list", failure("shop.no_perm", "No permission"));
    // Caught by hand instead of with EXPECT_THROW, because the key inside the error is checked
    // too. ADD_FAILURE covers the case that nothing is thrown.
    try {
        await(api->list(store));
        ADD_FAILURE() << "no failure";
    } catch (const ShopManageError& e) {
        EXPECT_EQ(e.key(), "shop.no_perm");
    }
    // Neither failure above was shown: reading the list leaves it to the caller to report them.
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();
}

TEST_F(ShopShipApiTest, SaveSendsTheTemplateAndLeavesAConflictToTheEditor) {
    const ShopShipTpl t = sample();
    answer("/shop/shiptpl/save", ok(Json{{"tplid", "12"}}));
    const Result saved = await(api->save(store, t));
    EXPECT_TRUE(saved.isSuccess());
    EXPECT_EQ(lastPath(), "/api/v1/shop/shiptpl/save");
    EXPECT_EQ(lastBody().dump(), withPlatform(t.toJson(store)).dump());

    answer("/shop/shiptpl/save", failure("shop.conflict", "Changed meanwhile"));
    const Result conflict = await(api->save(store, t));
    EXPECT_EQ(conflict.key(), "shop.conflict");
    // The conflict comes back in the result alone, so the editor can deal with it.
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();

    answer("/shop/shiptpl/save", failure("shop.tpl_max", "Too many templates"));
    const Result refused = await(api->save(store, t));
    EXPECT_EQ(refused.key(), "shop.tpl_max");
    // One toast after two failed saves: it belongs to the second, as its text confirms.
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts[0].contains("Too many templates")) << toasts[0].toStdString();
}

TEST_F(ShopShipApiTest, DeleteGoesLoudWithIdAndVersion) {
    answer("/shop/shiptpl/delete", failure("shop.tpl_in_use", "Products use it"));
    const Result r = await(api->remove(store, sample()));
    EXPECT_EQ(r.key(), "shop.tpl_in_use");
    // Besides the store, just the template's id and version are sent, not its contents.
    EXPECT_EQ(lastBody().dump(), withPlatform(Json{{"merchantid", "88"}, {"tplid", "12"}, {"version", "v3"}}).dump());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts[0].contains("Products use it")) << toasts[0].toStdString();
}

TEST_F(ShopShipApiTest, SimulateSendsLinesAndDestinationAndReadsTheGroups) {
    // The call itself succeeds and the refusal sits inside the payload as "ok": 0. That is why it
    // is returned as a result, while the failed calls further down throw.
    answer("/shop/ship/simulate",
           ok(Json::parse(R"({"ok": 0, "key": "shop.not_deliverable", "args": {"why": "deny"}})")));
    const QList<ShopShipSimLine> lines{ShopShipSimLine{"p1", "s1", "Tea", "", "2", ""}};
    const Json dest = *shopShipSimDest(1, "MY", "", " 50000 ", "");
    const ShopShipSimResult r = await(api->simulate(store, 1, lines, dest));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.why(), "deny");
    EXPECT_EQ(lastBody().dump(), withPlatform(shopShipSimBody(store, 1, lines, dest)).dump());
    // The postcode was given as " 50000 " and goes out trimmed.
    EXPECT_EQ(lastBody()["dest"]["postcode"], "50000");

    answer("/shop/ship/simulate", failure("shop.busy", "Try later"));
    EXPECT_THROW(await(api->simulate(store, 2, lines, Json{{"distance_m", 5}})), ShopManageError);
    answer("/shop/ship/simulate", failure("feature.off", ""));
    EXPECT_THROW(await(api->simulate(store, 2, lines, Json{{"distance_m", 5}})), ShopFeatureOffError);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();
}

TEST_F(ShopShipApiTest, ResidentListIsFetchedOnceUntilMarkedChanged) {
    // Runs on the fixture's clock, so the test can let entries age without waiting.
    ResidentCache cache(&clock);
    answer("/shop/shiptpl/list", ok(Json::parse(R"({"tpls": [{"tplid": "3"}]})")));
    int heard = 0;
    const auto stop = ShopShipResident::listen(cache, store, [&](const ResidentChange&) { ++heard; });
    ShopShipResident::listen(cache, "other", [&](const ResidentChange&) { ADD_FAILURE() << "another store heard"; })();

    // Two loads at once share one request; a third within the time to live asks nothing.
    auto first = ShopShipResident::load(cache, api.get(), store);
    // Called before the first load is awaited, so both are under way together. The count of 1
    // below shows that they shared the request and that the third load was served from the cache.
    auto second = ShopShipResident::load(cache, api.get(), store);
    EXPECT_EQ(await(std::move(first))->tpls.size(), 1);
    EXPECT_EQ(await(std::move(second))->tpls.size(), 1);
    EXPECT_EQ(await(ShopShipResident::load(cache, api.get(), store))->tpls.size(), 1);
    EXPECT_EQ(requestsTo("/shop/shiptpl/list"), 1);
    EXPECT_TRUE(ShopShipResident::peek(cache, store).has_value());

    // Loading may already have told the listener something, so the test looks for a rise and not
    // for a fixed number.
    const int before = heard;
    ShopShipResident::changed(cache, store);
    EXPECT_GT(heard, before);
    answer("/shop/shiptpl/list", ok(Json::parse(R"({"tpls": [{"tplid": "3"}, {"tplid": "4"}]})")));
    // Two templates instead of one prove that the new reply was fetched and the old entry not
    // reused.
    EXPECT_EQ(await(ShopShipResident::load(cache, api.get(), store))->tpls.size(), 2);
    EXPECT_EQ(requestsTo("/shop/shiptpl/list"), 2);

    // Force asks again; the zone's time to live ends freshness.
    await(ShopShipResident::load(cache, api.get(), store, true));
    // The entry was still fresh, but the force flag goes past it.
    EXPECT_EQ(requestsTo("/shop/shiptpl/list"), 3);
    // One millisecond more than the zone's 300,000, so the entry has just run out.
    clock.advance(300'001);
    await(ShopShipResident::load(cache, api.get(), store));
    EXPECT_EQ(requestsTo("/shop/shiptpl/list"), 4);
    // The listener writes to a local counter that is destroyed before the cache, so it is removed
    // first.
    stop();
}

TEST_F(ShopShipApiTest, ResidentFailuresReadAsNoListAndOnlyLoadOrOffThrows) {
    ResidentCache cache(&clock);
    answer("/shop/shiptpl/list", failure("shop.busy", "busy"));
    // load() turns a failure into "no list", for a busy server and a switched-off shop alike.
    // loadOrOff() differs in letting the switched-off shop through as an exception, so a caller
    // can tell the two apart.
    EXPECT_EQ(await(ShopShipResident::load(cache, api.get(), store)), std::nullopt);
    answer("/shop/shiptpl/list", failure("feature.off", ""));
    EXPECT_EQ(await(ShopShipResident::load(cache, api.get(), store)), std::nullopt);
    EXPECT_THROW(await(ShopShipResident::loadOrOff(cache, api.get(), store)), ShopFeatureOffError);
    // The failed loads left nothing behind that could pass for a list.
    EXPECT_FALSE(ShopShipResident::peek(cache, store).has_value());
    EXPECT_EQ(ShopShipResident::zone().name, "shop_ship_tpls");
    EXPECT_EQ(ShopShipResident::zone().ttlMs, 300'000);
    EXPECT_EQ(ShopShipResident::zone().maxEntries, 8);
}

// Answers every confirmation as told and counts them.
class ScriptedDialogs : public Dialogs {
public:
    bool yes = false;
    QList<ConfirmDialogArgs> asked;
    QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) override {
        asked.append(args);
        co_return yes;
    }
    // Part of the Dialogs interface; these tests need nothing from it.
    void closeGetDialog(const QVariant&) override {}
};

TEST_F(ShopShipApiTest, DeleteAsksFirstAndReportsOnlyAServerDelete) {
    ScriptedDialogs dialogs;
    ShopManage manage = ShopManage::fromJson(Json{{"merchantid", "88"}});
    answer("/shop/shiptpl/delete", ok(Json::object()));

    // The scripted answer is still no: the question is asked, no request goes out and the result
    // is false.
    EXPECT_FALSE(await(shopShipDelete(&dialogs, api.get(), manage, sample())));
    EXPECT_EQ(requestsTo("/shop/shiptpl/delete"), 0);
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].title, "shopship_delete_title");
    EXPECT_EQ(dialogs.asked[0].content, "Standard");
    EXPECT_EQ(dialogs.asked[0].confirmText, "delete");
    EXPECT_TRUE(dialogs.asked[0].danger);

    dialogs.yes = true;
    EXPECT_TRUE(await(shopShipDelete(&dialogs, api.get(), manage, sample())));
    EXPECT_EQ(requestsTo("/shop/shiptpl/delete"), 1);

    answer("/shop/shiptpl/delete", failure("shop.tpl_in_use", "Products use it"));
    // Confirmed but refused by the server: the result is false again, and the refusal is shown
    // once.
    EXPECT_FALSE(await(shopShipDelete(&dialogs, api.get(), manage, sample())));
    EXPECT_EQ(toasts.size(), 1);

    // Without dialogs nobody can confirm, so nothing is deleted. The count stays at 2: the delete
    // that worked and the one refused.
    EXPECT_FALSE(await(shopShipDelete(nullptr, api.get(), manage, sample())));
    EXPECT_EQ(requestsTo("/shop/shiptpl/delete"), 2);

    bool removed = false;
    dialogs.yes = false;
    // The same question for something removed by a callback instead of a server call: the callback
    // runs after a yes and is left alone after a no.
    EXPECT_FALSE(await(shopConfirmRemove(&dialogs, "Rule 1", [&] { removed = true; })));
    EXPECT_FALSE(removed);
    dialogs.yes = true;
    EXPECT_TRUE(await(shopConfirmRemove(&dialogs, "Rule 1", [&] { removed = true; })));
    EXPECT_TRUE(removed);
    EXPECT_EQ(dialogs.asked.last().title, "shopship_remove_title");
    EXPECT_EQ(dialogs.asked.last().content, "Rule 1");
}

}  // namespace shop_ship_api_test_detail

}  // namespace zk::test
