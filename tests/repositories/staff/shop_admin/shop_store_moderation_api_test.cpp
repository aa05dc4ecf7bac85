// The store moderation's clients through the real transport to the test
// server's moderation over the demo market: the filters, "can_official" only
// from a boolean true, a ban taking the store out of the buyers' search and an
// unban bringing it back, a cancelled step-up sending nothing, an official
// store created and listed, the index rebuild progressing on the server's
// clock, and an account that is not staff refused.
#include "repositories/staff/shop_admin/shop_index_admin_api.h"
#include "repositories/staff/shop_admin/shop_store_admin_api.h"

#include "core/keep_captures.h"
#include "core/net/net_test_doubles.h"
#include "models/staff/shop_admin/shop_official_draft.h"
#include "peer/admin_peer.h"
#include "peer/shop_moderation_peer.h"
#include "peer/shop_peer.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_store_moderation_api_test_detail {

// Registered as staff, passed to the demo seed and used as the default caller, so tests start with
// full access and change caller to lose it.
const QString kStaff = QStringLiteral("100000000000000021");

class ShopStoreModerationApiTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        moderation.seedDemo(kStaff);
        for (const char* p : {"/admin/shop/store/list", "/admin/shop/store/detail", "/admin/shop/store/ban",
                              "/admin/shop/store/unban", "/admin/shop/official/create", "/admin/shop/index/status",
                              "/admin/shop/index/rebuild"}) {
            const QString path = QString::fromLatin1(p);
            // One handler serves all seven paths. It copies the path, which belongs to the loop
            // pass, but reads caller anew for each request.
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                return sealedJsonReply(moderation.answer(path, body, caller).map);
            });
        }
        // Stands for the staff step-up: cancelled, or the verified post's value.
        const auto stepUp = keepCaptures([this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            // Returns before the post, so a cancelled step-up leaves no entry in
            // moderation.bodies. Tests rely on that to show that nothing was sent.
            if (cancelStepUp) co_return WriteOutcome<Json>::left();
            const Result r = co_await provider->postApi(path, DataPacket(body), false);
            // Passes the whole failed Result on, so the caller can tell a refusal by the server
            // from a step-up that was left.
            if (!r.isSuccess()) co_return WriteOutcome<Json>::refused(r);
            co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
        });
        stores = std::make_unique<ShopStoreAdminApi>(provider.get(), stepUp);
        index = std::make_unique<ShopIndexAdminApi>(provider.get(), stepUp);
    }
    // Both clients point at the provider owned by the base fixture, so they are released before it
    // is torn down.
    void TearDown() override {
        stores.reset();
        index.reset();
        TransportFixture::TearDown();
    }
    // Fetches one page without a cursor. The call also renews what canOfficial() answers, and one
    // test below calls it for that effect alone.
    QStringList ids(ShopStoreFilter filter, const QString& keyword = {}) {
        QStringList out;
        for (const ShopStoreRow& r : await(stores->list(filter, keyword)).rows) out << r.merchantid;
        return out;
    }
    // The stores the buyers' search finds for q.
    QStringList found(const QString& q) {
        peer::SealedCall call;
        call.body = Json{{"q", toStd(q)}};
        QStringList out;
        // value() returns a copy of the list, so the loop does not refer into the temporary reply.
        // A reply value without "items" reads as no stores found.
        for (const Json& s : market.answer(QStringLiteral("/shop/search/stores"), call).map["value"].value("items", Json::array()))
            out << QString::fromStdString(s.value("merchantid", std::string()));
        return out;
    }

    QString caller = kStaff;
    bool cancelStepUp = false;
    // The server's clock in milliseconds. Tests move it forward by hand, so progress over time
    // needs no waiting.
    qint64 now = 1'800'000'000'000;
    peer::ShopPeer market;
    peer::AdminPeer staff;
    // Reads now through this on each call, so a change to it counts at once. It also holds
    // pointers to market and staff, which are declared before it and outlive it.
    peer::ShopModerationPeer moderation{&market, &staff, nullptr, [this] { return now; }};
    std::unique_ptr<ShopStoreAdminApi> stores;
    std::unique_ptr<ShopIndexAdminApi> index;
};

