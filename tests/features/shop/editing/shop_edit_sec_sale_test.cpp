// How and when a product may be bought: delivery ticks within the kinds on,
// weekly windows replaced per day, the time wheel's bounds, times cleared to 0
// and the unit section's switches.
#include "features/shop/editing/ui/shop_edit_sec_sale_view.h"

#include "models/shop/common/shop_product_edit.h"
#include "support/test_util.h"

#include <QCheckBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_sec_sale_test_detail {

// Builds a product with just the named capabilities switched on, so each test decides which rows
// or sections may appear.
ShopProductEdit withCaps(std::initializer_list<const char*> codes) {
    QList<ShopCapEffective> caps;
    for (const char* c : codes) caps.append({QString::fromLatin1(c), true});
    return ShopProductEdit(QStringLiteral("7"), {}, caps);
}

}  // namespace shop_edit_sec_sale_test_detail

using namespace shop_edit_sec_sale_test_detail;

TEST(ShopEditSecSaleTest, DeliveryRowsFollowTheKindsOnAndKeepOneTicked) {
    ShopProductEdit p = withCaps({"dlv_pickup", "dlv_dine"});
    // The kinds are bits in one number. The checks below show pickup as 4 and dine as 8, so the
    // stored 1 belongs to neither kind that is on. Pickup is then shown as the ticked one.
    p.deliveries = 1;
    int changes = 0;
    ShopDeliveriesEditor editor(p, [&] { ++changes; });
    auto* pickup = editor.findChild<QCheckBox*>(QStringLiteral("shop_edit_dlv_dlv_pickup"));
    auto* dine = editor.findChild<QCheckBox*>(QStringLiteral("shop_edit_dlv_dlv_dine"));
    ASSERT_TRUE(pickup && dine);
    EXPECT_EQ(editor.findChild<QCheckBox*>(QStringLiteral("shop_edit_dlv_dlv_express")), nullptr);
    EXPECT_TRUE(pickup->isChecked());
    EXPECT_FALSE(dine->isChecked());
    dine->click();
    // 12 is 4 + 8: the bit of the kind that is off has been dropped, and the pickup tick that was
    // merely shown is now stored.
    EXPECT_EQ(p.deliveries, 12);
    // The last kind left cannot be unticked.
    editor.findChild<QCheckBox*>(QStringLiteral("shop_edit_dlv_dlv_pickup"))->click();
    // The box is looked up again for each click instead of using the earlier pointers, which holds
    // even if the editor rebuilds its rows. This click would leave no kind ticked, so the value
    // stays 8.
    editor.findChild<QCheckBox*>(QStringLiteral("shop_edit_dlv_dlv_dine"))->click();
    EXPECT_EQ(p.deliveries, 8);
    EXPECT_TRUE(editor.findChild<QCheckBox*>(QStringLiteral("shop_edit_dlv_dlv_dine"))->isChecked());
    // The refused click is not reported as a change.
    EXPECT_EQ(changes, 2);
}

TEST(ShopEditSecSaleTest, WindowsAreReplacedPerDayAndStrangeDaysStay) {
    ShopProductEdit p = withCaps({"sale_window"});
    // A mixed list: a day 9 outside the week, a start stored as text, an entry that is no object,
    // and an ordinary day 3.
    p.sale["windows"] = Json::array({Json{{"d", 9}, {"s", 0}, {"e", 60}}, Json{{"d", 2}, {"s", "600"}, {"e", 720}},
                                     "junk", Json{{"d", 3}, {"s", 60}, {"e", 120}}});
    // The start "600" is text and is read as the number 600.
    EXPECT_EQ(shopSaleDay(p.sale, 2), (QList<ShopSeg>{{600, 720}}));
    // Setting day 2 removes its old windows and adds the new ones at the end. Days 9 and 3 keep
    // their place, the entry that is no object is dropped, and the end 1500 is stored without
    // being cut.
    shopSaleSetDay(p, 2, {{480, 540}, {1380, 1500}});
    EXPECT_EQ(p.sale["windows"], Json::array({Json{{"d", 9}, {"s", 0}, {"e", 60}}, Json{{"d", 3}, {"s", 60}, {"e", 120}},
                                              Json{{"d", 2}, {"s", 480}, {"e", 540}},
                                              Json{{"d", 2}, {"s", 1380}, {"e", 1500}}}));
}

