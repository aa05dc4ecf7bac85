// What the catalogue puts into others' pages: the console rows by permission,
// a product's submit state, its origin line, whether the editor offers the
// menu, and the source and menu sheets' rows.
#include "page_parts/shop/catalog/ui/shop_catalog_pages.h"
#include "page_parts/shop/catalog/ui/shop_catalog_sheets.h"

#include "services/shop/catalog/catalog_test_texts.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk::shop_catalog_entries_test {

// The defaults stand for a store in working order whose user has relation 2, so what they may do
// comes from perms alone. Passing 1 as rel makes the owner, who needs no entry in perms.
ShopManage storeWith(QStringList perms, qint64 state = 1, qint64 rel = 2) {
    ShopManage s;
    s.merchantid = "1001";
    s.state = state;
    s.my.rel = rel;
    s.my.perms = std::move(perms);
    return s;
}

// Visibility is asked of the rows with an empty bag, so it must depend on the store alone and not
// on which pages are registered. Keys keep the row order, so the comparisons below check order as
// well as content.
QStringList visibleKeys(const ShopManage& store) {
    ShopCatalogPages pages;
    QStringList out;
    for (const ShopConsoleRow& e : shopCatalogConsoleRows(pages))
        if (e.shownFor(store)) out << e.key;
    return out;
}

TEST(ShopCatalogEntries, TheConsoleRowsFollowTheUsersPermissions) {
    EXPECT_EQ(visibleKeys(storeWith({"product"})), QStringList({"shop_manage_catalog"}));
    EXPECT_EQ(visibleKeys(storeWith({"settings"})), QStringList({"shop_manage_catalog_mine"}));
    EXPECT_EQ(visibleKeys(storeWith({}, 1, 1)), QStringList({"shop_manage_catalog", "shop_manage_catalog_mine"}))
        << "the owner";
    // A permission from another area opens neither row.
    EXPECT_TRUE(visibleKeys(storeWith({"orders"})).isEmpty());

    // A row opens its page through the bag once the catalogue area filled it.
    ShopCatalogPages pages;
    // Both handlers capture this list by reference, and their coroutines reach it through the
    // closures held in the bag, so list and bag must outlive every task.
    QStringList opened;
    pages.search = [&](ShopManage s) -> QCoro::Task<> {
        opened << "search:" + s.merchantid;
        co_return;
    };
    pages.mine = [&](ShopManage s, QString focus) -> QCoro::Task<> {
        opened << "mine:" + s.merchantid + ":" + focus;
        co_return;
    };
    // Each task is awaited before the next row opens, so the log follows row order. The second
    // entry ends in a colon because the console row passes an empty focus.
    for (const ShopConsoleRow& e : shopCatalogConsoleRows(pages)) test::await(e.open(storeWith({}, 1, 1)));
    EXPECT_EQ(opened, QStringList({"search:1001", "mine:1001:"}));
    ShopCatalogPages empty;
    for (const ShopConsoleRow& e : shopCatalogConsoleRows(empty))
        test::await(e.open(storeWith({}, 1, 1)));  // nothing registered: nothing
}

TEST(ShopCatalogEntries, SubmitStateOriginAndMenu) {
    struct Case {
        bool can;
        qint64 live;
        QString submitted;
        ShopProductSubmitState state;
    };
    // A submission wins over everything: {false, 2, "17"} is still submitted. Next comes the live
    // count, so {false, 0, ""} gives noLive and not blocked. Permission decides only when
    // something is live. Both "0" and "" mean no submission.
    const Case cases[] = {
        {true, 3, "0", ShopProductSubmitState::ready},      {false, 3, "0", ShopProductSubmitState::blocked},
        {true, 0, "0", ShopProductSubmitState::noLive},     {false, 0, "", ShopProductSubmitState::noLive},
        {true, 0, "17", ShopProductSubmitState::submitted}, {false, 2, "17", ShopProductSubmitState::submitted}};
    for (const Case& c : cases) EXPECT_EQ(shopProductSubmitState(c.can, c.live, c.submitted), c.state) << c.live;

    // Only one key has a text, so the other known origins come back as their bare keys, which
    // shows which key was looked up.
    test::CatalogTexts texts({{"shopcat_origin_catalog", "From the catalogue"}});
    EXPECT_EQ(shopProductOriginText("catalog"), "From the catalogue");
    EXPECT_EQ(shopProductOriginText("clone"), "shopcat_origin_clone");
    EXPECT_EQ(shopProductOriginText("industry"), "shopcat_origin_industry");
    // Origins match by exact case, and an unknown one yields no text instead of a raw key.
    for (const char* none : {"Catalog", "", "self"}) EXPECT_EQ(shopProductOriginText(none), "") << none;
    ShopProductOriginLine line("catalog");
    EXPECT_EQ(line.text(), "From the catalogue");
    EXPECT_EQ(line.objectName(), "shop_edit_origin");
    ShopProductOriginLine none("Catalog");
    EXPECT_TRUE(none.isHidden());

    EXPECT_FALSE(shopProductMenuVisible(storeWith({}, 1, 1), false)) << "never for a product not saved yet";
    EXPECT_TRUE(shopProductMenuVisible(storeWith({}, 1, 1), true));
    EXPECT_FALSE(shopProductMenuVisible(storeWith({"product"}), true)) << "submitting needs \"settings\"";
    // The owner is used here so that the store's state alone causes the refusal.
    for (qint64 locked : {0, 3, 4}) EXPECT_FALSE(shopCatalogCanSubmit(storeWith({}, locked, 1))) << locked;
    // Adding needs only "product", the same permission that was not enough for the submit menu
    // above.
    EXPECT_TRUE(shopCatalogCanAdd(storeWith({"product"})));
    EXPECT_FALSE(shopCatalogCanAdd(storeWith({"product"}, 3)));
}

TEST(ShopCatalogEntries, TheMenuRowTellsWhyItCannotBeTapped) {
    struct Case {
        ShopProductSubmitState state;
        bool enabled;
        QString why;
    };
    // The reason and the enabled flag are independent: a submitted product shows a reason yet its
    // row stays tappable.
    const Case cases[] = {{ShopProductSubmitState::ready, true, ""},
                          {ShopProductSubmitState::submitted, true, "shopcat_menu_submitted"},
                          {ShopProductSubmitState::noLive, false, "shopcat_menu_no_live"},
                          {ShopProductSubmitState::blocked, false, "shopcat_menu_blocked"}};
    for (const Case& c : cases) {
        ShopProductMenuSheet sheet(c.state);
        auto* row = sheet.findChild<AppRecordRow*>(QStringLiteral("shop_edit_menu_submit"));
        // Stops the test here, since the next lines dereference the row.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->isEnabled(), c.enabled);
        EXPECT_EQ(row->hasChevron(), c.enabled);
        // The label may be absent when there is no reason; a null QString equals "", so the ready
        // case passes either way.
        auto* why = sheet.findChild<QLabel*>(QStringLiteral("shop_edit_menu_submit_why"));
        EXPECT_EQ(why ? why->text() : QString(), c.why);
    }
    ShopProductSourceSheet source;
    EXPECT_TRUE(source.findChild<AppRecordRow*>(QStringLiteral("shop_product_src_self")));
    EXPECT_TRUE(source.findChild<AppRecordRow*>(QStringLiteral("shop_product_src_catalog")));
}

}  // namespace zk::shop_catalog_entries_test
