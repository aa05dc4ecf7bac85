// The slot rule editor's edits as whole new rules, and the past exceptions a
// save leaves out only against the location's own date.
#include "services/shop/stock/shop_slot_rule_form.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_slot_rule_form_test_detail {

// Builds a rule with one weekly segment and one exception per date, each without segments, which
// means closed. Dates are appended as given and not sorted, so callers pass them in ascending
// order.
ShopSlotRule withDates(const QStringList& dates) {
    ShopSlotRule r;
    r.week[1] = {ShopSeg{540, 720}};
    for (const QString& d : dates) r.exc.append(ShopExc{d, {}});
    return r;
}

// Keeps the list's own order, so comparing its result checks the sorting as well as the dates.
QStringList datesOf(const ShopSlotRule& r) {
    QStringList out;
    for (const ShopExc& e : r.exc) out << e.date;
    return out;
}

}  // namespace shop_slot_rule_form_test_detail

namespace rule_form_d = shop_slot_rule_form_test_detail;

TEST(ShopSlotRuleFormTest, LengthChoicesAndTheirTexts) {
    const QList<qint64> standard = {15, 30, 45, 60, 90, 120, 180, 240, 480, 720, 1440};
    EXPECT_EQ(ShopSlotRuleForm::minuteOptions(60), standard);
    QList<qint64> odd = standard;
    // 75 would sit between 60 and 90 by size, but the standard list is left as it is and the extra
    // length is appended.
    odd.append(75);
    EXPECT_EQ(ShopSlotRuleForm::minuteOptions(75), odd) << "a length off the list comes last";
    // Without a pack the key stands for itself, its n filled.
    EXPECT_EQ(ShopSlotRuleForm::minutesText(1440), "shopstk_hours");
    // 90 is no whole number of hours, so it reads in minutes, while 120 (2 times 60) and 1440 (24
    // times 60) read in hours.
    EXPECT_EQ(ShopSlotRuleForm::minutesText(90), "shopstk_minutes");
    EXPECT_EQ(ShopSlotRuleForm::minutesText(120), "shopstk_hours");
}

TEST(ShopSlotRuleFormTest, ExceptionsAreAddedInOrderClosedAndSwitchedToTheDaysDefault) {
    const ShopSlotRule r = rule_form_d::withDates({"2026-04-01", "2026-04-09"});
    // Each edit returns a new rule and leaves its input alone, which is why r can be used again
    // below with its two original dates.
    const ShopSlotRule added = ShopSlotRuleForm::addExc(r, "2026-04-05");
    EXPECT_EQ(rule_form_d::datesOf(added), (QStringList{"2026-04-01", "2026-04-05", "2026-04-09"}));
    EXPECT_TRUE(added.exc[1].seg.isEmpty()) << "a new date is closed all day";
    EXPECT_EQ(rule_form_d::datesOf(ShopSlotRuleForm::addExc(r, "2026-04-09")), rule_form_d::datesOf(r))
        << "a listed date changes nothing";

    // Opening a closed date gives it the segment 600 to 1320, not the 540 to 720 that withDates
    // puts in the week.
    const ShopSlotRule open = ShopSlotRuleForm::setExcClosed(added, 1, false);
    EXPECT_EQ(open.exc[1].seg, (QList<ShopSeg>{ShopSeg{600, 1320}}));
    EXPECT_TRUE(ShopSlotRuleForm::setExcClosed(open, 1, true).exc[1].seg.isEmpty());
    EXPECT_EQ(rule_form_d::datesOf(ShopSlotRuleForm::removeExc(added, 0)), (QStringList{"2026-04-05", "2026-04-09"}));
    EXPECT_EQ(ShopSlotRuleForm::withCap(r, "  12 ").cap, "12");
    EXPECT_EQ(ShopSlotRuleForm::withCap(r, "   ").cap, "") << "empty, not 0";
    // The last day is today plus the given days plus one, so 0 days from 31 January gives 1
    // February. The days are capped at 365: 9999 from 1 January 2026 gives 365 + 1 days, which is
    // 2 January 2027.
    EXPECT_EQ(ShopSlotRuleForm::lastExcDay(QDate(2026, 1, 31), 0), QDate(2026, 2, 1));
    EXPECT_EQ(ShopSlotRuleForm::lastExcDay(QDate(2026, 1, 1), 9999), QDate(2027, 1, 2));
}

TEST(ShopSlotRuleFormTest, SixtyLiveExceptionsFillTheListButPastOnesDoNotCount) {
    QStringList dates;
    // Five February dates, all past on 1 March, and 59 dates from 1 March to 28 April. The list
    // holds 64 entries but only 59 live ones, so one more still fits.
    for (int i = 0; i < 5; ++i) dates << shopDayText(QDate(2026, 2, 1).addDays(i));
    for (int i = 0; i < 59; ++i) dates << shopDayText(QDate(2026, 3, 1).addDays(i));
    ShopSlotRule r = rule_form_d::withDates(dates);
    EXPECT_TRUE(ShopSlotRuleForm::canAddExc(r, "2026-03-01"));
    // This is the sixtieth live date. On 2 March the entry for 1 March is past, the count falls
    // back to 59 and there is room again.
    r = ShopSlotRuleForm::addExc(r, "2026-06-01");
    EXPECT_FALSE(ShopSlotRuleForm::canAddExc(r, "2026-03-01"));
    EXPECT_TRUE(ShopSlotRuleForm::canAddExc(r, "2026-03-02")) << "a day later one of them is past";
}

TEST(ShopSlotRuleFormTest, PastExceptionsGoOnlyAgainstTheLocationsToday) {
    const ShopSlotRule r = rule_form_d::withDates({"2026-03-26", "2026-03-27", "2026-03-28"});
    struct Case {
        const char* name;
        // Both an absent date and an invalid QDate count as unknown, and then the whole list is
        // kept, since dropping entries without knowing the day could lose live ones.
        std::optional<QDate> today;
        QStringList kept;
    };
    const Case cases[] = {
        {"the location's today unknown: none dropped", std::nullopt, {"2026-03-26", "2026-03-27", "2026-03-28"}},
        {"an unreadable today: none dropped", QDate(), {"2026-03-26", "2026-03-27", "2026-03-28"}},
        {"today stays", QDate(2026, 3, 27), {"2026-03-27", "2026-03-28"}},
        {"all past", QDate(2026, 4, 1), {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(rule_form_d::datesOf(ShopSlotRuleForm::dropPast(r, k.today)), k.kept);
    }
    // The year is padded to four digits, which keeps text order the same as date order.
    EXPECT_EQ(shopDayText(QDate(987, 6, 5)), "0987-06-05");
    EXPECT_EQ(shopLocalMark("Asia/Kuala_Lumpur", "Asia/Kuala_Lumpur"), "");
    // An unknown first zone gives no mark, just as two equal zones do; only two known and
    // different zones give one.
    EXPECT_EQ(shopLocalMark("", "Europe/London"), "");
    EXPECT_EQ(shopLocalMark("Asia/Kuala_Lumpur", "Europe/London"), "shopm_local_mark");
}

}  // namespace zk::test
