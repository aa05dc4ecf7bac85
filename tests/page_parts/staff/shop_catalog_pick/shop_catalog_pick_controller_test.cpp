// The catalogue pick against the library's test server: listed entries only,
// 50 a page; a search submitted while "more" is in flight wins, a second
// "more" while one runs sends nothing, the last page offers no "more", an
// empty search shows no rows, and a failed first page names its failure.
#include "page_parts/staff/shop_catalog_pick/shop_catalog_pick_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "peer/admin_peer.h"
#include "peer/shop_library_admin_peer.h"
#include "peer/shop_peer.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_catalog_pick_controller_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");

class ShopCatalogPickTest : public ::testing::Test {
protected:
    void SetUp() override {
        staff.setStaff(kStaff, {});
        server.seedDemo();  // a few entries unlisted or in review
        ShopLibraryAdminApi::Post post = keepCaptures([this](QString path, Json body, bool) -> QCoro::Task<Result> {
            ++posts;
            if (holdNext) {
                holdNext = false;
                auto* gate = new FlightSignal;
                held = gate;
                co_await qCoro(gate, &FlightSignal::done);
                gate->deleteLater();
                ++heldAnswered;
            }
            peer::PeerSession s;
            s.sn = caller;
            co_return Result::fromMap(server.answer(path, body, s).map);
        });
        api = std::make_shared<ShopLibraryAdminApi>(post, nullptr);
    }
    QString caller = kStaff;
    peer::ShopPeer shop;
    peer::AdminPeer staff;
    peer::ShopLibraryAdminPeer server{&staff, nullptr, &shop.catalog, &shop.clones, &shop.media};
    std::shared_ptr<ShopLibraryAdminApi> api;
    bool holdNext = false;
    QPointer<FlightSignal> held;
    int posts = 0;
    int heldAnswered = 0;
};

TEST_F(ShopCatalogPickTest, PagesListedEntriesAndASearchWinsOverAMoreInFlight) {
    std::optional<QString> picked;
    ShopCatalogPickController c({api, [&picked](QString id) { picked = id; }});
    c.onInit();
    ASSERT_TRUE(c.loaded());
    ASSERT_EQ(c.rows().size(), ShopLibraryAdminApi::kPageSize);
    ASSERT_TRUE(c.hasMore());
    for (const AdminCatalogRow& r : c.rows()) EXPECT_EQ(r.state, 2);
    const Json first = server.bodies.value(QStringLiteral("/admin/shop/catalog/list")).first();
    EXPECT_EQ(first["state"], 2);
    EXPECT_EQ(first["tier"], 0);
    EXPECT_EQ(first["limit"], 50);

    holdNext = true;
    c.launch(c.load(false));
    ASSERT_TRUE(held);
    c.launch(c.load(false));  // a second "more" while one runs
    EXPECT_EQ(posts, 2);
    const QString keyword = shop.catalog.entries().first().title.value("en", std::string()).empty()
                                ? toQString(shop.catalog.entries().first().title.value("zh", std::string()))
                                : toQString(shop.catalog.entries().first().title.value("en", std::string()));
    await(c.search(QStringLiteral("  ") + keyword + QStringLiteral(" ")));
    EXPECT_EQ(c.query(), keyword);
    const int searched = int(c.rows().size());
    ASSERT_GE(searched, 1);
    Q_EMIT held->done();  // the old "more" answers now: dropped
    ASSERT_TRUE(spinUntil([this] { return heldAnswered == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(c.rows().size(), searched);
    EXPECT_FALSE(c.hasMore());  // one short page: no "more"

    c.pick(c.rows().first().item.catalogid);
    EXPECT_EQ(picked, c.rows().first().item.catalogid);
}

TEST_F(ShopCatalogPickTest, AnEmptySearchAndAFailedFirstPage) {
    ShopCatalogPickController c({api, {}});
    c.onInit();
    await(c.search(QStringLiteral("zzqx no such entry")));
    EXPECT_TRUE(c.loaded());
    EXPECT_TRUE(c.rows().isEmpty());
    EXPECT_FALSE(c.hasMore());

    caller = QStringLiteral("100000000000000077");  // no staff: refused
    ShopCatalogPickController refused({api, {}});
    refused.onInit();
    EXPECT_FALSE(refused.loaded());
    EXPECT_FALSE(refused.loading());
    EXPECT_FALSE(refused.errorText().isEmpty());
}

}  // namespace shop_catalog_pick_controller_test_detail

}  // namespace zk::test
