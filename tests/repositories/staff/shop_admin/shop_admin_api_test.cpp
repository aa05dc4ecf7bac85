/*
 * Drives the shop admin APIs without a network, through functions that record each call in a
 * shared Script and answer from its fields. A test sets the answer, awaits the call and then looks
 * at the last recorded one. Failed reads throw ShopAdminError, while writes return a WriteOutcome
 * that has to be asked whether it is done, refused or left. The silent and stepUp flags of a
 * recorded call tell which of the two routes it took.
 */
#include "repositories/staff/shop_admin/shop_admin_api.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_admin_api_test {

// A scripted server: every call is recorded; reads answer `reply`, writes
// answer `written` (none: refused with `refusedKey`).
struct Script {
    struct Call {
        QString path;
        Json body;
        bool silent = false;
        bool stepUp = false;
    };
    QList<Call> calls;
    Json reply = Json::object();
    bool readFails = false;
    // Used only when readFails is set; left empty, it makes the API fall back to its own text.
    QString message;
    // Resetting it turns later writes into refusals. An empty object is still a success, one whose
    // reply holds no fields.
    std::optional<Json> written = Json::object();
    QString refusedKey = QStringLiteral("shop.conflict");
};

// Takes its arguments by value because a coroutine keeps copies of them in its own frame, so the
// script stays alive for as long as the task does.
QCoro::Task<Result> post(std::shared_ptr<Script> s, QString path, Json body, bool silent) {
    s->calls.append({path, body, silent, false});
    if (s->readFails) co_return Result::fromMap(Json{{"state", -1}, {"key", "shop.x"}, {"message", toStd(s->message)}});
    co_return Result::fromMap(Json{{"state", 1}, {"value", s->reply}});
}

QCoro::Task<WriteOutcome<Json>> write(std::shared_ptr<Script> s, QString path, Json body) {
    // Recorded before the answer is chosen, so refused writes are in the list too.
    s->calls.append({path, body, false, true});
    if (!s->written) co_return WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", toStd(s->refusedKey)}}));
    co_return WriteOutcome<Json>::done(*s->written);
}

// The functions share the script and do not copy it, so answers changed after the API is built
// still take effect. The lambdas only forward; their captures are not needed once the coroutine
// has its copies.
ShopAdminApi::Ops opsOf(const std::shared_ptr<Script>& s) {
    ShopAdminApi::Ops ops;
    ops.post = [s](QString path, Json body, bool silent) { return post(s, std::move(path), std::move(body), silent); };
    ops.write = [s](QString path, Json body) { return write(s, std::move(path), std::move(body)); };
    return ops;
}

TEST(ShopAdminApi, ReadsAreSilentAndThrowTheServersMessageOrTheLoadFailedText) {
    auto s = std::make_shared<Script>();
    ShopAdminApi api(opsOf(s));
    // The count arrives as the text "12" and is read as the number 12. out_cats is absent, which
    // must stay distinct from zero.
    s->reply = Json::parse(R"({"on_sale":"12"})");
    const ShopScopeImpact impact = test::await(api.scopeImpact(QStringLiteral("7")));
    EXPECT_EQ(impact.onSale, 12);
    EXPECT_FALSE(impact.outCats.has_value());
    ASSERT_EQ(s->calls.size(), 1);
    EXPECT_TRUE(s->calls[0].silent);
    EXPECT_EQ(s->calls[0].path, "/admin/shop/category/meta/impact");
    // The impact call sends the one id under both keys, whereas onSaleCount below sends dictitem
    // only.
    EXPECT_EQ(s->calls[0].body.dump(), R"({"dictitem":"7","scope_root":"7"})");
    s->reply = Json::parse(R"({"on_sale":3,"out_cats":0})");
    // An empty optional does not equal 0, so this also proves that a zero in the reply counts as a
    // value.
    EXPECT_EQ(test::await(api.scopeImpact(QStringLiteral("7"))).outCats, 0);
    EXPECT_EQ(test::await(api.onSaleCount(QStringLiteral("7"))), 3);
    EXPECT_EQ(s->calls.last().body.dump(), R"({"dictitem":"7"})");

    s->reply = Json::object();
    EXPECT_TRUE(test::await(api.capsCatalog()).isEmpty());

    s->readFails = true;
    // Runs once without a message and once with one: the text changes from the fallback to the
    // server's words, and the key stays the same.
    for (const QString& message : {QString(), QStringLiteral("Category gone")}) {
        s->message = message;
        try {
            test::await(api.metaList());
            ADD_FAILURE() << "no throw";
        } catch (const ShopAdminError& e) {
            EXPECT_EQ(e.text(), message.isEmpty() ? QStringLiteral("sys_load_failed") : message);
            EXPECT_EQ(e.key(), "shop.x");
        }
    }
}

