// The store console's resources and shipping rows: their order, titles in the
// present language, and who sees which.
#include "services/shop/ship/ui/shop_ship_pages.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_manage_c4_entries_test {

// Checks the two rows the shipping pages add to the store console. Each row carries a key, a
// title, a test for who sees it and an action that opens a page. The rows are built from a
// ShopShipPages, whose page functions may be unset. This helper makes a staff member with
// store-wide permissions and permissions by location, which the visibility cases then vary.
ShopMy staff(QStringList perms, QList<std::pair<QString, QStringList>> atLocations = {}) {
    ShopMy my;
    my.rel = 2;
    my.perms = std::move(perms);
    my.permsByLocation = std::move(atLocations);
    return my;
}

TEST(ShopManageC4EntriesTest, ResourcesThenShippingEachForItsOwnStaff) {
    ShopShipPages pages;
    const QList<ShopConsoleRow> entries = shopShipConsoleRows(pages);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].key, "shop_manage_resources");
    EXPECT_EQ(entries[1].key, "shop_manage_shiptpl");
    EXPECT_EQ(entries[0].title, zk::tr(QStringLiteral("shopres_title")));
    EXPECT_EQ(entries[1].title, zk::tr(QStringLiteral("shopship_title")));

    // rel 1 is the owner, who sees both rows with no permissions listed; the staff helper uses 2.
    ShopMy owner;
    owner.rel = 1;
    struct Case {
        const char* who;
        ShopMy my;
        bool resources;
        bool shipping;
    };
    // For resources, a permission at a single location is enough, as with "settings" at L2. For
    // shipping, "product" has to be held store-wide: the same permission at L1 shows nothing.
    const Case cases[] = {
        {"the owner", owner, true, true},
        {"staff only at one location", staff({}, {{"L1", {"staff"}}}), true, false},
        {"product only at a location", staff({}, {{"L1", {"product"}}}), false, false},
        {"product store-wide", staff({"product"}), false, true},
        {"venue store-wide", staff({"venue"}), true, false},
        {"settings at a location", staff({}, {{"L2", {"settings"}}}), true, false},
        {"orders only", staff({"order"}), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        ShopManage in;
        in.my = c.my;
        EXPECT_EQ(entries[0].shownFor(in), c.resources);
        EXPECT_EQ(entries[1].shownFor(in), c.shipping);
    }
    test::await(entries[0].open(ShopManage{}));  // nothing registered: nothing opens
    test::await(entries[1].open(ShopManage{}));

    // Each row opens its own page with the row's store.
    QStringList opened;
    // A lambda coroutine reads its captures through the closure, which must live until the await
    // ends. The store is a parameter and is kept by the coroutine itself.
    pages.resources = [&opened](ShopManage store) -> QCoro::Task<> {
        opened << QStringLiteral("resources ") + store.merchantid;
        co_return;
    };
    pages.tpls = [&opened](ShopManage store) -> QCoro::Task<> {
        opened << QStringLiteral("templates ") + store.merchantid;
        co_return;
    };
    ShopManage store;
    store.merchantid = QStringLiteral("1001");
    // The rows are built anew now that the page functions are set.
    for (const ShopConsoleRow& e : shopShipConsoleRows(pages)) test::await(e.open(store));
    EXPECT_EQ(opened, (QStringList{"resources 1001", "templates 1001"}));
}

}  // namespace zk::shop_manage_c4_entries_test
