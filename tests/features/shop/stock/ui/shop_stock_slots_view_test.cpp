// The slot page over a full week of quarter-hour slots: the first screenful
// is there at once and the rest comes a part per turn, never the whole week in
// one turn (the page would stand still meanwhile), every row once and in order.
#include "features/shop/stock/shop_stock_slots_controller.h"
#include "features/shop/stock/ui/shop_stock_slots_view.h"

#include "core/json.h"
#include "widgets/ui/app_row_column.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

namespace zk {

namespace shop_stock_slots_view_test_detail {

constexpr int kDays = 7;
constexpr int kPerDay = 96;

ShopStockSlots week() {
    const qint64 first = QDateTime(QDate(2026, 3, 27), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - 8 * 3600000LL;
    Json slots = Json::array();
    for (int d = 0; d < kDays; ++d)
        for (int i = 0; i < kPerDay; ++i)
            slots.push_back(Json{{"start_ms", first + (d * 1440LL + i * 15) * 60000}, {"cap", "6"}, {"held", "1"}, {"sold", "1"},
                                 {"left", "4"}, {"version", "3"}, {"closed", false}, {"custom", false}, {"valid", true}});
    return ShopStockSlots::fromJson(Json{{"tz", "Asia/Kuala_Lumpur"}, {"len", 15}, {"slots", slots}, {"today", "2026-03-27"},
                                         {"offset_min", 480}});
}

}  // namespace shop_stock_slots_view_test_detail

TEST(ShopStockSlotsViewTest, AWeekComesOverLaterTurnsAfterItsFirstScreenful) {
    namespace d = shop_stock_slots_view_test_detail;
    const ShopStockSlots reply = d::week();
    ShopStockSlotsDeps deps;
    deps.slots = [&reply](QString, QString, QString) -> QCoro::Task<ShopStockSlots> { co_return reply; };
    ShopStockSlotsController controller(std::move(deps), ShopStockSlotsArgs{"1001", "7", true, QString("2026-03-27")});
    ShopStockSlotsView view(controller);
    view.resize(480, 900);
    view.show();
    controller.start();  // answered at once

    auto* rows = view.findChild<AppRowColumn*>();
    ASSERT_NE(rows, nullptr);
    const int all = d::kDays * d::kPerDay + d::kDays;  // each day's heading and its slots
    ASSERT_GT(rows->count(), 1) << "the first screenful is there at once";
    EXPECT_LT(rows->count(), all / 10);
    int turns = 0;
    for (; rows->count() < all && turns < 10000; ++turns) QCoreApplication::sendPostedEvents();
    EXPECT_EQ(rows->count(), all);
    EXPECT_GE(turns, 2) << "the rest waits for the turn that draws the first screenful";
    // In the reply's order: each day's heading before its slots, the last slot last.
    EXPECT_EQ(rows->rowAt(0)->objectName(), "shopstk_slots_day_2026-03-27");
    EXPECT_EQ(rows->rowAt(1)->objectName(), QStringLiteral("shopstk_slot_") + QString::number(reply.slots.first().startMs));
    EXPECT_EQ(rows->rowAt(d::kPerDay + 1)->objectName(), "shopstk_slots_day_2026-03-28");
    EXPECT_EQ(rows->rowAt(all - 1)->objectName(), QStringLiteral("shopstk_slot_") + QString::number(reply.slots.last().startMs));
    // Laid out one below the other.
    EXPECT_GT(rows->rowTop(all - 1), rows->rowTop(all - 2));
}

}  // namespace zk
