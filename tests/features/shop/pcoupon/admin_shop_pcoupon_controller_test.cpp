// The platform coupons page: tabs by state, cursor paging, the newest load
// alone deciding the rows, the failure texts and the reload after the editor.
#include "features/shop/pcoupon/admin_shop_pcoupon_controller.h"

#include "core/translator.h"
#include "features/shop/pcoupon/shop_pcoupon_fakes.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace admin_shop_pcoupon_test {

// Builds one reply of the list call, its coupons in state 1. A next of "0" or "" ends the paging,
// anything else is the cursor for the following page.
Json page(std::initializer_list<const char*> ids, const char* next) {
    Json items = Json::array();
    for (const char* id : ids) items.push_back(pcCoupon(id, 1));
    return Json{{"items", items}, {"next", next}};
}

QStringList ids(const AdminShopPCouponState& s) {
    QStringList out;
    for (const ShopPCoupon& c : s.rows) out << c.pcouponid;
    return out;
}

class AdminShopPCouponTest : public ::testing::Test {
protected:
    const QString list = QStringLiteral("/admin/shop/pcoupon/list");
    // Shared with the api, so replies and the gate set by a test after construction take effect,
    // and log shows what was sent. It has to be declared before api, which is built from it.
    std::shared_ptr<PcouponScript> script = std::make_shared<PcouponScript>();
    ShopPCouponAdminApi api = pcouponApi(script);
    // One entry for each opened editor: empty for a new coupon, the id for an existing one.
    QList<std::optional<QString>> opened;

    std::unique_ptr<AdminShopPCouponController> open() {
        AdminShopPCouponDeps d;
        d.api = &api;
        // The editor closes as soon as it opens, so whatever the page does after closing follows
        // at once.
        d.openEditor = [this](std::optional<ShopPCoupon> c, ShopPCouponAdminApi* a) -> QCoro::Task<> {
            EXPECT_EQ(a, &api);
            opened << (c ? std::optional<QString>(c->pcouponid) : std::nullopt);
            co_return;
        };
        return std::make_unique<AdminShopPCouponController>(std::move(d));
    }
};

TEST_F(AdminShopPCouponTest, PagesOnByCursorUntilTheEnd) {
    // Replies are used up in order: the first page leads on with cursor c2, the second ends the
    // list.
    script->reads[list] = {pcOk(page({"1", "2"}, "c2")), pcOk(page({"3"}, "0"))};
    auto c = open();
    c->start();
    ASSERT_TRUE(spinUntil([&] { return !c->state().get().loading; }));
    EXPECT_EQ(ids(c->state().get()), (QStringList{"1", "2"}));
    // Far from the end: nothing.
    c->scrolled(500);
    // One entry means that the distant scroll sent nothing.
    EXPECT_EQ(script->log.size(), 1);
    // The argument is the distance left to the end. Below zero, as when a view scrolls past its
    // end, still counts as near.
    c->scrolled(-4);
    ASSERT_TRUE(spinUntil([&] { return ids(c->state().get()).size() == 3; }));
    // The first request leaves the cursor out instead of sending an empty one.
    EXPECT_EQ(script->log[0].second.dump(), R"({"state":0})");
    EXPECT_EQ(script->log[1].second.dump(), R"({"state":0,"cursor":"c2"})");
    // The server's "0" is stored as an empty cursor, which is why scrolling to the very end below
    // sends no third request.
    EXPECT_TRUE(c->state().get().next.isEmpty());
    c->scrolled(0);
    EXPECT_EQ(script->log.size(), 2);
}

TEST_F(AdminShopPCouponTest, ATabChangeDropsTheLateNextPage) {
    // In the order of the requests: the first page, the old tab's next page, and the first page of
    // tab 2.
    script->reads[list] = {pcOk(page({"1"}, "c2")), pcOk(page({"late"}, "c3")), pcOk(page({"9"}, "0"))};
    auto c = open();
    c->start();
    ASSERT_TRUE(spinUntil([&] { return !c->state().get().loading; }));
    // Replies are held back from here, so the next page is still on its way when the tab changes.
    script->gate->held = true;
    c->scrolled(0);
    EXPECT_TRUE(c->state().get().loadingMore);
    c->selectTab(2);
    // The old rows go at once, before the new tab's reply, so coupons of one state are not shown
    // under the other.
    EXPECT_TRUE(c->state().get().rows.isEmpty());
    c->selectTab(2);  // the same tab: nothing more
    // Both waiting replies may now arrive. "late" belongs to the tab that was left and must not be
    // added to the rows or replace them.
    script->gate->release();
    ASSERT_TRUE(spinUntil([&] { return !c->state().get().loading && !c->state().get().loadingMore; }));
    EXPECT_EQ(ids(c->state().get()), QStringList{"9"});
    // First page, next page and tab 2. Choosing the same tab again added no request.
    EXPECT_EQ(script->log.size(), 3);
    EXPECT_EQ(script->log[2].second.dump(), R"({"state":2})");
}

