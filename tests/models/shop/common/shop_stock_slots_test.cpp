/*
 * Pins down which stock rules are refused, in what order the checks run, and how replies are read.
 * The rule tests are tables: a row alters a fresh rule and names the error key it expects, or
 * nullopt where the rule passes. Rows with two faults at once fix which check comes first. The
 * clock tests change the process's TZ through DeviceZone, so a wall clock that leaned on the
 * device's zone would show a wrong time. The reading tests feed odd JSON and expect defaults in
 * place of failures.
 */
#include "models/shop/common/shop_stock.h"
#include "models/shop/common/shop_stock_slots.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <ctime>

namespace zk::test {

namespace {

// The device's zone for one test, put back afterwards.
class DeviceZone {
public:
    // Both members are filled before the body runs, so they hold the TZ from before the change.
    explicit DeviceZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // The C library caches the zone; without this call, conversions to local time could go on
        // using the one loaded earlier.
        tzset();
    }
    // Runs on an early return from a failed ASSERT too, so the changed zone can't leak into later
    // tests of the same process.
    ~DeviceZone() {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // Tells an unset TZ from an empty one, which qgetenv() alone can't. The difference matters
    // because an empty TZ usually means UTC, while an unset one means the system's zone.
    bool had_;
    QByteArray old_;
};

// Passes error() as it stands, so a row that fails does so through its own change. The cap of "2"
// is what makes a quantity group unnecessary.
ShopSlotRule weekRule() {
    ShopSlotRule r;
    // Minutes count from Monday's midnight: 22 * 60 = 1320 and 26 * 60 = 1560. An end past 1440
    // runs into the next day, here by 120 minutes.
    r.week[1] = {{1320, 1560}};  // Monday 22:00 to 02:00 the next day
    r.cap = "2";
    return r;
}

// Without segments the date has no opening times at all.
ShopExc exc(const char* date, QList<ShopSeg> seg = {}) {
    return ShopExc{date, std::move(seg)};
}

}  // namespace

TEST(ShopStockSlotsTest, ResetErrors) {
    struct Case {
        const char* per;
        QList<qint64> days;
        const char* n;
        std::optional<QString> key;
    };
    // "0.001" passes, so the quantity must be above zero, not at least one. Text that isn't a
    // number gives the same key as zero. An empty day list is refused for "week" and accepted for
    // "day".
    const Case cases[] = {
        {"day", {}, "0", "shopstk_err_reset_n"},
        {"week", {}, "0", "shopstk_err_reset_n"},  // the quantity is tested first
        {"day", {}, "x", "shopstk_err_reset_n"},
        {"day", {}, "0.001", std::nullopt},
        {"week", {}, "5", "shopstk_err_reset_days"},
        {"month", {1}, "5", std::nullopt},
    };
    for (const Case& c : cases) {
        ShopStockReset r;
        r.per = c.per;
        r.days = c.days;
        r.n = c.n;
        EXPECT_EQ(r.error(), c.key) << c.per << " " << c.n;
    }
}

TEST(ShopStockSlotsTest, SlotRuleErrors) {
    struct Case {
        const char* name;
        std::function<void(ShopSlotRule&)> change;
        QString rgid;
        // Decides what an empty cap means: false gives the "cap required" key, true asks for a
        // group id instead, where "0" and "" both count as none.
        bool groups;
        std::optional<QString> key;
    };
    // A cap is one to six ASCII digits and above zero: "999999" passes, "1234567" is a digit too
    // long. The bad caps come with group "9", so a missing group can't be the cause of the error.
    // A weekday with an empty list counts as no week. The cutoff may reach 7 * 24 * 60 = 10080
    // minutes, and 10081 is refused.
    const Case cases[] = {
        {"valid", [](ShopSlotRule&) {}, "0", true, std::nullopt},
        {"no week", [](ShopSlotRule& r) { r.week.clear(); }, "0", true, "shopstk_err_slot_week"},
        {"empty days", [](ShopSlotRule& r) { r.week = {{2, {}}}; }, "0", true, "shopstk_err_slot_week"},
        {"follow without week", [](ShopSlotRule& r) {
             // The duplicate dates would fail on their own, so this row shows that following skips
             // the check of exceptions as well as that of the week.
             r.week.clear();
             r.follow = true;
             r.exc = {exc("2026-01-01"), exc("2026-01-01")};
         }, "0", true, std::nullopt},
        {"zero cap", [](ShopSlotRule& r) { r.cap = "0"; }, "9", true, "shopstk_err_slot_cap"},
        {"odd cap", [](ShopSlotRule& r) { r.cap = "lots"; }, "9", true, "shopstk_err_slot_cap"},
        {"fractional cap", [](ShopSlotRule& r) { r.cap = "1.5"; }, "9", true, "shopstk_err_slot_cap"},
        {"decimal comma cap", [](ShopSlotRule& r) { r.cap = "1,5"; }, "9", true, "shopstk_err_slot_cap"},
        {"signed cap", [](ShopSlotRule& r) { r.cap = "+5"; }, "9", true, "shopstk_err_slot_cap"},
        {"seven digit cap", [](ShopSlotRule& r) { r.cap = "1234567"; }, "9", true, "shopstk_err_slot_cap"},
        {"Arabic-Indic cap", [](ShopSlotRule& r) { r.cap = QString(QChar(0x0663)); }, "9", true, "shopstk_err_slot_cap"},
        {"six digit cap", [](ShopSlotRule& r) { r.cap = "999999"; }, "9", true, std::nullopt},
        {"cap before a later problem", [](ShopSlotRule& r) {
             // Both fields are bad and the cap's key comes back, so the cap is tested before the
             // days ahead.
             r.cap = "1.5";
             r.aheadDays = 0;
         }, "9", true, "shopstk_err_slot_cap"},
        {"cap needed", [](ShopSlotRule& r) { r.cap.clear(); }, "0", false, "shopstk_err_slot_cap_required"},
        {"no group", [](ShopSlotRule& r) { r.cap.clear(); }, "0", true, "shopstk_err_slot_rgid"},
        {"empty group", [](ShopSlotRule& r) { r.cap.clear(); }, "", true, "shopstk_err_slot_rgid"},
        {"group", [](ShopSlotRule& r) { r.cap.clear(); }, "9", true, std::nullopt},
        {"ahead", [](ShopSlotRule& r) { r.aheadDays = 0; }, "0", true, "shopstk_err_slot_ahead"},
        {"exceptions", [](ShopSlotRule& r) { r.exc = {exc("2026-01-01"), exc("2026-01-01")}; }, "0", true,
         "shopstk_err_exc_dup"},
        {"cutoff week", [](ShopSlotRule& r) { r.cutoffMin = 10080; }, "0", true, std::nullopt},
        {"cutoff past", [](ShopSlotRule& r) { r.cutoffMin = 10081; }, "0", true, "shopstk_err_slot_cutoff"},
        {"cutoff negative", [](ShopSlotRule& r) { r.cutoffMin = -1; }, "0", true, "shopstk_err_slot_cutoff"},
    };
    for (const Case& c : cases) {
        // Built anew for each row, because the row's function changes it in place.
        ShopSlotRule r = weekRule();
        c.change(r);
        EXPECT_EQ(r.error(c.rgid, c.groups), c.key) << c.name;
    }
}

// excError() takes today's date as ISO text. Earlier dates drop out before duplicates and the
// count are looked at; an empty text keeps them in.
TEST(ShopStockSlotsTest, ExceptionErrors) {
    struct Case {
        const char* name;
        QList<ShopExc> exc;
        QString today;
        std::optional<QString> key;
    };
    // 61 days in a row, 2026-03-01 to 2026-04-30, one more than the limit.
    QList<ShopExc> many;
    for (int i = 0; i < 61; ++i) many.append(exc(QDate(2026, 3, 1).addDays(i).toString(Qt::ISODate).toLatin1()));
    QList<ShopExc> someOld = many;
    // Moves one date before 2026-03-01, which leaves 60 that count.
    someOld[0].date = "2026-02-01";
    // Segments may touch but not overlap: Monday's window ends at minute 1560 - 1440 = 120 of
    // Tuesday, so 30 to 120 collides and 120 to 180 passes. One segment of 1441 minutes, longer
    // than a day, gets the overlap key too. In "past duplicate" both equal dates lie before
    // 2026-03-05, so they are no longer compared.
    const Case cases[] = {
        {"none", {}, "", std::nullopt},
        {"closed days", {exc("2026-03-03"), exc("2026-03-04", {{600, 660}})}, "", std::nullopt},
        {"duplicate", {exc("2026-03-03"), exc("2026-03-03")}, "", "shopstk_err_exc_dup"},
        {"past duplicate", {exc("2026-03-03"), exc("2026-03-03"), exc("2026-03-09")}, "2026-03-05", std::nullopt},
        {"too long", {exc("2026-03-04", {{0, 1441}})}, "", "shopstk_err_exc_overlap"},
        {"inside", {exc("2026-03-04", {{600, 700}, {650, 800}})}, "", "shopstk_err_exc_overlap"},
        // 2026-03-03 is a Tuesday; Monday's window runs to 02:00.
        {"after overnight", {exc("2026-03-03", {{30, 120}})}, "", "shopstk_err_exc_overlap"},
        {"after overnight ends", {exc("2026-03-03", {{120, 180}})}, "", std::nullopt},
        {"unreadable date", {exc("soon", {{30, 120}})}, "", std::nullopt},
        {"too many", many, "", "shopstk_err_exc_too_many"},
        {"too many from today", many, "2026-03-01", "shopstk_err_exc_too_many"},
        {"old ones not counted", someOld, "2026-03-01", std::nullopt},
    };
    for (const Case& c : cases) {
        ShopSlotRule r = weekRule();
        r.exc = c.exc;
        EXPECT_EQ(r.excError(c.today), c.key) << c.name;
    }
    ShopSlotRule r = weekRule();
    // Out of date order, so a result that came back sorted would fail below.
    r.exc = {exc("2026-03-01"), exc("2026-03-09"), exc("2026-03-05")};
    QStringList live;
    for (const ShopExc& e : r.excLive("2026-03-05")) live.append(e.date);
    // The day itself still counts as live; only 2026-03-01 is gone.
    EXPECT_EQ(live, (QStringList{"2026-03-09", "2026-03-05"}));
    EXPECT_EQ(r.excLive("").size(), 3);
}

TEST(ShopStockSlotsTest, WallClockOfTheLocation) {
    const qint64 midnightUtc = QDateTime(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    struct Case {
        qint64 offset;
        qint64 atMs;
        QDateTime want;
    };
    // The offset is in minutes, and seconds are cut off, not rounded: 59,999 ms after midnight UTC
    // is still 08:00 at +480. At -300, 00:01:30 UTC becomes 19:01 on the day before.
    const Case cases[] = {
        {480, midnightUtc, QDateTime(QDate(2026, 5, 1), QTime(8, 0))},
        {480, midnightUtc + 59'999, QDateTime(QDate(2026, 5, 1), QTime(8, 0))},
        {-300, midnightUtc + 90'000, QDateTime(QDate(2026, 4, 30), QTime(19, 1))},
        {0, midnightUtc, QDateTime(QDate(2026, 5, 1), QTime(0, 0))},
    };
    // Far from every offset above, so reading the instant in the device's zone shows.
    for (const char* zone : {"Pacific/Kiritimati", "America/Los_Angeles"}) {
        // Lives for one pass of the loop, so the old zone is back before the next one is set.
        DeviceZone device(zone);
        for (const Case& c : cases) {
            const ShopStockSlots slots = ShopStockSlots::fromJson(Json{{"offset_min", c.offset}});
            const QDateTime wall = slots.wall(c.atMs);
            // Date and time are compared as shown. Comparing whole QDateTime values would compare
            // instants and bring the device's zone into the expected side.
            EXPECT_EQ(wall.date(), c.want.date()) << zone << " " << c.offset;
            EXPECT_EQ(wall.time(), c.want.time()) << zone << " " << c.offset;
        }
        // A null offset stays unset instead of becoming 0, and wall() then reads the instant in
        // the device's own zone.
        const ShopStockSlots noOffset = ShopStockSlots::fromJson(Json{{"offset_min", nullptr}});
        EXPECT_FALSE(noOffset.offsetMin);
        EXPECT_EQ(noOffset.wall(midnightUtc), QDateTime::fromMSecsSinceEpoch(midnightUtc)) << zone;
    }
}

TEST(ShopStockSlotsTest, AKnownZoneHoldsAcrossADaylightSavingChangeInTheWeek) {
    // The offset is London's in winter; the week runs past the spring change.
    const ShopStockSlots slots =
        ShopStockSlots::fromJson(Json{{"tz", "Europe/London"}, {"offset_min", 0}, {"today", "2026-03-27"}});
    const ShopStockSlots unknown = ShopStockSlots::fromJson(Json{{"tz", "Nowhere/Atlantis"}, {"offset_min", 0}});
    // The two noons lie on either side of 29 March 2026, when British clocks go forward. The fixed
    // offset of 0 would give 12:00 for both, so 13:00 can only come from the named zone.
    const qint64 noonUtcBefore = QDateTime(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 noonUtcAfter = QDateTime(QDate(2026, 3, 30), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    // Noon UTC is 21:00 in Tokyo, which matches none of the times below.
    DeviceZone device("Asia/Tokyo");
    EXPECT_EQ(slots.wall(noonUtcBefore).time(), QTime(12, 0));
    EXPECT_EQ(slots.wall(noonUtcAfter).time(), QTime(13, 0)) << "summer time after the change";
    EXPECT_EQ(slots.wall(noonUtcAfter).date(), QDate(2026, 3, 30));
    EXPECT_EQ(unknown.wall(noonUtcAfter).time(), QTime(12, 0)) << "an unknown zone falls back to the offset";
}

TEST(ShopStockSlotsTest, ReadsSlotsAndSoldoutBoard) {
    // The second list entry is a bare number. It keeps its place as a slot with default values,
    // and the offset is read from text.
    const ShopStockSlots slots = ShopStockSlots::fromJson(
        Json{{"tz", "Asia/Shanghai"}, {"slots", {Json{{"start_ms", 5}, {"left", 2}}, 1}}, {"offset_min", "480"}});
    EXPECT_EQ(slots.len, 60);
    EXPECT_EQ(slots.offsetMin, 480);
    ASSERT_EQ(slots.slots.size(), 2);
    EXPECT_EQ(slots.slots[0].left, "2");
    EXPECT_TRUE(slots.slots[1].valid);
    EXPECT_EQ(slots.slots[1].version, "0");
    EXPECT_FALSE(ShopStockSlot::fromJson(Json{{"valid", 0}}).valid);

    // The rows of an item join two lists: first the skus as kind 1, then the options as kind 2,
    // though the reply has the options first. The odd sku "x" stays as a row with an empty id,
    // which makes three. A thumb with an empty key reads as no thumb.
    const ShopSoldoutPage page = ShopSoldoutPage::fromJson(
        Json{{"items",
              {Json{{"productid", "3"},
                    {"thumb", {{"k", ""}}},
                    {"options", {Json{{"optid", "o1"}, {"name", "Ice"}, {"soldout", true}, {"until_ms", 9}}}},
                    {"skus", {Json{{"skuid", "s1"}, {"label", "Large"}}, "x"}}},
               Json{{"thumb", {{"k", "t.jpg"}}}}}},
             {"next", "n2"}});
    EXPECT_EQ(page.next, "n2");
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_FALSE(page.items[0].thumb);
    EXPECT_EQ(page.items[1].thumb->k, "t.jpg");
    const QList<ShopSoldoutRow>& rows = page.items[0].rows;
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].kind, 1);
    EXPECT_EQ(rows[0].label, "Large");
    EXPECT_EQ(rows[1].kind, 1);
    EXPECT_EQ(rows[1].id, "");
    EXPECT_EQ(rows[2].kind, 2);
    EXPECT_EQ(rows[2].label, "Ice");
    EXPECT_TRUE(rows[2].soldout);
    const ShopSoldoutRow back = rows[2].copyWith(false, 0);
    EXPECT_FALSE(back.soldout);
    EXPECT_EQ(back.untilMs, 0);
    EXPECT_EQ(back.id, "o1");
}

TEST(ShopStockSlotsTest, SaleLimits) {
    EXPECT_FALSE(ShopSaleLimit::maybe("limit"));
    // Scopes match by exact case; an unknown one becomes "product".
    EXPECT_EQ(ShopSaleLimit::maybe(Json{{"scope", "SKU"}})->scope, "product");
    EXPECT_EQ(ShopSaleLimit::maybe(Json{{"scope", "sku"}})->scope, "sku");

    struct Case {
        const char* perOrder;
        const char* perDay;
        const char* total;
        // The field to blame and the text key of the error.
        std::optional<std::pair<QString, QString>> error;
    };
    using E = std::pair<QString, QString>;
    // Zero means no limit and drops out of the comparisons. A smaller span may not allow more than
    // a larger one, and equal limits pass. The three texts are checked before they are compared:
    // in "5", "", "3" the order limit exceeds the total, yet the empty day limit is reported.
    // Thousandths count, so 2.5 is above 2.499.
    const Case cases[] = {
        {"0", "0", "0", std::nullopt},
        {"5", "3", "0", E{"per_order", "shopstk_err_limit_order_day"}},
        {"5", "0", "3", E{"per_order", "shopstk_err_limit_order_total"}},
        {"0", "5", "3", E{"per_day", "shopstk_err_limit_day_total"}},
        {"2", "5", "3", E{"per_day", "shopstk_err_limit_day_total"}},
        {"5", "", "3", E{"per_day", "shopstk_err_limit_bad"}},
        {"x", "", "3", E{"per_order", "shopstk_err_limit_bad"}},
        {"1", "1", "-1", E{"total", "shopstk_err_limit_bad"}},
        {"2.5", "2.5", "2.5", std::nullopt},
        {"2.5", "2.499", "0", E{"per_order", "shopstk_err_limit_order_day"}},
    };
    for (const Case& c : cases) {
        ShopSaleLimit l;
        l.perOrder = c.perOrder;
        l.perDay = c.perDay;
        l.total = c.total;
        EXPECT_EQ(l.error(), c.error) << c.perOrder << "/" << c.perDay << "/" << c.total;
    }

    // The unreadable "x" counts as no limit here, so nothing is left to write and the JSON is
    // null.
    ShopSaleLimit none = *ShopSaleLimit::maybe(Json{{"per_order", "0"}, {"per_day", "x"}});
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.toJsonOrNull(), nullptr);
    ShopSaleLimit order = none;
    order.perOrder = "2.500";
    order.perDay = "0";
    EXPECT_FALSE(order.isEmpty());
    // Compared as text, so the order of the keys counts as well. "2.500" is written trimmed.
    EXPECT_EQ(order.toJsonOrNull().dump(), R"({"scope":"product","per_day":"0","per_order":"2.5","total":"0"})");
}

}  // namespace zk::test