TEST(ShopEditSecSaleTest, TimeWheelStartsAtNowOrLaterAndClearingStoresZero) {
    // A fixed moment, so the bounds can be compared exactly and do not depend on the clock.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'767'225'600'000);
    const ShopSaleWheel unset = shopSaleWheel(0, now);
    // 0 means no time is stored; the wheel then opens one hour ahead.
    EXPECT_EQ(unset.initial, now.addSecs(3600));
    EXPECT_EQ(shopSaleWheel(1'000, now).initial, now);  // stored in the past
    EXPECT_EQ(unset.minimum, now);
    EXPECT_EQ(unset.maximum, now.addDays(366));

    ShopProductEdit p = withCaps({"schedule"});
    std::optional<ShopSaleWheel> asked;
    ShopSaleSectionArgs a;
    // Replaces the time dialog: it keeps the wheel it was asked to show and answers with two days
    // from now.
    a.pickTime = [&](ShopSaleWheel w) -> QCoro::Task<std::optional<QDateTime>> {
        asked = w;
        co_return now.addDays(2);
    };
    ShopSaleSection section(p, a);
    await(section.model().pickTimeTask("off_ms"));
    EXPECT_EQ(p.sale["off_ms"], now.addDays(2).toMSecsSinceEpoch());
    ASSERT_TRUE(asked.has_value());
    // Looked up after the time has been set, since there has to be a stored time to clear.
    auto* clear = section.findChild<QToolButton*>(QStringLiteral("shop_edit_off_ms_clear"));
    ASSERT_NE(clear, nullptr);
    clear->click();
    // Clearing writes 0 and keeps the key, the same value shopSaleWheel treats as unset.
    EXPECT_EQ(p.sale["off_ms"], 0);
    // A delivery kind alone gives the sale section nothing to show.
    EXPECT_TRUE(ShopSaleSection::empty(withCaps({"dlv_pickup"})));
}

TEST(ShopEditSecSaleTest, UnitAndScaleSwitchesFollowTheEditorsRules) {
    ShopProductEdit p = withCaps({"unit"});
    p.unit = QStringLiteral("kg");
    p.qty.scale = 1;
    p.qty.min = QStringLiteral("1.5");
    p.qty.step = QStringLiteral("0.5");
    // A unit counted in whole pieces allows no decimals, so the scale goes to 0. The amounts 1.5
    // and 0.5 no longer fit it and both become 1.
    shopEditPickUnit(p, QStringLiteral("piece"));
    EXPECT_EQ(p.qty.scale, 0);
    EXPECT_EQ(p.qty.min, QStringLiteral("1"));
    EXPECT_EQ(p.qty.step, QStringLiteral("1"));

    ShopProductEdit q = withCaps({"unit"});
    q.unit = QStringLiteral("kg");
    q.qty.scale = 2;
    q.qty.min = q.qty.step = QStringLiteral("0.25");
    // Here the unit stays and just the decimals change. 0.25 cannot be written without decimals,
    // so minimum and step both go to 1 rather than to 0.
    shopEditPickScale(q, 0);
    EXPECT_EQ(q.qty.min, QStringLiteral("1"));
    EXPECT_EQ(q.qty.step, QStringLiteral("1"));

    // The decimals select shows for "custom" but not for an integer unit.
    q.unit = QStringLiteral("custom");
    // The scale of q is 0 at this point, so the select depends on the unit and not on whether
    // decimals are in use.
    ShopUnitSection custom(q, QStringLiteral("en"), QString(), {}, std::nullopt, std::nullopt, [] {});
    EXPECT_NE(custom.findChild<QWidget*>(QStringLiteral("shop_edit_scale")), nullptr);
    EXPECT_NE(custom.findChild<QWidget*>(QStringLiteral("shop_edit_unit_name")), nullptr);
    // p was switched to "piece" at the start of the test.
    ShopUnitSection piece(p, QStringLiteral("en"), QString(), {}, std::nullopt, std::nullopt, [] {});
    EXPECT_EQ(piece.findChild<QWidget*>(QStringLiteral("shop_edit_scale")), nullptr);
}

}  // namespace zk::test
