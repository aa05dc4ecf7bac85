// A date input of the pick: its field opens the date wheel bounded by the
// input's days from today (no latest date for "days_max" 0), starting at the
// stored date or the earliest one, and a confirmed date is stored as yyyy-MM-dd.
#include "services/shop/cart/ui/shop_pick_panel.h"

#include "services/shop/cart/shop_pick_rules.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/overlay/overlay_fixture.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_pick_date_test {

class ShopPickDateTest : public overlay_test::OverlayFixture {
protected:
    // Builds a panel for a product with one SKU and the given input, which must have the id 8 that
    // tapField() looks for. A pick that should already hold a date must be filled before this
    // call.
    void open(const char* input) {
        detail = ShopProductDetail::fromJson(Json{{"merchantid", "1"}, {"productid", "2"},
                                                  {"skus", Json::array({Json{{"skuid", "5"}}})},
                                                  {"inputs", Json::array({Json::parse(input)})}});
        ShopPickPanelArgs a;
        // The panel gets pointers to the fixture's detail, spec and pick and writes into the pick.
        // They are declared before the panel, so they are destroyed after it.
        a.detail = &detail;
        a.specPick = &spec;
        a.pick = &pick;
        a.changed = [this] { ++changes; };
        panel = std::make_unique<ShopPickPanel>(a);
        panel->show();
    }
    // Gives null when the field is missing or the tap opened nothing, so each test asserts the
    // result before it uses the wheel.
    DateTimeWheelSheet* tapField() {
        auto* field = panel->findChild<AppPickField*>("shop_pick_in_8_field");
        if (!field) return nullptr;
        QTest::mouseClick(field, Qt::LeftButton);
        if (!m_host->hasOverlay()) return nullptr;
        return m_host->top()->findChild<DateTimeWheelSheet*>(QStringLiteral("wheel_sheet"));
    }
    ShopProductDetail detail;
    QMap<QString, QString> spec;
    ShopPickState pick;
    int changes = 0;
    std::unique_ptr<ShopPickPanel> panel;
};

TEST_F(ShopPickDateTest, TheWheelStartsAtTheEarliestDayWithoutALatestAndStoresTheDayConfirmed) {
    // With days_min 2 the earliest day is today + 2, and with nothing stored the wheel also starts
    // there. A days_max of 0 leaves the maximum unset instead of making today the last day.
    open(R"({"inid": "8", "type": "date", "label": "Delivery day", "required": true, "days_min": 2, "days_max": 0})");
    const QDate today = QDate::currentDate();
    DateTimeWheelSheet* wheel = tapField();
    ASSERT_NE(wheel, nullptr);
    const WheelSheetSetup& setup = wheel->state().setup();
    EXPECT_EQ(setup.mode, WheelMode::date);
    ASSERT_TRUE(setup.minimum);
    EXPECT_EQ(setup.minimum->date(), today.addDays(2));
    EXPECT_FALSE(setup.maximum) << "days_max 0: no latest day";
    EXPECT_EQ(setup.initial.date(), today.addDays(2));

    // Today + 5 differs from the starting day, so the stored value shows that the confirmed day is
    // taken and not the initial one.
    wheel->state().setDateTime(QDateTime(today.addDays(5), QTime(0, 0)));
    test::await(wheel->confirm());
    // The pick stores the day as text under the input's id, and the field shows that same text.
    EXPECT_EQ(pick.inputs.value("8"), today.addDays(5).toString("yyyy-MM-dd"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(panel->findChild<AppPickField*>("shop_pick_in_8_field")->text(), pick.inputs.value("8"));
}

TEST_F(ShopPickDateTest, AStoredDayOpensTheWheelThereWithinTheLatestDay) {
    const QDate today = QDate::currentDate();
    // Three days ahead lies within the bounds of 1 and 7, so the wheel can open on the stored day
    // itself instead of on the earliest one.
    pick.inputs.insert("8", today.addDays(3).toString("yyyy-MM-dd"));
    open(R"({"inid": "8", "type": "date", "label": "Delivery day", "days_min": 1, "days_max": 7})");
    DateTimeWheelSheet* wheel = tapField();
    ASSERT_NE(wheel, nullptr);
    const WheelSheetSetup& setup = wheel->state().setup();
    EXPECT_EQ(setup.initial.date(), today.addDays(3));
    ASSERT_TRUE(setup.maximum);
    // Both bounds count from today and not from each other: with days_min 1 and days_max 7 the
    // last day is today + 7, not today + 8.
    EXPECT_EQ(setup.maximum->date(), today.addDays(7));
    wheel->cancel();
    EXPECT_EQ(changes, 0) << "a dismissed wheel changes nothing";
}

}  // namespace shop_pick_date_test
}  // namespace zk
