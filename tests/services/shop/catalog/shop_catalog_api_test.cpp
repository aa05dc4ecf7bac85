// The catalogue client against a recording post: every call's path and body
// key for key, silent posts; reads throwing ShopFeatureOffError before
// ShopManageError; writes never throwing and showing a failure unless the page
// explains its key; a failed "use" answering no results; the sign answer's
// reading; and the resident cache's key, loader and invalidation.
#include "repositories/shop/catalog/shop_catalog_api.h"
#include "services/shop/media/shop_media_signer.h"
#include "services/shop/catalog/shop_catalog_resident.h"

#include "core/cache/resident_cache.h"
#include "models/shop/common/shop_query.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_catalog_api_test {

// Calls ShopCatalogApi with two callbacks replaced: its post goes to a Recorder that logs the call
// and returns a prepared reply, and its failure display appends to a list. A test sets the reply,
// awaits a method, then checks the logged call, the value or exception that came back, and what
// was shown. The last tests put the resident cache and the media signer on top of the same client,
// so their requests land in the same log.
struct Call {
    QString path;
    Json body;
    bool silent = false;
};

// The reply stays until it is replaced, so one setup can answer several calls. It starts as a
// success with an empty object, which is enough for a test that looks only at the requests.
struct Recorder {
    QList<Call> calls;
    Json reply = Json{{"state", 1}, {"value", Json::object()}};
    const Call& last() const { return calls.last(); }
    void value(Json v) { reply = Json{{"state", 1}, {"value", std::move(v)}}; }
    // The value is added only when one is given, so a test can also build a failure that still
    // carries data.
    void failure(const char* key, const char* message = "Refused", Json value = Json()) {
        reply = Json{{"state", -1}, {"key", key}, {"message", message}};
        if (!value.is_null()) reply["value"] = std::move(value);
    }
};

// The recorder is passed by pointer and has to outlive the task. The path and body come by value,
// so they can be moved into the log.
QCoro::Task<Result> answer(Recorder* r, QString path, Json body, bool silent) {
    r->calls << Call{std::move(path), std::move(body), silent};
    co_return Result::fromMap(r->reply);
}

// Keeps the order in which the body was built, so comparing with a QStringList checks the order of
// the keys as well as their names.
QStringList keysOf(const Json& j) {
    QStringList out;
    for (auto it = j.begin(); it != j.end(); ++it) out << QString::fromStdString(it.key());
    return out;
}

class ShopCatalogApiTest : public ::testing::Test {
protected:
    // Declared before the client, as is the shown list, so both still exist while the client and
    // its callbacks do.
    Recorder server;
    QList<Result> shown;
    ShopCatalogApi api{[this](QString path, Json body, bool silent) {
                           return answer(&server, std::move(path), std::move(body), silent);
                       },
                       [this](const Result& r) { shown << r; }};
    const QString store = QStringLiteral("88");
};

