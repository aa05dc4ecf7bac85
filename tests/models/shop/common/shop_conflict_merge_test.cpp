// After another manager's save: the user's changed fields, weekdays and dates
// stay the user's, everything else (and the version) is the fresh record's.
#include "models/shop/common/shop_conflict_merge.h"

#include <gtest/gtest.h>

namespace zk::shop_conflict_merge_test {

TEST(ShopConflictMergeTest, ChangedFieldsStayTheUsersAndTheRestIsFresh) {
    const Json loaded{{"version", "3"}, {"name", "Cafe"}, {"phone", "111"}, {"blur", 0}, {"tz", "Asia/Kuala_Lumpur"}};
    // The user renamed the place and cleared its zone.
    const Json mine{{"version", "3"}, {"name", "Kopi corner"}, {"phone", "111"}, {"blur", 0}};
    // Another manager changed the phone and the blur meanwhile.
    const Json fresh{{"version", "4"}, {"name", "Cafe"}, {"phone", "222"}, {"blur", 2}, {"tz", "Asia/Kuala_Lumpur"}};
    const Json merged = shopMergeFields(loaded, mine, fresh, {"name", "phone", "blur", "tz"});
    EXPECT_EQ(merged.value("version", ""), "4");
    EXPECT_EQ(merged.value("name", ""), "Kopi corner");
    EXPECT_EQ(merged.value("phone", ""), "222");
    EXPECT_EQ(merged.value("blur", -1), 2);
    EXPECT_FALSE(merged.contains("tz"));
    // Fields outside the list are never the user's.
    EXPECT_EQ(shopMergeFields(loaded, mine, fresh, {}).value("name", ""), "Cafe");
}

TEST(ShopConflictMergeTest, HoursKeepTheTouchedWeekdaysAndDates) {
    ShopHours loaded;
    loaded.version = "5";
    loaded.week[1] = {ShopSeg{540, 1020}};
    loaded.week[2] = {ShopSeg{540, 1020}};
    loaded.exc = {ShopExc{"2025-03-01", {}}, ShopExc{"2025-03-02", {}}};
    ShopHours mine = loaded;
    mine.week[1] = {ShopSeg{600, 1200}};                                         // Monday changed
    mine.exc.removeIf([](const ShopExc& e) { return e.date == "2025-03-01"; });  // one date removed
    mine.exc.append(ShopExc{"2025-03-09", {ShopSeg{600, 720}}});                 // one added
    ShopHours fresh = loaded;
    fresh.version = "6";
    fresh.week[1] = {ShopSeg{480, 960}};  // both changed Monday: the user's wins
    fresh.week[2] = {ShopSeg{480, 960}};  // only the other manager changed Tuesday
    fresh.week[6] = {ShopSeg{600, 900}};
    fresh.exc.append(ShopExc{"2025-03-05", {}});
    fresh.exc[1].seg = {ShopSeg{0, 60}};  // 2025-03-02, untouched by the user
    const ShopHours merged = shopMergeHours(loaded, mine, fresh);
    EXPECT_EQ(merged.version, "6");
    EXPECT_EQ(merged.week.value(1), (QList<ShopSeg>{ShopSeg{600, 1200}}));
    EXPECT_EQ(merged.week.value(2), (QList<ShopSeg>{ShopSeg{480, 960}}));
    EXPECT_EQ(merged.week.value(6), (QList<ShopSeg>{ShopSeg{600, 900}}));
    QStringList dates;
    for (const ShopExc& e : merged.exc) dates << e.date;
    EXPECT_EQ(dates, (QStringList{"2025-03-02", "2025-03-05", "2025-03-09"}));
    EXPECT_EQ(merged.exc[0].seg, (QList<ShopSeg>{ShopSeg{0, 60}}));
    // A closed day the user made stays closed.
    ShopHours closing = loaded;
    closing.week.remove(2);
    EXPECT_FALSE(shopMergeHours(loaded, closing, fresh).week.contains(2));
}

}  // namespace zk::shop_conflict_merge_test
