/*
 * Takes admin notices through three steps: reading a row, writing its subtitle against a fixed
 * clock, and building the body sent on saving. The reader answers with an empty optional when a
 * number field holds another type.
 */
#include "models/staff/admin/admin_notice.h"

#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk {

// A fraction is cut, so 12.9 becomes 12, and a null level reads as 0. An expiretime that is no
// date only leaves the time unset, while a text or boolean in a number field refuses the row.
TEST(AdminNotice, ReadsARowAndRefusesOneWithATextWhereANumberBelongs) {
    const auto n = AdminNotice::fromMap(Json::parse(
        R"({"noticeid":12.9,"level":null,"lang":"ms","title":"Hi","state":1,"publishtime":"2025-03-07T01:05:00Z","expiretime":"soon"})"));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->noticeid, 12);
    EXPECT_EQ(n->level, 0);
    EXPECT_TRUE(n->on);
    EXPECT_EQ(n->content, QString());
    ASSERT_TRUE(n->publishtime);
    EXPECT_EQ(n->publishtime->toMSecsSinceEpoch(), QDateTime(QDate(2025, 3, 7), QTime(1, 5), QTimeZone::utc()).toMSecsSinceEpoch());
    EXPECT_FALSE(n->expiretime);
    // State 2 is readable but not on; only the row with state 1 is.
    EXPECT_FALSE(AdminNotice::fromMap(Json::parse(R"({"noticeid":1,"state":2})"))->on);
    for (const char* bad : {R"({"noticeid":"1"})", R"({"level":"2"})", R"({"state":true})"}) {
        EXPECT_FALSE(AdminNotice::fromMap(Json::parse(bad))) << bad;
    }
}

// Level 0 adds nothing, and the expiry appears only once it has passed: one second ago it shows,
// 60 seconds ahead it does not.
TEST(AdminNotice, SubtitleShowsLevelTimeAndExpiryOnlyWhereTheyApply) {
    const QDateTime now(QDate(2025, 3, 7), QTime(12, 0));
    const TimeBasis basis{now, QTimeZone::systemTimeZone()};
    AdminNotice n;
    EXPECT_EQ(adminNoticeSubtitle(n, basis), QString());
    n.level = 2;
    n.expiretime = now.addSecs(-1);
    EXPECT_EQ(adminNoticeSubtitle(n, basis),
              zk::tr(QStringLiteral("admin_notice_level_2")) + QStringLiteral(" · ") +
                  zk::tr(QStringLiteral("admin_notice_expired")));
    n.level = 0;
    n.expiretime = now.addSecs(60);
    n.publishtime = now.addSecs(-120);
    EXPECT_EQ(adminNoticeSubtitle(n, basis), relativeTime(n.publishtime, basis));
}

// Comparing the dumped text pins the order of the fields as well as their values.
TEST(AdminNotice, SaveBodyInKeyOrderWithTrimmedTextsAndZeroForNoTime) {
    AdminNoticeDraft d;
    d.kind = AdminNotice::kAnnouncement;
    d.level = 1;
    d.lang = QStringLiteral("zh");
    d.title = QStringLiteral("  Year end  ");
    d.content = QStringLiteral("\n");
    EXPECT_EQ(adminNoticeSaveBody(d).dump(),
              R"({"noticeid":0,"kind":2,"level":1,"lang":"zh","title":"Year end","content":"","publishat":0,"expireat":0})");
    d.noticeid = 7;
    d.publish = QDateTime(QDate(2025, 1, 1), QTime(0, 0), QTimeZone::utc());
    d.expire = d.publish->addSecs(-60);  // sent as chosen, even before the publish time
    const Json body = adminNoticeSaveBody(d);
    // Midnight UTC on that day in milliseconds; the expiry lies 60 seconds, so 60000, below it.
    EXPECT_EQ(body["publishat"], 1735689600000);
    EXPECT_EQ(body["expireat"], 1735689540000);
}

}  // namespace zk