TEST_F(ShopCatalogApiTest, EachCallPostsItsPathAndBodySilently) {
    ShopCatalogSubmit s;
    s.merchantid = store;
    s.productid = "9";
    struct Case {
        std::function<void()> run;
        const char* path;
        QStringList keys;
    };
    // Optional arguments are left out in several rows, yet their keys are expected: search and
    // mine send after and limit without being given either.
    const Case cases[] = {
        {[&] {
             test::await(api.search(store, ShopCatalogQuery{"tea", "", "", "", ""}));
         },
         "/shop/catalog/search",
         {"merchantid", "keyword", "category", "barcode", "form", "tier", "after", "limit"}},
        {[&] { test::await(api.get(store, "5001")); }, "/shop/catalog/get", {"merchantid", "catalogid"}},
        {[&] {
             test::await(api.use(store, {ShopCatalogUseItem{"5001", 2, {}, "100", {}}}));
         },
         "/shop/catalog/use",
         {"merchantid", "items", "publish"}},
        {[&] { test::await(api.submitPreview(store, "9", "en")); },
         "/shop/catalog/submit_preview",
         {"merchantid", "productid", "lang"}},
        {[&] { test::await(api.submit(s)); },
         "/shop/catalog/submit",
         {"merchantid", "productid", "rev", "catalogid", "title", "subtitle", "desc", "barcodes", "ack_platform"}},
        {[&] { test::await(api.mine(store)); }, "/shop/catalog/mine", {"merchantid", "after", "limit"}},
        {[&] { test::await(api.withdraw(store, "6001", "3")); },
         "/shop/catalog/withdraw",
         {"merchantid", "catalogid", "version"}},
        {[&] { test::await(api.report("5001", 2, "fake", "https://e.x/1")); },
         "/report",
         {"targettype", "targetid", "reason", "detail", "evidenceurl"}},
        {[&] {
             test::await(api.sign(store, "5001", {"a", "b"}));
         },
         "/shop/catalog/sign",
         {"merchantid", "catalogid", "keys"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        c.run();
        EXPECT_EQ(server.last().path, QString::fromLatin1(c.path));
        // Compares the whole list, so an extra, missing or moved key fails.
        EXPECT_EQ(keysOf(server.last().body), c.keys);
        EXPECT_TRUE(server.last().silent);
    }

    // The third argument is the cursor and goes out as after. The limit of 30 comes from the
    // client and is sent as a number, not as text.
    test::await(api.search(store, ShopCatalogQuery{}, "c30"));
    EXPECT_EQ(
        server.last().body.dump(),
        R"({"merchantid":"88","keyword":"","category":"","barcode":"","form":"","tier":"","after":"c30","limit":30})")
        << "empty query fields go too";
    test::await(
        api.use(store, {ShopCatalogUseItem{"5001", 2, {}, "100", {}}, ShopCatalogUseItem{"5002", 1, {}, "", {}}}));
    EXPECT_EQ(server.last().body["items"].size(), 2u);
    // Publishing has to be asked for: left out of the call, it goes as false.
    EXPECT_EQ(server.last().body["publish"], false);
    test::await(api.report("5001", 2, "fake", "https://e.x/1"));
    // The target type and reason go as numbers and the target id as text.
    EXPECT_EQ(server.last().body["targettype"], 21);
    EXPECT_EQ(server.last().body["targetid"], "5001");
    EXPECT_EQ(server.last().body["reason"], 2);
}

TEST_F(ShopCatalogApiTest, ReadsThrowFeatureOffFirstAndOtherFailuresAsManageErrors) {
    server.failure("feature.off");
    EXPECT_THROW(test::await(api.get(store, "5001")), ShopFeatureOffError);
    EXPECT_THROW(test::await(api.search(store, {})), ShopFeatureOffError);
    server.failure("shop.catalog_not_found");
    // Caught by hand and not with EXPECT_THROW, because the test also needs the key the error
    // carries.
    try {
        test::await(api.get(store, "5001"));
        FAIL() << "no throw";
    } catch (const ShopManageError& e) {
        EXPECT_EQ(e.key(), "shop.catalog_not_found");
    }
    EXPECT_THROW(test::await(api.mine(store)), ShopManageError);
    EXPECT_THROW(test::await(api.submitPreview(store, "9", "en")), ShopManageError);
    EXPECT_TRUE(shown.isEmpty()) << "reads show nothing";

    server.value(Json{{"items", Json::array({Json{{"catalogid", "5001"}}})}, {"next", "c1"}});
    const ShopCatalogPage page = test::await(api.search(store, {}));
    EXPECT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.next, "c1");
    // A success whose value has the wrong type reads as an empty page and does not throw, unlike
    // the failures above.
    server.value("not a map");
    EXPECT_TRUE(test::await(api.search(store, {})).items.isEmpty()) << "any value reads";
}

TEST_F(ShopCatalogApiTest, WritesShowFailuresTheirPageDoesNotExplain) {
    struct Case {
        const char* key;
        std::function<Result()> run;
        bool shownToo;
    };
    const auto withdraw = [this] { return test::await(api.withdraw(store, "6001", "3")); };
    const auto report = [this] { return test::await(api.report("5001", 1, "", "")); };
    const auto submit = [this] { return test::await(api.submit(ShopCatalogSubmit{})); };
    // use returns an outcome with items; only its result is kept, so it fits the table beside the
    // other writes.
    const auto use = [this] { return test::await(api.use(store, {})).result; };
    // Whether a key is shown depends on the call as well: shop.conflict stays quiet for withdraw
    // and use but is shown for report. shop.busy is shown for all three writes tried with it.
    const Case cases[] = {{"shop.conflict", withdraw, false},
                          {"shop.busy", withdraw, true},
                          {"shop.conflict", report, true},
                          {"shop.bad_media", submit, false},
                          {"shop.catalog_store_name", submit, false},
                          {"shop.text_blocked", submit, false},
                          {"shop.catalog_ack_required", submit, false},
                          {"shop.busy", submit, true},
                          {"shop.conflict", use, false},
                          {"shop.busy", use, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        shown.clear();
        // The default message is not empty, which matters here: a failure without one stays quiet,
        // as the last step of this test shows.
        server.failure(c.key);
        const Result r = c.run();
        EXPECT_TRUE(r.isFailure());
        EXPECT_EQ(r.key(), c.key);
        EXPECT_EQ(shown.size(), c.shownToo ? 1 : 0);
    }
    // The transport's rule keeps a failure without a message quiet.
    shown.clear();
    server.failure("shop.busy", "");
    test::await(api.withdraw(store, "6001", "3"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ShopCatalogApiTest, AFailedUseAnswersNoResultsWhateverTheValueHolds) {
    // The failed reply holds an item that would read as a success, so an empty list proves that
    // the result is checked before the items.
    server.failure("shop.busy", "Busy",
                   Json{{"items", Json::array({Json{{"catalogid", "5001"}, {"productid", "9"}}})}});
    const ShopCatalogUseOutcome failed = test::await(api.use(store, {ShopCatalogUseItem{"5001", 1, {}, "", {}}}));
    EXPECT_TRUE(failed.result.isFailure());
    EXPECT_TRUE(failed.items.isEmpty());
    server.value(Json{{"items", Json::array({Json{{"catalogid", "5001"}, {"productid", "9"}},
                                             Json{{"catalogid", "5002"}, {"key", "k"}}})}});
    // The outcome follows the reply and not the request: none is sent here and two come back. The
    // one with a product id is ok, the one with an error key is not.
    const ShopCatalogUseOutcome ok = test::await(api.use(store, {}));
    ASSERT_EQ(ok.items.size(), 2);
    EXPECT_TRUE(ok.items[0].ok());
    EXPECT_FALSE(ok.items[1].ok());
}

TEST_F(ShopCatalogApiTest, TheSignAnswerKeepsKeyedEntriesWithIntegerOrDecimalTextExpiries) {
    // Of three elements one survives: the empty key and the bare number 5 are dropped. The expiry
    // sent as the text 17 is read as the number 17.
    server.value(Json{{"items", Json::array({Json{{"key", "a"}, {"url", "u"}, {"exp_ms", "17"}},
                                             Json{{"key", ""}, {"url", "v"}}, 5})}});
    const QHash<QString, ShopCatalogSigned> one = test::await(api.sign(store, "5001", {"a"}));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.value("a"), (ShopCatalogSigned{"u", 17}));

    // Expiries that cannot be read become 0 and the entry stays, as with null for y and the word
    // soon for z. The key x comes twice, and the second brings both its url and its expiry of 9.
    const QHash<QString, ShopCatalogSigned> odd = ShopCatalogApi::signedOf(Json{
        {"items",
         Json::array({Json{{"key", "x"}, {"url", nullptr}, {"exp_ms", 1.5}}, Json{{"key", "y"}, {"exp_ms", nullptr}},
                      Json{{"key", "z"}, {"exp_ms", "soon"}}, Json{{"key", "x"}, {"url", "w"}, {"exp_ms", 9}}})}});
    EXPECT_EQ(odd.value("x"), (ShopCatalogSigned{"w", 9})) << "a later element replaces an earlier one";
    EXPECT_EQ(odd.value("y").expMs, 0);
    EXPECT_EQ(odd.value("z").expMs, 0);
    // Checked apart because the fractional expiry of x above is overwritten by the later element.
    // Here 2.5 gives 0 and is not rounded to 2 or 3.
    EXPECT_EQ(
        ShopCatalogApi::signedOf(Json{{"items", Json::array({Json{{"key", "f"}, {"exp_ms", 2.5}}})}}).value("f").expMs,
        0)
        << "a fractional expiry is no integer";
    // Items that are no array, or a value that is no object, give an empty result and no error.
    EXPECT_TRUE(ShopCatalogApi::signedOf(Json{{"items", "x"}}).isEmpty());
    EXPECT_TRUE(ShopCatalogApi::signedOf(Json::array()).isEmpty());
}

TEST_F(ShopCatalogApiTest, TheResidentCacheKeysFirstPagesPerStoreAndQuery) {
    // The store comes first and a bar closes it, then each query field has its own tag even when
    // empty, so a word in one field cannot give the key of another.
    EXPECT_EQ(ShopCatalogResident::key("88", (ShopCatalogQuery{"tea", "", "", "", ""})), "88|k=tea|c=|b=|f=|t=");
    EXPECT_EQ(ShopCatalogResident::zone().name, "shop_catalog");
    EXPECT_EQ(ShopCatalogResident::zone().ttlMs, 300'000);
    EXPECT_EQ(ShopCatalogResident::zone().maxEntries, 20);

    ResidentCache cache;
    server.value(Json{{"items", Json::array({Json{{"catalogid", "5001"}}})}, {"next", ""}});
    const ShopCatalogQuery tea{"tea", "", "", "", ""};
    const auto loaded =
        test::await(cache.fetch<ShopCatalogPage>(ShopCatalogResident::zone(), ShopCatalogResident::key("88", tea),
                                                 ShopCatalogResident::loader(&api, "88", tea)));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(server.last().body["after"], "") << "only first pages";
    // Store 880 begins with 88. Dropping entries by the bare id would hit it too; only a match
    // that includes the bar keeps the two apart.
    test::await(cache.fetch<ShopCatalogPage>(ShopCatalogResident::zone(), ShopCatalogResident::key("880", tea),
                                             ShopCatalogResident::loader(&api, "880", tea)));
    ShopCatalogResident::changed(cache, "88");
    // The changed store's page no longer counts as fresh, so it cannot pass for current after a
    // change.
    EXPECT_FALSE(cache.read<ShopCatalogPage>(ShopCatalogResident::zone(), "88|k=tea|c=|b=|f=|t=").fresh);
    EXPECT_TRUE(cache.read<ShopCatalogPage>(ShopCatalogResident::zone(), "880|k=tea|c=|b=|f=|t=").fresh)
        << "another store whose id starts alike stays";
}

// Turns the client's signed entries into the pairs of url and expiry that the signer's callback
// returns. The arguments are taken by value, so they live in this coroutine's frame while it
// waits; the client is a bare pointer and must outlive the task.
QCoro::Task<QHash<QString, QPair<QString, qint64>>> viaClient(ShopCatalogApi* api, QString m, QString c,
                                                              QStringList keys) {
    auto signing = api->sign(std::move(m), std::move(c), std::move(keys));
    const QHash<QString, ShopCatalogSigned> got = co_await signing;
    QHash<QString, QPair<QString, qint64>> out;
    for (auto it = got.cbegin(); it != got.cend(); ++it) out.insert(it.key(), {it.value().url, it.value().expMs});
    co_return out;
}

TEST_F(ShopCatalogApiTest, TheMediaSignerSignsCataloguePicturesThroughTheClient) {
    // The reply signs two keys although the test asks for one, which sets up the last check.
    server.value(Json{
        {"items",
         Json::array({Json{{"key", "cat/5001/1.png"}, {"url", "https://s.example/1"}, {"exp_ms", 4102444800000}},
                      Json{{"key", "elsewhere.png"}, {"url", "https://s.example/x"}, {"exp_ms", 4102444800000}}})}});
    // The last argument runs whatever it is handed at once, so the test needs no event loop turn
    // for it.
    ShopMediaSigner signer(nullptr, {}, [](std::function<void()> fn) { fn(); });
    // This lambda is not a coroutine itself. It hands copies to viaClient, so the returned task
    // does not depend on the lambda's own arguments.
    signer.setCatalogSign([this](QString m, QString c, QStringList keys) { return viaClient(&api, m, c, keys); });
    ShopMediaRef owner;
    // Marks the owner as a catalogue entry. Its product id then goes out as the catalogid, as the
    // request checked below shows.
    owner.catalog = true;
    owner.merchantid = store;
    owner.productid = "5001";
    test::await(signer.refresh(owner, {"cat/5001/1.png"}));
    ASSERT_FALSE(server.calls.isEmpty());
    EXPECT_EQ(server.last().path, "/shop/catalog/sign");
    EXPECT_EQ(server.last().body["catalogid"], "5001");
    EXPECT_EQ(server.last().body["keys"], Json::array({"cat/5001/1.png"}));
    ASSERT_TRUE(signer.held("cat/5001/1.png"));
    EXPECT_EQ(signer.held("cat/5001/1.png")->url, "https://s.example/1");
    EXPECT_FALSE(signer.held("elsewhere.png")) << "only what was asked for";
}

}  // namespace zk::shop_catalog_api_test
