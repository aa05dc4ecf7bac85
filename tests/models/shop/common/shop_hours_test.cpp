/*
 * Pins how opening hours are read from JSON, checked for clashes and limits, and turned into
 * texts, along with the time zone choices. Segments are minute pairs counted from midnight of
 * their own day, so an end above 1440 runs into the next day; weekdays run from 1 for Monday to 7
 * for Sunday. The clash test calls the segment helper directly, while the error test goes through
 * a whole ShopHours, where weekly hours, dated exceptions and today are weighed together.
 */
#include "models/shop/common/shop_hours.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopHoursTest, ReadsTheWeekSortedAndDropsOddDays) {
    // Weekday 2 alone survives: 0 and 8 lie outside 1 to 7, one row has no day, and "x" is no map.
    // Its segments arrive as 600 then 480 and must come out sorted by start.
    const ShopHours h =
        ShopHours::fromJson(Json{{"week",
                                  {{{"d", 2}, {"s", 600}, {"e", 720}},
                                   {{"d", 2}, {"s", 480}, {"e", 540}},
                                   {{"d", 0}, {"s", 1}},
                                   {{"d", 8}, {"s", 1}},
                                   {{"s", 1}, {"e", 2}},
                                   "x"}},
                                 {"exc", {{{"date", "2026-01-01"}, {"seg", {{{"s", 60}, {"e", "120"}}}}}, 5}},
                                 {"follow", 1},
                                 {"rest_until_ms", "7"}});
    EXPECT_EQ(h.week.keys(), QList<int>{2});
    EXPECT_EQ(h.week[2], (QList<ShopSeg>{{480, 540}, {600, 720}}));
    EXPECT_EQ(h.weekJson(), (Json{{{"d", 2}, {"s", 480}, {"e", 540}}, {{"d", 2}, {"s", 600}, {"e", 720}}}));
    ASSERT_EQ(h.exc.size(), 2);
    EXPECT_EQ(h.exc[0].toJson(), (Json{{"date", "2026-01-01"}, {"seg", {{{"s", 60}, {"e", 120}}}}}));
    // The bare 5 is kept as an exception with an empty date, unlike the odd week rows, which are
    // dropped.
    EXPECT_EQ(h.exc[1].date, "");
    EXPECT_TRUE(h.follow);
    EXPECT_EQ(h.restUntilMs, 7);
}

TEST(ShopHoursTest, Clashes) {
    struct Case {
        const char* name;
        QList<ShopSeg> day;
        QList<ShopSeg> previous;
        // Indexes into day; a clash with the previous day marks the segment of this day.
        QSet<int> clashes;
    };
    // Ends are exclusive, so 540-720 and 720-900 only touch. A previous night of 1320-1500 covers
    // the first 1500 - 1440 = 60 minutes of this day: 0-60 clashes, 60-120 does not. A segment
    // must start within 0 to 1439 and last 1 to 1440 minutes, and an invalid one marks itself
    // without marking its neighbour.
    const Case cases[] = {
        {"touching", {{540, 720}, {720, 900}}, {}, {}},
        {"one minute over", {{540, 721}, {720, 900}}, {}, {0, 1}},
        {"inside the previous night", {{0, 60}}, {{1320, 1500}}, {0}},
        {"after the previous night", {{60, 120}}, {{1320, 1500}}, {}},
        {"longest", {{1439, 2879}}, {}, {}},
        {"to midnight", {{0, 1440}}, {}, {}},
        {"over a day", {{0, 1441}}, {}, {0}},
        {"starts at midnight", {{1440, 1500}}, {}, {0}},
        {"empty", {{10, 10}}, {}, {0}},
        {"negative", {{-1, 10}}, {}, {0}},
        {"invalid beside a valid one", {{100, 50}, {600, 700}}, {}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shopSegClashes(c.day, c.previous), c.clashes);
    }
}