TEST(ShopAdminApi, ScopeWrites) {
    auto s = std::make_shared<Script>();
    ShopAdminApi api(opsOf(s));
    s->written = Json::object();
    // An empty root means no scope: it goes out as "0" but comes back empty in the outcome.
    WriteOutcome<ShopMallScope> scope = test::await(api.saveScope(QString(), Json(4)));
    ASSERT_TRUE(scope.isDone());
    EXPECT_TRUE(scope.value().rootCatid.isEmpty());
    EXPECT_EQ(scope.value().version, Json(4));  // the version sent, when the reply has none
    EXPECT_EQ(s->calls.last().body.dump(), R"({"root_catid":"0","version":4})");
    EXPECT_TRUE(s->calls.last().stepUp);

    // The reply's version replaces the 4 that was sent and keeps its JSON type, so it is the
    // string "5" and not a number. The reply names no root, so that comes from the request.
    s->written = Json::parse(R"({"version":"5"})");
    scope = test::await(api.saveScope(QStringLiteral("12"), Json(4)));
    ASSERT_TRUE(scope.isDone());
    EXPECT_EQ(scope.value().rootCatid, "12");
    EXPECT_EQ(scope.value().version, Json("5"));

    s->written.reset();
    scope = test::await(api.saveScope(QStringLiteral("12"), Json(4)));
    EXPECT_TRUE(scope.isRefused());
    EXPECT_EQ(scope.failure().key(), "shop.conflict");
    // Without the step-up nothing is sent.
    ShopAdminApi::Ops bare = opsOf(s);
    // written is still empty here, so a write that did reach the script would come back refused
    // and not left.
    bare.write = {};
    // The temporary API lives to the end of the full expression, and so until await has finished
    // with it.
    EXPECT_TRUE(test::await(ShopAdminApi(bare).saveScope(QString(), Json(4))).isLeft());
}

TEST(ShopAdminApi, MetadataAndBansWrites) {
    auto s = std::make_shared<Script>();
    ShopAdminApi api(opsOf(s));
    ShopMeta meta = ShopMeta::fromJson(Json::parse(R"({"dictitem":"7","status":2,"version":"3"})"));
    s->written = Json::object();
    // The flag decides whether the status goes along: with false the body has no "status" although
    // the metadata holds 2.
    WriteOutcome<QString> version = test::await(api.saveMeta(meta, false));
    ASSERT_TRUE(version.isDone());
    EXPECT_EQ(version.value(), QString());  // no version: still done
    EXPECT_EQ(s->calls.last().path, "/admin/shop/category/meta/save");
    EXPECT_FALSE(s->calls.last().body.contains("status"));
    // A numeric version is handed back as text, so 4 becomes "4".
    s->written = Json::parse(R"({"version":4})");
    version = test::await(api.saveMeta(meta, true));
    ASSERT_TRUE(version.isDone());
    EXPECT_EQ(version.value(), QStringLiteral("4"));
    // The first key of the body, so the status must be present and in front of the others.
    EXPECT_EQ(s->calls.last().body.begin().key(), "status");

    // No bans is sent as an empty list and not left out, so the body states it outright.
    EXPECT_TRUE(test::await(api.saveBans(QStringLiteral("7"), {})).isDone());
    EXPECT_EQ(s->calls.last().body.dump(), R"({"dictitem":"7","bans":[]})");
    EXPECT_TRUE(test::await(api.saveBans(QStringLiteral("7"), {{"MY", 1}, {"SG", 2}})).isDone());
    EXPECT_EQ(s->calls.last().body.dump(),
              R"({"dictitem":"7","bans":[{"country":"MY","side":1},{"country":"SG","side":2}]})");
    s->written.reset();
    const WriteOutcome<Json> bans = test::await(api.saveBans(QStringLiteral("7"), {}));
    EXPECT_TRUE(bans.isRefused());
    EXPECT_EQ(bans.failure().key(), "shop.conflict");
    EXPECT_TRUE(test::await(api.saveMeta(meta, true)).isRefused());
    // Without the step-up nothing is sent.
    ShopAdminApi::Ops bare = opsOf(s);
    bare.write = {};
    // isLeft alone would not show that nothing went out, so the count is taken before both calls
    // and compared after them.
    const qsizetype sent = s->calls.size();
    EXPECT_TRUE(test::await(ShopAdminApi(bare).saveMeta(meta, true)).isLeft());
    EXPECT_TRUE(test::await(ShopAdminApi(bare).saveBans(QStringLiteral("7"), {})).isLeft());
    EXPECT_EQ(s->calls.size(), sent);
}

