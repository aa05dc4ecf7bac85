// The store list through the real transport to the broadcasts' test server:
// the body in key order with the default filter, 50 a page by "after", the
// keyword, and an account that is not staff refused with a keyed failure.
#include "repositories/staff/shop_admin/shop_store_admin_api.h"

#include "core/net/net_test_doubles.h"
#include "peer/admin_peer.h"
#include "peer/shop_bcast_peer.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_store_admin_api_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");

class ShopStoreAdminApiTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        // The rows are handed over from 120 down to 1, while the test expects page one to start at
        // "1", so the order comes from the server and not from this list. 120 rows make pages of
        // 50, 50 and 20. Store 77 alone has a name that the keyword "bakery" can match.
        bcast.storeRows = [] {
            QList<Json> rows;
            for (int i = 120; i >= 1; --i) {
                rows.append(Json{{"merchantid", std::to_string(i)}, {"name", i == 77 ? "Aina Bakery" : "Store " + std::to_string(i)},
                                 {"kind", 1}, {"state", 1}, {"vis", 1}, {"country", "MY"}, {"create_ms", 5}});
            }
            return rows;
        };
        const QString path = QStringLiteral("/admin/shop/store/list");
        // Opens the sealed body and answers as whatever account caller names at that moment, so a
        // test can change it after SetUp.
        peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
            const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
            return sealedJsonReply(bcast.answer(path, body, caller).map);
        });
        api = std::make_unique<ShopStoreAdminApi>(provider.get());
    }
    // The client keeps a raw provider pointer and must go before the base fixture releases the
    // transport.
    void TearDown() override {
        api.reset();
        TransportFixture::TearDown();
    }
    // Returns the body as text and not as a parsed value, so comparisons also cover key order. At
    // least one list call must have been made, as last() needs an entry.
    QString lastBody() const {
        return QString::fromStdString(bcast.bodies.value(QStringLiteral("/admin/shop/store/list")).last().dump());
    }
    static QStringList ids(const ShopStorePage& page) {
        QStringList out;
        for (const ShopStoreRow& r : page.rows) out << r.merchantid;
        return out;
    }

    QString caller = kStaff;
    peer::AdminPeer staff;
    // Takes the address of staff, which is therefore declared first and destroyed later.
    peer::ShopBcastPeer bcast{&staff, nullptr, [] { return qint64(0); }};
    std::unique_ptr<ShopStoreAdminApi> api;
};

TEST_F(ShopStoreAdminApiTest, PagesOfFiftyByTheAfterCursor) {
    const ShopStorePage first = await(api->list(ShopStoreFilter{}, {}));
    // The default state is -1 and not 0, unlike the other numeric filters, and it is sent as such.
    EXPECT_EQ(lastBody(), QStringLiteral(R"({"kind":0,"restricted":false,"state":-1,"sample":0,"keyword":"","after":"","limit":50})"));
    ASSERT_EQ(first.rows.size(), 50);
    EXPECT_EQ(first.rows.front().merchantid, QStringLiteral("1"));
    EXPECT_EQ(first.rows.front().name, QStringLiteral("Store 1"));
    EXPECT_EQ(first.rows.front().country, QStringLiteral("MY"));
    // The cursor is the id of the last row delivered: "50" after rows 1 to 50, then "100". The
    // third page holds 101 to 120 and names no next.
    EXPECT_EQ(first.next, QStringLiteral("50"));
    const ShopStorePage second = await(api->list(ShopStoreFilter{}, {}, first.next));
    EXPECT_TRUE(lastBody().contains(QStringLiteral(R"("after":"50")")));
    EXPECT_EQ(second.rows.front().merchantid, QStringLiteral("51"));
    EXPECT_EQ(second.next, QStringLiteral("100"));
    const ShopStorePage third = await(api->list(ShopStoreFilter{}, {}, second.next));
    EXPECT_EQ(third.rows.size(), 20);
    EXPECT_TRUE(third.next.isEmpty());

    const ShopStorePage found = await(api->list(ShopStoreFilter{}, QStringLiteral("bakery")));
    // The lower-case keyword finds "Aina Bakery", so case does not matter, and a result that fits
    // one page leaves the cursor empty.
    EXPECT_EQ(ids(found), QStringList{QStringLiteral("77")});
    EXPECT_TRUE(found.next.isEmpty());
    EXPECT_FALSE(api->canOfficial());
}

TEST_F(ShopStoreAdminApiTest, AnAccountThatIsNotStaffIsRefused) {
    caller = QStringLiteral("100000000000000099");
    try {
        await(api->list(ShopStoreFilter{}, {}));
        // Reached when the call wrongly succeeds. ADD_FAILURE records the failure without
        // returning, and the handler below does not swallow it.
        ADD_FAILURE() << "no failure";
    } catch (const ShopAdminError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("system.permission_denied"));
    }
    EXPECT_TRUE(toasts.isEmpty());  // a silent read
}

}  // namespace shop_store_admin_api_test_detail

}  // namespace zk::test