TEST_F(ShopStoreModerationApiTest, TheListFiltersAndSaysWhoMayCreateOfficialStores) {
    const QStringList all = ids(ShopStoreFilter{});
    EXPECT_GE(all.size(), 8);
    EXPECT_EQ(all.front(), QStringLiteral("1001"));
    // The right is not asked for on its own: the client keeps it from the last list reply, so a
    // list has to come first.
    EXPECT_TRUE(stores->canOfficial());
    EXPECT_EQ(ids(ShopStoreFilter{}.copy({}, true)), QStringList{QStringLiteral("1007")});
    // A 2 in the fourth place picks the one paused store, while a 2 in the third place on the next
    // line gives two rows. Both are plain numbers, so swapping the two positions would still
    // compile.
    EXPECT_EQ(ids(ShopStoreFilter{}.copy({}, {}, {}, 2)), QStringList{QStringLiteral("1004")});  // paused by its owner
    EXPECT_EQ(ids(ShopStoreFilter{}.copy({}, {}, 2)).size(), 2);
    EXPECT_EQ(ids(ShopStoreFilter{}, QStringLiteral("kopi")), QStringList{QStringLiteral("1001")});
    for (const QString& id : ids(ShopStoreFilter{}.copy(2))) EXPECT_TRUE(id == "1003" || id == "1006") << id.toStdString();

    // Only the boolean true grants it; a failed list keeps what the last one said.
    moderation.managers.clear();
    // The returned ids are not used. The call is made so that the client hears from the server
    // that the right is gone.
    ids(ShopStoreFilter{});
    EXPECT_FALSE(stores->canOfficial());
    // The number 1 and the text "true" could both pass for true in a loose reading, and neither
    // may grant the right.
    for (const char* reply : {R"({"stores":[],"can_official":1})", R"({"stores":[],"can_official":"true"})"}) {
        peer.on(QStringLiteral("/api/v1/admin/shop/store/list"),
                sealedJsonReply(Json{{"state", 1}, {"value", Json::parse(reply)}}));
        EXPECT_TRUE(await(stores->list(ShopStoreFilter{}, {})).rows.isEmpty());
        EXPECT_FALSE(stores->canOfficial()) << reply;
    }
}

TEST_F(ShopStoreModerationApiTest, ABanTakesTheStoreOutOfSearchAndAnUnbanBringsItBack) {
    // Shows that the search finds the store beforehand, so the empty result after the ban can be
    // put down to the ban.
    ASSERT_EQ(found(QStringLiteral("kopi")), QStringList{QStringLiteral("1001")});
    cancelStepUp = true;
    EXPECT_TRUE(await(stores->ban(QStringLiteral("1001"), QStringLiteral("fraud"))).isLeft());
    EXPECT_TRUE(moderation.bodies.value(QStringLiteral("/admin/shop/store/ban")).isEmpty());
    cancelStepUp = false;

    EXPECT_TRUE(await(stores->ban(QStringLiteral("1001"), QStringLiteral("fraud"))).isDone());
    EXPECT_EQ(moderation.bodies.value(QStringLiteral("/admin/shop/store/ban")).last().dump(),
              R"({"merchantid":"1001","reason":"fraud"})");
    EXPECT_TRUE(found(QStringLiteral("kopi")).isEmpty());
    // A banned store is gone from the buyers' search, yet staff can still open it with its
    // locations, licences and clone jobs. The ban's reason comes back as the store's stateReason.
    const ShopStoreDetail banned = await(stores->detail(QStringLiteral("1001")));
    EXPECT_TRUE(banned.banned());
    EXPECT_EQ(banned.store.stateReason, QStringLiteral("fraud"));
    EXPECT_EQ(banned.locations.size(), 1);
    EXPECT_EQ(banned.licenses.size(), 1);
    EXPECT_EQ(banned.cloneJobs.size(), 1);
    EXPECT_FALSE(banned.ownerSn.isEmpty());
    EXPECT_TRUE(await(stores->ban(QStringLiteral("1001"), QStringLiteral("dislike"))).isRefused());  // no such reason

    EXPECT_TRUE(await(stores->unban(QStringLiteral("1001"))).isDone());
    EXPECT_EQ(found(QStringLiteral("kopi")), QStringList{QStringLiteral("1001")});
    EXPECT_FALSE(await(stores->detail(QStringLiteral("1001"))).banned());
    // Reading an unknown store throws, whereas a refused ban or unban comes back as an outcome to
    // be tested.
    EXPECT_THROW(await(stores->detail(QStringLiteral("999"))), ShopAdminError);
}