TEST(ShopAdminApi, TemplateAndPackWrites) {
    auto s = std::make_shared<Script>();
    ShopAdminApi api(opsOf(s));
    ShopAdminField f;
    f.key = QStringLiteral("material");
    f.type = QStringLiteral("text");
    ShopAttrRule r = ShopAttrRule::fromJson(Json::parse(R"({"if":{"key":"a","eq":true},"then":{"age_min":18}})"));
    s->written = Json::object();
    const WriteOutcome<QString> draft = test::await(api.saveTemplate(QStringLiteral("7"), 0, {f}, {r}));
    ASSERT_TRUE(draft.isDone());
    EXPECT_EQ(draft.value(), QString());
    // A copy, so the checks below do not depend on the list of calls, which grows with the next
    // write.
    const Json body = s->calls.last().body;
    // Base version 0 is sent as a number and not dropped for being zero.
    EXPECT_EQ(body["base_version"], 0);
    EXPECT_EQ(body["fields"][0].dump(), f.toJson().dump());
    EXPECT_EQ(body["rules"][0].dump(), r.toJson().dump());
    // Walks the body to compare its keys in the order they were written, which looking them up by
    // name would not show.
    QStringList keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys << toQString(it.key());
    EXPECT_EQ(keys, (QStringList{"dictitem", "base_version", "fields", "rules"}));

    // A version that is no number reads as 0, and the publish still counts as done.
    s->written = Json::parse(R"({"version":"x"})");
    WriteOutcome<qint64> published = test::await(api.publish(QStringLiteral("t9")));
    ASSERT_TRUE(published.isDone());
    EXPECT_EQ(published.value(), 0);
    EXPECT_EQ(s->calls.last().body.dump(), R"({"templateid":"t9"})");
    s->written.reset();
    EXPECT_TRUE(test::await(api.publish(QStringLiteral("t9"))).isRefused());

    s->written = Json::parse(R"({"packid":"p1"})");
    // The pack's content goes out untouched under "body", next to the version it was based on.
    const WriteOutcome<Json> saved = test::await(api.saveCapPack(QStringLiteral("7"), 2, Json::parse(R"({"on":[]})")));
    ASSERT_TRUE(saved.isDone());
    EXPECT_EQ(saved.value().dump(), R"({"packid":"p1"})");
    EXPECT_EQ(s->calls.last().body.dump(), R"({"dictitem":"7","base_version":2,"body":{"on":[]}})");
    s->written = Json::parse(R"({"version":3})");
    published = test::await(api.publishCapPack(QStringLiteral("p1")));
    ASSERT_TRUE(published.isDone());
    EXPECT_EQ(published.value(), 3);
    // A reply that is no map is done as an empty one.
    s->written = Json::array();
    const WriteOutcome<Json> bare = test::await(api.saveCapPack(QStringLiteral("7"), 2, Json::object()));
    ASSERT_TRUE(bare.isDone());
    EXPECT_EQ(bare.value(), Json::object());
}

TEST(ShopAdminApi, IconContentTypeAndPlatformCaps) {
    // The ending is matched without regard to case, and a .webp name gets the JPEG type.
    EXPECT_EQ(shopImageContentType(ShopImageFile{{}, QStringLiteral("ICON.PNG")}), "image/png");
    EXPECT_EQ(shopImageContentType(ShopImageFile{{}, QStringLiteral("icon.webp")}), "image/jpeg");

    auto s = std::make_shared<Script>();
    const ShopAdminApi::Ops ops = opsOf(s);
    // Takes the place of the script's own write, so s->written plays no part in this test; the
    // call is still recorded.
    ShopCapsAdminApi caps(ops.post, [s](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
        s->calls.append({path, body, false, true});
        co_return WriteOutcome<Json>::done(Json::array());  // no map: done with an empty one
    });
    s->reply = Json::parse(R"({"off":[{"cap":"cod","countries":["my"]}],"review":{"sample_bp":250},"version":"6"})");
    const AdminCaps record = test::await(caps.get());
    EXPECT_TRUE(s->calls.last().silent);
    // Saves exactly what was read, which shows what the round trip fills in: the country "my" goes
    // out as "MY", the three review settings missing from the reply are written out as 0, 0 and
    // false, and the version stays the string "6".
    const WriteOutcome<Json> saved = test::await(caps.save(record.off, record.review, record.version));
    ASSERT_TRUE(saved.isDone());
    EXPECT_EQ(saved.value(), Json::object());
    EXPECT_EQ(s->calls.last().path, "/admin/shop/caps/save");
    EXPECT_EQ(s->calls.last().body.dump(),
              R"({"off":[{"cap":"cod","countries":["MY"]}],"review":{"sample_bp":250,"sample_daily_max":0,)"
              R"("new_store_count":0,"keyword_review":false},"version":"6"})");
}

}  // namespace shop_admin_api_test
}  // namespace zk
