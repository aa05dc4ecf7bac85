// Pricing's registration of the product editor's slots: a second run changes
// nothing, the visibility slot the shop filled stays, and the methods a
// section loaded serve the save check only until the session's reset.
#include "app/startup/ui/register_shop_price_edit_ui.h"

#include "services/account/auth/session_hooks.h"
#include "services/shop/pay/shop_store_pay_methods.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/product/ui/shop_product_vis_row.h"
#include "support/test_util.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_price_edit_slots_test {

QCoro::Task<QList<ShopPayMethod>> oneBalance(int* asked) {
    ++*asked;
    ShopPayMethod m;
    m.pmid = QStringLiteral("1");
    m.method = 1;
    co_return QList<ShopPayMethod>{m};
}

ShopProductEdit product(qint64 mask) {
    ShopProductEdit p(QStringLiteral("1001"), ShopProductLimits{}, {ShopCapEffective{QStringLiteral("pay_narrow"), true}});
    p.payMask = mask;
    return p;
}

TEST(ShopPriceEditSlotsTest, ASecondRunChangesNothingAndTheShopsVisibilitySlotStays) {
    ShopEditSlots slots;
    ShopProductEditSlot* vis = slots.keep(shopProductVisSlot(&slots));
    // Set before the registration runs, so that it finds the visibility slot taken.
    slots.vis = vis;
    ShopStorePayMethods payMethods;
    SessionHooks session;
    registerShopC2EditSlots(slots, payMethods, session);
    ASSERT_TRUE(slots.payNarrow);
    const ShopProductEditSlot* pay = slots.payNarrow.get();
    EXPECT_EQ(pay->id, "shop_edit_slot_pay_narrow");
    EXPECT_EQ(pay->cap, "pay_narrow");
    EXPECT_EQ(pay->section, "tail");
    registerShopC2EditSlots(slots, payMethods, session);
    EXPECT_EQ(slots.payNarrow.get(), pay);
    EXPECT_EQ(slots.vis.get(), vis);
    // Two registrations leave a single reset step, so a reset does not run it twice.
    EXPECT_EQ(session.sessionReset().size(), 1u);
    EXPECT_EQ(slots.all().size(), 2);

    ShopEditSlots bare;
    registerShopC2EditSlots(bare, payMethods, session);
    ASSERT_TRUE(bare.vis) << "filled when the shop has not";
    EXPECT_EQ(bare.vis->id, "shop_edit_slot_vis");
    EXPECT_EQ(bare.vis->cap, "vis");
    EXPECT_EQ(bare.vis->section, "sale");
}

TEST(ShopPriceEditSlotsTest, TheCheckReadsWhatTheSectionLoadedUntilTheSessionResets) {
    ShopEditSlots slots;
    ShopStorePayMethods payMethods;
    int asked = 0;
    payMethods.list = [&asked](QString, QString locationid) {
        EXPECT_EQ(locationid, "0");
        return oneBalance(&asked);
    };
    SessionHooks session;
    registerShopC2EditSlots(slots, payMethods, session);
    const ShopProductEditSlot* pay = slots.payNarrow.get();
    ASSERT_TRUE(pay && pay->build && pay->validate);

    ShopProductEdit p = product(2);  // points only, and the store takes balance
    EXPECT_EQ(pay->validate(p), std::nullopt) << "nothing loaded yet";
    int changes = 0;
    // Building the section is what starts the load. It gets no parent widget, so the unique_ptr
    // owns it.
    std::unique_ptr<QWidget> section(pay->build(nullptr, p, ShopProductEditScope{}, [&] { ++changes; }));
    ASSERT_NE(section, nullptr);
    // The one loaded method is balance, so a mask of 2 leaves no usable method and validate
    // returns an error. A mask of 1 passes.
    ASSERT_TRUE(test::spinUntil([&] { return asked == 1 && pay->validate(p).has_value(); }));
    p.payMask = 1;
    EXPECT_EQ(pay->validate(p), std::nullopt);
    p.payMask = 2;
    // Runs the reset steps by hand, as a change of account would. The mask is back at 2, which
    // failed a moment ago, so passing now shows that the loaded methods are gone.
    for (const auto& step : session.sessionReset()) step.run(QStringLiteral("u2"));
    EXPECT_EQ(pay->validate(p), std::nullopt) << "another account is not checked against these methods";
    // Loading and checking do not count as edits of the product.
    EXPECT_EQ(changes, 0);
}

}  // namespace zk::shop_price_edit_slots_test
