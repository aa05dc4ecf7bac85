// The shared catalogue as the composed app builds it, over the real transport
// against the test peer: a pushed "shop_catalog" message opens the store's
// submissions with the named one focused; the store console leads the owner to
// the catalogue search, whose results come from the catalogue; the product
// editor's catalogue points and the product list's source choice are filled.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "page_parts/shop/catalog/ui/shop_catalog_pages.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/push/push_service.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_catalog_wiring_test {

class ShopCatalogWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }
};

TEST_F(ShopCatalogWiringTest, APushOpensTheSubmissionsWithTheNamedOneFocused) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    shop.catalog.seedSubmissions(QStringLiteral("1001"));
    const QString focus = shop.catalog.submissions().at(3).catalogid;
    find<PushService>().handleMessageData(
        Json{{"kind", "shop_catalog"}, {"merchantid", "1001"}, {"catalogid", toStd(focus)}});
    QWidget* block = shown<QWidget>(QStringLiteral("shopcat_mine_block_") + focus, 30000);
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->property("focused").toBool());
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shopcat_mine_state_") + focus));
    EXPECT_GE(shop.catalog.posts(QStringLiteral("/shop/catalog/mine")), 1);
}

TEST_F(ShopCatalogWiringTest, TheConsoleLeadsToTheCatalogueAndTheEditorsPointsAreFilled) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), QStringLiteral("1001")}}));
    QWidget* row = shown<QWidget>(QStringLiteral("shop_manage_catalog"), 30000);
    ASSERT_TRUE(row);
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_manage_catalog_mine")));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shopcat_page"), 30000));
    ASSERT_TRUE(test::spinUntil([&] { return shop.catalog.posts(QStringLiteral("/shop/catalog/search")) > 0; }, 30000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shopcat_layout")));

    const AppExtensions& ext = find<AppExtensions>();
    const ShopEditSlots* slots = nullptr;
    const ShopCatalogPages* pages = nullptr;
    for (const std::unique_ptr<ExtensionBag>& bag : ext.windowBags) {
        if (auto* s = dynamic_cast<const ShopEditSlots*>(bag.get())) slots = s;
        if (auto* p = dynamic_cast<const ShopCatalogPages*>(bag.get())) pages = p;
    }
    ASSERT_TRUE(pages);
    EXPECT_TRUE(pages->search && pages->mine && pages->submit);
    if (slots) {
        EXPECT_TRUE(slots->catalogMenu && slots->catalogMenuVisible && slots->productSource);
    }
}

}  // namespace zk::shop_catalog_wiring_test