TEST_F(ShopStoreModerationApiTest, AnOfficialStoreIsCreatedAndListed) {
    ShopOfficialDraft d;
    d.owner = QStringLiteral("4242");
    // The name is given in one language only. The search for "zem mart" further down still finds
    // it, in another case than it was written.
    d.name = ShopLabels({{QStringLiteral("zh"), QStringLiteral("Zem Mart")}});
    d.currency = QStringLiteral("MYR");
    d.country = QStringLiteral("MY");
    d.tz = QStringLiteral("Asia/Kuala_Lumpur");
    cancelStepUp = true;
    EXPECT_TRUE(await(stores->createOfficial(d.body())).isLeft());
    cancelStepUp = false;
    const WriteOutcome<QString> made = await(stores->createOfficial(d.body()));
    // Checks isDone() before value(), and stops here on failure because the new id is needed by
    // the rest of the test.
    ASSERT_TRUE(made.isDone() && !made.value().isEmpty());
    const std::optional<QString> id = made.value();
    // Kind 3 selects the official stores. Exactly one row is expected, so the demo market starts
    // with none and the row found must be the new one.
    const ShopStorePage page = await(stores->list(ShopStoreFilter{}.copy(3), {}));
    ASSERT_EQ(page.rows.size(), 1);
    EXPECT_EQ(page.rows.front().merchantid, *id);
    EXPECT_EQ(page.rows.front().ownerSn, QStringLiteral("4242"));
    EXPECT_EQ(found(QStringLiteral("zem mart")), QStringList{*id});

    // The server decides too: an owner over the limit is refused.
    d.owner = QStringLiteral("50000");
    // The draft differs from the accepted one in its owner alone, so the refusal comes from the
    // owner and not from another field.
    EXPECT_TRUE(await(stores->createOfficial(d.body())).isRefused());
}

TEST_F(ShopStoreModerationApiTest, ARebuildProgressesOnTheServersClock) {
    std::optional<ShopIndexStatus> s = await(index->status());
    // status() gives an empty optional when the read fails, so this has to hold before the arrow
    // accesses below.
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->backlog, QStringLiteral("3"));
    EXPECT_GT(s->oldestMs, 0);
    EXPECT_TRUE(s->canRebuild);
    EXPECT_FALSE(s->rebuild.has_value());

    ASSERT_TRUE(await(index->rebuild()).isDone());
    // A rebuild of the whole index is sent as merchantid "0" with what "all". The dump compares
    // key order as well.
    EXPECT_EQ(moderation.bodies.value(QStringLiteral("/admin/shop/index/rebuild")).last().dump(), R"({"merchantid":"0","what":"all"})");
    s = await(index->status());
    // Two optionals are nested: the status itself and the rebuild inside it, which is set only
    // while one is running.
    ASSERT_TRUE(s && s->rebuild);
    EXPECT_EQ(s->rebuild->done, QStringLiteral("0"));
    EXPECT_EQ(s->rebuild->total, s->products);
    // The clock has not moved since the rebuild began, so its start equals now and nothing is done
    // yet. This check would fail after the clock is advanced.
    EXPECT_EQ(s->rebuild->startMs, now);
    EXPECT_TRUE(await(index->rebuild()).isRefused());  // one at a time
    // Half of a rebuild that takes ten steps. If there were 80 products, done would now be 40, and
    // 40 * 2 = 80 matches the total.
    now += 5 * moderation.rebuildStepMs;
    s = await(index->status());
    ASSERT_TRUE(s && s->rebuild);
    EXPECT_EQ(s->rebuild->done.toLongLong() * 2, s->products.toLongLong());
    // Five more steps make ten, and the finished rebuild drops out of the status instead of
    // staying there at full count.
    now += 5 * moderation.rebuildStepMs;
    s = await(index->status());
    ASSERT_TRUE(s.has_value());
    EXPECT_FALSE(s->rebuild.has_value());
}

TEST_F(ShopStoreModerationApiTest, AnAccountThatIsNotStaffIsRefusedQuietly) {
    caller = QStringLiteral("100000000000000099");
    try {
        await(stores->list(ShopStoreFilter{}, {}));
        ADD_FAILURE() << "no failure";
    } catch (const ShopAdminError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("system.permission_denied"));
    }
    // The same refusal shows differently by client: the store list throws with a key, while the
    // index status answers an empty optional.
    EXPECT_FALSE(await(index->status()).has_value());
    // Stands before the ban, so it speaks for the two reads above and says nothing about toasts
    // from a refused write.
    EXPECT_TRUE(toasts.isEmpty());  // silent reads
    EXPECT_TRUE(await(stores->ban(QStringLiteral("1001"), QStringLiteral("fraud"))).isRefused());
    // The first store still has state 1, so the refused ban changed nothing on the server.
    EXPECT_EQ(market.stores().front().state, 1);
}

}  // namespace shop_store_moderation_api_test_detail

}  // namespace zk::test
