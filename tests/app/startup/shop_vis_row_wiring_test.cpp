// The product editor's visibility row as the composed app fills its slot,
// against the test peer: a store with "vis" on shows the row in the sale
// group, asking for a save first and, once the draft is saved and read back,
// the product's mode, and opening the product's visibility page.
// (The optional groups stay open across the save's reload.)
#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "services/shop/product/ui/shop_product_vis_row.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/clamped_label.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_vis_row_wiring_test {

class ShopVisRowWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    const ShopProductPages* productPages() {
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* pages = dynamic_cast<const ShopProductPages*>(bag.get())) return pages;
        return nullptr;
    }
    QString subtitle() {
        auto* sub = shown<ClampedLabel>(QStringLiteral("shopr_vis_sub"), 0);
        return sub ? sub->text() : QStringLiteral("<none>");
    }
};

TEST_F(ShopVisRowWiringTest, TheRowAsksForASaveThenShowsTheSavedProductsMode) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    const QString merchantid = shop.stores().at(0).merchantid;
    QStringList caps = shop.productEdit.capsOf(merchantid);
    caps << QStringLiteral("vis");
    shop.productEdit.caps.insert(merchantid, caps);

    const ShopProductPages* pages = productPages();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(pages->editor);
    ShopManage store;
    store.merchantid = merchantid;
    store.currency = shop.stores().at(0).currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    runDetached(pages->editor(store, QStringLiteral("0")), QStringLiteral("editor"));
    auto* title = enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000);
    ASSERT_NE(title, nullptr);
    // The optional groups, the sale group among them, open under "more".
    QWidget* more = enabled<QWidget>(QStringLiteral("shop_edit_more"), 15000);
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton, {}, QPoint(12, 8));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_edit_slot_vis"), 15000), nullptr) << "the slot sits in the sale group";
    EXPECT_EQ(subtitle(), zk::tr(QStringLiteral("shopr_vis_need_save")));

    QTest::keyClicks(title, QStringLiteral("Kopi sampler"));
    auto* price = enabled<QLineEdit>(QStringLiteral("shop_edit_price_input"), 15000);
    ASSERT_NE(price, nullptr);
    QTest::keyClicks(price, QStringLiteral("9.90"));
    QWidget* draft = enabled<QWidget>(QStringLiteral("shop_edit_draft"), 15000);
    ASSERT_NE(draft, nullptr);
    QTest::mouseClick(draft, Qt::LeftButton, {}, QPoint(12, 8));
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.posts(QStringLiteral("/shop/product/get")) == 1; }, 15000));
    ASSERT_TRUE(test::spinUntil([&] { return subtitle() == zk::tr(QStringLiteral("shopr_vis_follow")); }, 15000))
        << subtitle().toStdString();
    auto* row = shown<ShopProductVisRow>(QStringLiteral("shopr_vis_row"), 0);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->rowEnabled());
    auto* tap = row->findChild<AppRecordRow*>();
    ASSERT_NE(tap, nullptr);
    QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(12, 8));
    // The product's own page: its mode 0 follows the store.
    ASSERT_NE(shown<AppPickField>(QStringLiteral("shop_vis_mode"), 15000), nullptr);
    ASSERT_TRUE(test::spinUntil([&] {
        auto* mode = shown<AppPickField>(QStringLiteral("shop_vis_mode"), 0);
        return mode && mode->text() == zk::tr(QStringLiteral("shopm_vis_follow"));
    }, 15000));
}

}  // namespace zk::shop_vis_row_wiring_test