TEST(ShopHoursTest, Errors) {
    auto weekWith = [](int day, QList<ShopSeg> segs) {
        ShopHours h;
        h.week[day] = std::move(segs);
        return h;
    };
    EXPECT_EQ(weekWith(3, {{0, 10}, {20, 30}, {40, 50}, {60, 70}, {80, 90}}).error(), "shopm_err_hours_too_many");
    EXPECT_EQ(weekWith(3, {{0, 10}, {20, 30}, {40, 50}, {60, 70}}).error(), std::nullopt);
    // Sunday's night ends at 01:00 on Monday, so the check has to wrap from weekday 7 to weekday
    // 1.
    ShopHours overnight = weekWith(7, {{1320, 1500}});
    overnight.week[1] = {{0, 60}};
    EXPECT_EQ(overnight.error(), "shopm_err_hours_overlap");

    ShopHours many;
    many.today = "2026-03-01";
    // The dates run from 1 March to 30 April, one more than the 60 accepted. Moving one before
    // today leaves 60 that count; with today empty nothing is past and all 61 count again.
    for (int i = 0; i < 61; ++i) many.exc.append(ShopExc{QDate(2026, 3, 1).addDays(i).toString(Qt::ISODate), {}});
    EXPECT_EQ(many.error(), "shopm_err_exc_too_many");
    many.exc[0].date = "2026-02-28";
    EXPECT_EQ(many.error(), std::nullopt);
    many.today.clear();
    EXPECT_EQ(many.error(), "shopm_err_exc_too_many");

    // 2026-03-02 is a Monday: its exception meets Sunday's night.
    ShopHours exc = weekWith(7, {{1320, 1500}});
    exc.exc = {ShopExc{" 2026-03-02 ", {{0, 30}}}};
    EXPECT_EQ(exc.error(), "shopm_err_hours_overlap");
    // A one-digit month is no readable date, so there is no weekday and no night before to clash
    // with.
    exc.exc = {ShopExc{"2026-3-02", {{0, 30}}}};
    EXPECT_EQ(exc.error(), std::nullopt);
    exc.exc = {ShopExc{"2026-03-02", {{0, 10}, {20, 30}, {40, 50}, {60, 70}, {80, 90}}}};
    EXPECT_EQ(exc.error(), "shopm_err_hours_too_many");
    // The exception is now a day old and is skipped, even though its five segments were too many a
    // moment ago.
    exc.today = "2026-03-03";
    EXPECT_EQ(exc.error(), std::nullopt);
}

TEST(ShopHoursTest, DatesAndTimeTexts) {
    EXPECT_EQ(shopDateOf(" 2026-03-02 "), QDate(2026, 3, 2));
    // Overflowing parts roll over instead of failing: 30 February 2025 is two days past the 28th,
    // and month 0 is the December before.
    EXPECT_EQ(shopDateOf("2025-02-30"), QDate(2025, 3, 2));
    EXPECT_EQ(shopDateOf("2025-00-10"), QDate(2024, 12, 10));
    EXPECT_EQ(shopDateOf("2026-3-02"), std::nullopt);
    EXPECT_EQ(shopWeekdayBefore("2026-03-02"), 7);
    EXPECT_EQ(shopWeekdayBefore("x"), 0);
    // Minutes wrap at 1440 in both directions: 1500 - 1440 = 60 gives 01:00, and -30 + 1440 = 1410
    // gives 23:30.
    const std::pair<qint64, QString> minutes[] = {{0, "00:00"},    {1439, "23:59"}, {2879, "23:59"},
                                                  {1440, "00:00"}, {1500, "01:00"}, {-30, "23:30"}};
    for (const auto& [m, text] : minutes) EXPECT_EQ(shopMinuteText(m), text) << m;
    EXPECT_EQ(shopSegText({1320, 1500}), QString::fromUtf8("22:00 \u2013 01:00"));
    EXPECT_EQ(shopSegDebug({1, 2}), "ShopSeg(1, 2)");
}

TEST(ShopHoursTest, Zones) {
    for (const char* ok : {"Asia/Ho_Chi_Minh", "America/Argentina/Buenos_Aires", "UTC", "Etc/GMT+8"})
        EXPECT_TRUE(shopIanaOk(ok)) << ok;
    for (const char* bad : {"GMT", "Asia", "Asia/", "Asia/Kuala Lumpur", ""}) EXPECT_FALSE(shopIanaOk(bad)) << bad;
    EXPECT_EQ(shopDeviceTz("Asia/Tokyo", "Asia/Singapore"), "Asia/Tokyo");
    EXPECT_EQ(shopDeviceTz("bad", "Asia/Singapore"), "Asia/Singapore");
    EXPECT_EQ(shopDeviceTz("bad", "also bad"), "");

    EXPECT_EQ(shopTzFixed().size(), 74);
    const QList<ShopTzOption> same = shopTzOptions("Asia/Kuala_Lumpur", "Asia/Kuala_Lumpur");
    EXPECT_EQ(same.size(), 74);
    EXPECT_EQ(same[0].label, "Asia/Kuala Lumpur");
    EXPECT_EQ(same[0].hint, "shopm_tz_device");
    EXPECT_EQ(same[1].hint, "");
    // Two rows join the 74: the follow row, whose value is empty, and one zone the fixed list
    // lacks. The second argument is placed ahead of the first.
    const QList<ShopTzOption> other = shopTzOptions("Asia/Vladivostok", "UTC", true);
    EXPECT_EQ(other.size(), 76);
    EXPECT_EQ(other[0].value, "");
    EXPECT_EQ(other[0].label, "shopm_tz_follow");
    EXPECT_EQ(other[1].value, "UTC");
    EXPECT_EQ(other[2].value, "Asia/Vladivostok");
    EXPECT_EQ(shopTzOptions("", "").size(), 74);
}

}  // namespace zk::test
