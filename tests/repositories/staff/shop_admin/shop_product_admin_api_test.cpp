// The product moderation's client through the real transport to the test
// server's moderation over the demo market: what each call sends, the list by
// tab, queue, store and sample with its cursor, a catalogue entry's row, a
// detail at a given revision, a ban taking the product out of the storefront
// and an unban bringing it back, a cancelled step-up sending nothing, an audit
// item closed, and the server's keys kept on a refusal.
#include "repositories/staff/shop_admin/shop_product_admin_api.h"

#include "core/keep_captures.h"
#include "core/net/net_test_doubles.h"
#include "peer/admin_peer.h"
#include "peer/shop_peer.h"
#include "peer/shop_product_mod_peer.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_product_admin_api_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");

class ShopProductAdminApiTest : public TransportFixture {
protected:
    // The base SetUp has to come first, because the handlers are put on its peer and the client is
    // built on its provider. The ASSERT wrapper leaves this method if the base setup fails
    // fatally, so nothing below runs on a half-built fixture.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        moderation.seedDemo(kStaff, QStringLiteral("77"));
        for (const char* p : {"/admin/shop/product/list", "/admin/shop/product/detail", "/admin/shop/product/ban",
                              "/admin/shop/product/unban", "/admin/shop/product/audit_done"}) {
            // The handler runs long after this loop pass has ended, so it keeps its own copy of
            // the path. Caller is read through this when a request arrives, which lets a test
            // switch accounts between two calls without registering the handlers again.
            const QString path = QString::fromLatin1(p);
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                return sealedJsonReply(moderation.answer(path, body, caller).map);
            });
        }
        // Plays the step-up with three endings: left before anything is posted, refused with the
        // failed Result, or done with the reply's value, where a success without a value becomes
        // an empty object. The captures of a lambda coroutine live in the closure and not in the
        // coroutine frame, so the closure has to outlast the co_await; keepCaptures wraps it for
        // that.
        const auto stepUp = keepCaptures([this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            if (cancelStepUp) co_return WriteOutcome<Json>::left();
            const Result r = co_await provider->postApi(path, DataPacket(body), false);
            if (!r.isSuccess()) co_return WriteOutcome<Json>::refused(r);
            co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
        });
        api = std::make_unique<ShopProductAdminApi>(provider.get(), stepUp);
    }
    // The client holds a raw pointer to the provider, so it is released before the base fixture
    // takes the transport down.
    void TearDown() override {
        api.reset();
        TransportFixture::TearDown();
    }
    // Reads the first page alone, as no cursor is passed on, so counts taken from it hold for
    // results that fit in one page. A catalogue row is written with a "c" before its id, as in
    // "c77", which keeps it apart from a plain product id.
    QStringList ids(const AdminProductFilter& f, const QString& keyword = {}) {
        QStringList out;
        for (const AdminProductRow& r : await(api->list(f, {}, keyword)).rows)
            out << (r.isCatalog() ? QStringLiteral("c") + r.catalogId : r.productid);
        return out;
    }
    // Whether the storefront still sells the product.
    bool onSale(const QString& merchantid, const QString& productid) {
        // Asks the market object directly, past the transport and the moderation, so the answer
        // shows what a buyer would get. A reply without "state" counts as 0 and so as not on sale.
        peer::SealedCall call;
        call.body = Json{{"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}};
        return market.answer(QStringLiteral("/shop/product/detail"), call).map.value("state", 0) == 1;
    }
    // Needs an earlier request on that path: last() may not be called on an empty list. To check
    // that nothing was sent, tests read moderation.bodies.value(path).isEmpty() instead.
    const Json& lastBody(const char* path) { return moderation.bodies[QString::fromLatin1(path)].last(); }

    QString caller = kStaff;
    bool cancelStepUp = false;
    peer::ShopPeer market;
    peer::AdminPeer staff;
    // Holds the addresses of market and staff, so it is declared after them: members are built in
    // declaration order and destroyed in reverse. The clock always gives the same instant, so no
    // result depends on when the test runs.
    peer::ShopProductModPeer moderation{&market, &staff, nullptr, [] { return qint64(1'800'000'000'000); }};
    std::unique_ptr<ShopProductAdminApi> api;
};

TEST_F(ShopProductAdminApiTest, TheListSendsEveryKeyAndFiltersByTabQueueStoreAndSample) {
    const AdminProductPage first = await(api->list(AdminProductFilter{}));
    // A default filter still sends all eight keys, with empty or zero values instead of left-out
    // ones. The first page is asked for with an empty "after".
    EXPECT_EQ(lastBody("/admin/shop/product/list"),
              Json::parse(R"({"merchantid":"","tab":"all","category":"","keyword":"","sample":0,"queue":false,"after":"","limit":50})"));
    const QString firstStore = first.rows.front().merchantid;
    const QString firstProduct = first.rows.front().productid;
    // The pending submissions and the catalogue entry wait in the queue.
    const QStringList queued = ids(AdminProductFilter{}.copy({}, {}, {}, {}, {}, true));
    EXPECT_EQ(queued.size(), 3) << queued.join(',').toStdString();
    EXPECT_TRUE(queued.contains(firstProduct));
    // Two submissions and one catalogue entry make the three rows, and the entry comes after the
    // submissions. Its id is the "77" given to seedDemo.
    EXPECT_EQ(queued.last(), QStringLiteral("c77"));
    EXPECT_EQ(ids(AdminProductFilter{}.copy({}, {}, QStringLiteral("review"))).size(), 3);
    EXPECT_TRUE(ids(AdminProductFilter{}.copy({}, {}, QStringLiteral("banned"))).isEmpty());
    for (const AdminProductRow& r : await(api->list(AdminProductFilter{}.copy(firstStore))).rows) EXPECT_EQ(r.merchantid, firstStore);
    EXPECT_EQ(ids(AdminProductFilter{}.copy({}, {}, {}, {}, 2)).size(), 2);
    EXPECT_EQ(ids(AdminProductFilter{}, QStringLiteral("gift box")), QStringList{firstProduct});

    // Paging on to the end by the cursor; the last page names no next.
    int pages = 1, total = first.rows.size();
    // The first page is already counted, so pages starts at 1 and goes up once per further fetch.
    // The body replaces next before the condition is tested again, and an empty cursor ends the
    // loop.
    for (QString next = first.next; !next.isEmpty(); ++pages) {
        const AdminProductPage page = await(api->list(AdminProductFilter{}, next));
        EXPECT_EQ(QString::fromStdString(lastBody("/admin/shop/product/list")["after"].get<std::string>()), next);
        total += page.rows.size();
        next = page.next;
    }
    // The extra one is the catalogue entry, which is listed beside the market's products but is
    // not one of them.
    EXPECT_EQ(total, market.products().size() + 1);
    // Integer division rounded up to whole pages of 50: 50 rows give 99 / 50 = 1 page, 51 rows
    // give 100 / 50 = 2.
    EXPECT_EQ(pages, (total + 49) / 50);
}

TEST_F(ShopProductAdminApiTest, APageOfAnyLengthReadsEachRowAsTheServerSentIt) {
    // Long pages are read apart from the caller's thread; short ones where they come in.
    for (const int n : {3, 150}) {
        SCOPED_TRACE(n);
        Json items = Json::array();
        // The flags vary by index so that a swapped or shifted row shows up: every seventh row is
        // banned, even rows are official, and the last one alone has an audit item. With n = 3,
        // row 0 is banned and official, row 1 is neither, and row 2 is official with the audit
        // item.
        for (int i = 0; i < n; ++i)
            items.push_back(Json{{"merchantid", "1001"}, {"productid", std::to_string(5000 + i)}, {"title", "Beans " + std::to_string(i)},
                                 {"ban", i % 7 == 0 ? 1 : 0}, {"official", i % 2 == 0}, {"update_ms", "17"},
                                 {"audit_item", i == n - 1 ? Json{{"auditid", "9"}, {"source", 4}, {"lib_id", "12"}} : Json()}});
        const Json value{{"items", items}, {"next", "o" + std::to_string(n)}};
        // Takes the place of the handler from SetUp for this path, so the rows come from the list
        // above and not from the moderation peer. The reply is captured by value, because the
        // lambda outlives this loop pass.
        peer.on(QStringLiteral("/api/v1/admin/shop/product/list"),
                [value](const peer::PeerRequest&) { return sealedJsonReply(Json{{"state", 1}, {"value", value}}); });
        const AdminProductPage page = await(api->list(AdminProductFilter{}));
        ASSERT_EQ(page.rows.size(), n);
        // Reading the same raw item alone gives the expected row, so the page must keep the
        // server's order and lose nothing, whichever way it was read. At 150 rows the reply is
        // also longer than the 50 asked for, and the client still takes all of it.
        for (int i = 0; i < n; ++i) EXPECT_EQ(page.rows[i], AdminProductRow::fromJson(items[size_t(i)])) << i;
        // The catalogue id is read out of the audit item's "lib_id", which the last row alone
        // carries.
        EXPECT_EQ(page.rows.last().catalogId, QStringLiteral("12"));
        // The server sends "update_ms" as the text "17" and the row holds it as a number.
        EXPECT_EQ(page.rows.first().updateMs, 17);
        EXPECT_EQ(page.next, QStringLiteral("o%1").arg(n));
    }
}

TEST_F(ShopProductAdminApiTest, ADetailShowsAnyRevisionAndKeepsTheServersKeyOnARefusal) {
    const AdminProductRow row = await(api->list(AdminProductFilter{})).rows.front();
    // Without a revision the body carries an empty "rev" and the server chooses. Here that is the
    // pending revision 2, while buyers still see revision 1.
    const AdminProductDetail pending = await(api->detail(row.merchantid, row.productid));
    EXPECT_EQ(lastBody("/admin/shop/product/detail")["rev"], "");
    EXPECT_EQ(pending.rev(), 2);
    EXPECT_EQ(pending.liveRev(), 1);
    EXPECT_TRUE(pending.text("title").endsWith(QStringLiteral("(gift box)")));
    ASSERT_EQ(pending.revs().size(), 2);
    EXPECT_TRUE(pending.revs()[0].live);
    const AdminProductDetail live = await(api->detail(row.merchantid, row.productid, 1));
    EXPECT_EQ(lastBody("/admin/shop/product/detail")["rev"], "1");
    EXPECT_EQ(live.rev(), 1);
    // The pending revision has one picture or clip more than the live one, so the two replies
    // differ in content and not just in their number.
    EXPECT_EQ(live.media().size() + 1, pending.media().size());

    // Gives the key of the failure, or an empty string when the call succeeds, so an unexpected
    // success cannot match any expected key. Other exception types pass through and fail the test.
    const auto keyOf = [this](const QString& m, const QString& p, qint64 rev) {
        try {
            await(api->detail(m, p, rev));
        } catch (const ShopAdminError& e) {
            return e.key();
        }
        return QString();
    };
    EXPECT_EQ(keyOf(row.merchantid, row.productid, 9), QStringLiteral("shop.not_found"));
    EXPECT_EQ(keyOf(row.merchantid, QStringLiteral("nope"), 0), QStringLiteral("shop.not_found"));
    // The second demo submission is the staff account's own.
    const AdminProductRow own = await(api->list(AdminProductFilter{})).rows[1];
    EXPECT_EQ(keyOf(own.merchantid, own.productid, 2), QStringLiteral("shop.review_self"));
    // Comes after the lookups that need staff rights, since the handlers use the new caller from
    // the next request on. The rows read earlier stay usable as plain data.
    caller = QStringLiteral("42");  // not staff
    EXPECT_EQ(keyOf(row.merchantid, row.productid, 1), QStringLiteral("system.permission_denied"));
    EXPECT_THROW(await(api->list(AdminProductFilter{})), ShopAdminError);
}

TEST_F(ShopProductAdminApiTest, ABanLeavesTheStorefrontAtOnceAndAnUnbanBringsItBack) {
    const AdminProductRow row = await(api->list(AdminProductFilter{})).rows.front();
    // Without this starting point, the later check that the product is off sale would prove
    // nothing about the ban.
    ASSERT_TRUE(onSale(row.merchantid, row.productid));
    cancelStepUp = true;
    // A cancelled step-up is an outcome of its own, neither done nor refused. The empty body list
    // on the next line shows that the request never reached the server.
    EXPECT_TRUE(await(api->ban(row.merchantid, row.productid, QStringLiteral("fraud"))).isLeft());
    EXPECT_TRUE(moderation.bodies.value(QStringLiteral("/admin/shop/product/ban")).isEmpty());
    cancelStepUp = false;

    EXPECT_TRUE(await(api->ban(row.merchantid, row.productid, QStringLiteral("counterfeit"))).isDone());
    EXPECT_EQ(lastBody("/admin/shop/product/ban"),
              (Json{{"merchantid", toStd(row.merchantid)}, {"productid", toStd(row.productid)}, {"reason", "counterfeit"}}));
    EXPECT_FALSE(onSale(row.merchantid, row.productid));
    EXPECT_EQ(await(api->detail(row.merchantid, row.productid)).ban(), 1);
    EXPECT_EQ(ids(AdminProductFilter{}.copy({}, {}, QStringLiteral("banned"))), QStringList{row.productid});
    EXPECT_TRUE(await(api->ban(row.merchantid, row.productid, QStringLiteral("dislike"))).isRefused());

    EXPECT_TRUE(await(api->unban(row.merchantid, row.productid)).isDone());
    EXPECT_TRUE(onSale(row.merchantid, row.productid));

    // The audit item is passed once; a second time it is gone.
    ASSERT_TRUE(row.auditItem.has_value());
    // Uses the audit id from the row read before the ban, so neither ban nor unban has closed the
    // item. kAuditPassed goes out as result 2, and the repeated call answers false instead of
    // throwing.
    EXPECT_TRUE(await(api->auditDone(row.auditItem->auditid, ShopProductAdminApi::kAuditPassed)));
    EXPECT_EQ(lastBody("/admin/shop/product/audit_done"), (Json{{"auditid", toStd(row.auditItem->auditid)}, {"result", 2}}));
    EXPECT_FALSE(moderation.auditOpen(row.auditItem->auditid));
    EXPECT_FALSE(await(api->auditDone(row.auditItem->auditid, ShopProductAdminApi::kAuditPassed)));
}

}  // namespace shop_product_admin_api_test_detail

}  // namespace zk::test