TEST_F(AdminShopPCouponTest, FailureTextsAndTheStoredFailure) {
    script->reads[list] = {pcFail("shop.boom", ""), pcFail("system.permission_denied", "No right"),
                           pcOk(page({"1"}, "c2")), pcFail("shop.boom", "next failed")};
    auto c = open();
    c->start();
    ASSERT_TRUE(spinUntil([&] { return !c->state().get().loading; }));
    // The server gave no message, so the general text stands in.
    EXPECT_EQ(c->state().get().error, zk::tr(QStringLiteral("msg_load_failed")));
    c->reload();
    ASSERT_TRUE(spinUntil([&] { return c->state().get().error == QStringLiteral("No right"); }));
    // The failure is kept next to its text, so its key can still be told apart.
    EXPECT_EQ(loadFailKey(c->state().get().failure), QStringLiteral("system.permission_denied"));
    c->reload();
    ASSERT_TRUE(spinUntil([&] { return !c->state().get().rows.isEmpty(); }));
    EXPECT_FALSE(c->state().get().error);
    // A failed next page keeps the rows and shows nothing.
    c->scrolled(0);
    // The request count is part of the condition, because loadingMore alone could be false before
    // the request has even gone out.
    ASSERT_TRUE(spinUntil([&] { return script->log.size() == 4 && !c->state().get().loadingMore; }));
    EXPECT_EQ(ids(c->state().get()), QStringList{"1"});
    EXPECT_FALSE(c->state().get().error);
}

TEST_F(AdminShopPCouponTest, ClosingTheEditorReloadsWhateverItSays) {
    // A single page is enough, since the test counts the requests and doesn't look at rows after a
    // reload.
    script->reads[list] = {pcOk(page({"1"}, ""))};
    auto c = open();
    c->start();
    ASSERT_TRUE(spinUntil([&] { return !c->state().get().loading; }));
    c->add();
    c->open(c->state().get().rows.first());
    // The first load and one reload for each of the two editors, though the editor reported no
    // change.
    ASSERT_TRUE(spinUntil([&] { return script->log.size() == 3; }));
    EXPECT_EQ(opened, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("1")}));
}

TEST_F(AdminShopPCouponTest, CardTexts) {
    Json j = pcCoupon("5", 2, 2);
    j["name"] = "Spring";
    j["budget"] = {{"asset", "PTS"}, {"amount", "1000"}};
    j["used"] = {{"asset", "PTS"}, {"amount", "250"}};
    // cardOf is static and works from the coupon alone, so no controller or script is needed.
    const AdminShopPCouponCard card = AdminShopPCouponController::cardOf(ShopPCoupon::fromJson(j));
    EXPECT_EQ(card.key, QStringLiteral("admin_pcoupon_item_5"));
    EXPECT_EQ(card.kindLabel, zk::tr(QStringLiteral("spromo_pkind_2")));
    EXPECT_EQ(card.stateLabel, zk::tr(QStringLiteral("spromo_state_2")));
    EXPECT_TRUE(card.running);
    // Checked by parts, which leaves the wording and the order of the two amounts free.
    EXPECT_TRUE(card.budget.contains(QStringLiteral("250")));
    EXPECT_TRUE(card.budget.contains(QStringLiteral("1000")));
    j.erase("used");
    // The budget is still there, but without a used amount the card leaves the line empty.
    EXPECT_TRUE(AdminShopPCouponController::cardOf(ShopPCoupon::fromJson(j)).budget.isEmpty());
}

}  // namespace admin_shop_pcoupon_test
}  // namespace zk::test
