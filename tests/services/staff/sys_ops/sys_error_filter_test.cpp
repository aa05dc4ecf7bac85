#include "services/staff/sys_ops/sys_error_filter.h"

#include <gtest/gtest.h>

namespace zk {
namespace sys_error_filter_test {

const QDateTime kNow(QDate(2026, 12, 31), QTime(15, 30, 10));

TEST(SysErrorFilter, DefaultRangeIsTodayAndTheSixDaysBefore) {
    const auto [from, to] = SysErrorFilter{}.range(kNow);
    EXPECT_EQ(from, QDateTime(QDate(2026, 12, 25), QTime(0, 0)).toSecsSinceEpoch());
    EXPECT_EQ(to, kNow.toSecsSinceEpoch());
}

TEST(SysErrorFilter, PickedDaysNarrowOrWidenTheRangeAndTheCutIsNinetyDays) {
    const SysErrorFilter none;
    // The earliest day as start, the end today: 90 local days (cut to the span at most).
    const SysErrorFilter wide = none.pickFrom(SysErrorFilter::earliest(kNow), kNow).pickTo(kNow.date(), kNow);
    EXPECT_EQ(*wide.from, sysErrorDayStart(QDate(2026, 10, 3)));
    EXPECT_EQ(*wide.to, std::min(sysErrorDayEnd(kNow.date()), *wide.from + SysErrorFilter::kMaxSpan));
    // A start after the current end is that day alone; an end before the current start too.
    const SysErrorFilter week = none.withRange(sysErrorDayStart(QDate(2026, 12, 1)), sysErrorDayEnd(QDate(2026, 12, 7)));
    const SysErrorFilter later = week.pickFrom(QDate(2026, 12, 20), kNow);
    EXPECT_EQ(*later.from, sysErrorDayStart(QDate(2026, 12, 20)));
    EXPECT_EQ(*later.to, sysErrorDayEnd(QDate(2026, 12, 20)));
    const SysErrorFilter earlier = week.pickTo(QDate(2026, 11, 20), kNow);
    EXPECT_EQ(*earlier.from, sysErrorDayStart(QDate(2026, 11, 20)));
    EXPECT_EQ(*earlier.to, sysErrorDayEnd(QDate(2026, 11, 20)));
    // withRange cuts a longer range; none and none clears it.
    const SysErrorFilter cut = none.withRange(0, SysErrorFilter::kMaxSpan + 100);
    EXPECT_EQ(*cut.to, SysErrorFilter::kMaxSpan);
    EXPECT_FALSE(cut.withRange(std::nullopt, std::nullopt).from);
}

TEST(SysErrorFilter, ActiveCountLeavesTheSortOut) {
    SysErrorFilter f;
    f.platforms = {QStringLiteral("ios")};
    f.states = {0, 1};
    f.regressed = true;
    f.sort = QStringLiteral("count");
    EXPECT_EQ(f.activeCount(), 3);
    EXPECT_EQ(f.withRange(1, 2).activeCount(), 4);
    EXPECT_EQ(SysErrorFilter{}.activeCount(), 0);
    EXPECT_EQ(f, f.withRange(std::nullopt, std::nullopt));
    EXPECT_FALSE(f == SysErrorFilter{});
}

}  // namespace sys_error_filter_test
}  // namespace zk
