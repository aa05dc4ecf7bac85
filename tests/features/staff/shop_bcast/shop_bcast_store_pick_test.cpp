// The store picker over the store list of the broadcasts' test server: the
// first page searched at once, the given stores pinned once, the maximum
// disabling the rest, Done in the order ticked with names learnt from the
// search, one tap closing a single pick, and only the latest search counting.
#include "features/staff/shop_bcast/shop_bcast_store_pick_controller.h"

#include "core/keep_captures.h"
#include "core/net/net_test_doubles.h"
#include "peer/admin_peer.h"
#include "peer/shop_bcast_peer.h"
#include "repositories/staff/shop_admin/shop_store_admin_api.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_bcast_store_pick_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");

class ShopBcastStorePickTest : public TransportFixture {
protected:
    // The base fixture comes first, since the peer and provider used below belong to it; if it
    // fails fatally, the assert leaves here and no route is registered.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        // Sixty rows overfill one page of 50, so a test can tell a page from the whole list. Only
        // row 7 breaks the "Store N" pattern, which lets a search for "bakery" match exactly one
        // store.
        bcast.storeRows = [] {
            QList<Json> rows;
            for (int i = 1; i <= 60; ++i) {
                rows.append(Json{{"merchantid", std::to_string(i)}, {"name", i == 7 ? "Aina Bakery" : "Store " + std::to_string(i)}});
            }
            return rows;
        };
        const QString path = QStringLiteral("/admin/shop/store/list");
        peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
            // The request body arrives sealed with the session key, while the broadcasts' peer
            // takes plain JSON, so it is opened here and the answer sealed again on the way out.
            const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
            return sealedJsonReply(bcast.answer(path, body, kStaff).map);
        });
        api = std::make_shared<ShopStoreAdminApi>(provider.get());
    }
    std::unique_ptr<ShopBcastStorePickController> make(QList<BcastPickedStore> values, bool multiple, int max) {
        ShopBcastStorePickPorts ports;
        std::shared_ptr<ShopStoreAdminApi> client = api;
        // A coroutine lambda's captures live in the lambda object, not in the coroutine frame, so
        // they have to outlast each suspended call.
        ports.list = keepCaptures([this, client](QString keyword) -> QCoro::Task<ShopStorePage> {
            // The gate stands before the request, so a held search has posted nothing yet. It is
            // read once per call: changing the pointer later affects only searches started after
            // that.
            if (gate) co_await gate->pass();
            auto call = client->list(ShopStoreFilter{}, keyword);
            co_return co_await call;
        });
        // Every close is appended, so a test can check both what was picked and that the picker
        // closed exactly once.
        ports.close = [this](std::optional<QList<BcastPickedStore>> picked) { results << picked; };
        auto c = std::make_unique<ShopBcastStorePickController>(std::move(ports), QStringLiteral("Stores"), std::move(values),
                                                                multiple, max);
        c->onInit();
        return c;
    }
    static QStringList ids(const QList<ShopStoreRow>& rows) {
        QStringList out;
        for (const ShopStoreRow& r : rows) out << r.merchantid;
        return out;
    }
    int posts() const { return int(bcast.bodies.value(QStringLiteral("/admin/shop/store/list")).size()); }

    peer::AdminPeer staff;
    peer::ShopBcastPeer bcast{&staff, nullptr, [] { return qint64(0); }};
    std::shared_ptr<ShopStoreAdminApi> api;
    // Not owned; null lets each search go straight through.
    ReplyGate* gate = nullptr;
    QList<std::optional<QList<BcastPickedStore>>> results;
};

TEST_F(ShopBcastStorePickTest, SeveralStoresTickedUpToTheMaximum) {
    // Store 7 comes without a name and store 3 with an outdated one, to show that the search fills
    // in the first and replaces the second.
    auto c = make({{QStringLiteral("7"), QString()}, {QStringLiteral("3"), QStringLiteral("Three")}}, true, 3);
    await(c->search(QString()));
    EXPECT_EQ(posts(), 1);
    const QList<ShopStoreRow> rows = c->rows();
    ASSERT_EQ(rows.size(), 48);  // the first page of 50, less the two pinned
    EXPECT_FALSE(ids(rows).contains(QStringLiteral("7")));
    EXPECT_EQ(c->nameOf(QStringLiteral("7")), QStringLiteral("Aina Bakery"));  // learnt from the search

    // No name is passed with the tap, so "Store 12" in the result below must come from the search.
    c->tap(QStringLiteral("12"), {});
    EXPECT_EQ(c->ticked(), (QStringList{QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("12")}));
    EXPECT_FALSE(c->enabled(QStringLiteral("13")));  // the maximum is reached
    c->tap(QStringLiteral("13"), {});
    EXPECT_EQ(c->ticked().size(), 3);
    // Unticking leaves 3 and 12, two of three, so one place is free again.
    c->toggle(QStringLiteral("7"));  // unticked, still pinned
    EXPECT_TRUE(c->enabled(QStringLiteral("13")));
    EXPECT_EQ(c->pinned().size(), 2);
    c->tap(QStringLiteral("1"), {});
    c->done();
    ASSERT_EQ(results.size(), 1);
    ASSERT_TRUE(results[0]);
    // Tick order, not number order: 3 was given, then 12 and 1 were tapped. Store 7 is pinned but
    // unticked, so it is left out.
    EXPECT_EQ(*results[0], (QList<BcastPickedStore>{{QStringLiteral("3"), QStringLiteral("Store 3")},
                                                    {QStringLiteral("12"), QStringLiteral("Store 12")},
                                                    {QStringLiteral("1"), QStringLiteral("Store 1")}}));
}

TEST_F(ShopBcastStorePickTest, OneTapPicksASingleStoreAndOnlyTheLatestSearchCounts) {
    auto c = make({}, false, 1);
    ReplyGate held;
    held.held = true;
    gate = &held;
    c->searchNow(QStringLiteral("store 5"));  // held at the gate
    gate = nullptr;
    // The spaces around the keyword are trimmed, and the match with "Aina Bakery" ignores case.
    await(c->search(QStringLiteral(" bakery ")));
    EXPECT_EQ(c->query(), QStringLiteral("bakery"));
    EXPECT_EQ(ids(c->rows()), QStringList{QStringLiteral("7")});
    held.release();
    // The bakery search was the first post; the held one goes out only after the release and makes
    // two. The count rises when the request arrives, so the turns below give its reply time to
    // reach the controller.
    ASSERT_TRUE(spinUntil([&] { return posts() == 2; }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ids(c->rows()), QStringList{QStringLiteral("7")});  // the older answer changed nothing

    await(c->search(QStringLiteral("nothing like it")));
    EXPECT_TRUE(c->empty());
    // The tap closes the picker without done(), and works although the latest search left no rows.
    c->tap(QStringLiteral("7"), QStringLiteral("Aina Bakery"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(*results[0], (QList<BcastPickedStore>{{QStringLiteral("7"), QStringLiteral("Aina Bakery")}}));
}

}  // namespace shop_bcast_store_pick_test_detail

}  // namespace zk::test
