/*
 * Pins the reading of licence records, kinds and lists from loosely typed JSON, and the answers
 * derived from them: which kinds are covered or in review, how many days are left, and which texts
 * are shown. The first three tests go through the fromJson readers. The day count test sets the
 * fields itself and passes the current time in, so its results do not depend on the clock.
 */
#include "models/shop/common/shop_license.h"

#include "core/translator.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopLicenseTest, ReadersTakeWhatTheServerSends) {
    struct Case {
        Json state;
        qint64 read;
    };
    // Numeric strings are read and fractions cut, so 2.9 gives 2, while true, null, plain text and
    // lists fall to 0. A negative number passes through unchanged, so code that uses the state has
    // to cope with values outside the known range.
    const Case states[] = {{"2", 2}, {2.9, 2}, {true, 0}, {nullptr, 0}, {"x", 0}, {-1, -1}, {Json::array(), 0}};
    for (const Case& c : states)
        EXPECT_EQ(ShopLicense::fromJson(Json{{"state", c.state}}).state, c.read) << c.state.dump();

    // Ids and times may come as numbers or strings and end up in the field's own type: 77 becomes
    // "77", and the quoted expiry becomes a number.
    const ShopLicense l = ShopLicense::fromJson(Json{{"licid", 77},
                                                     {"kind", " food "},
                                                     {"licno_mask", "AB***9"},
                                                     {"expire_ms", "1700000000000"},
                                                     {"reject_code", "3"},
                                                     {"review_ms", 5},
                                                     {"create_ms", 6}});
    EXPECT_EQ(l.licid, "77");
    EXPECT_EQ(l.kind, "food");
    EXPECT_EQ(l.licnoMask, "AB***9");
    EXPECT_EQ(l.expireMs, 1700000000000);
    EXPECT_EQ(l.rejectCode, 3);
    EXPECT_EQ(ShopLicense::fromJson("not a map").licid, "");
    EXPECT_EQ(ShopLicense::fromJson(Json{{"licid", nullptr}}).licid, "");
}

TEST(ShopLicenseTest, KindsKeepTheFirstOfACodeAndNameUnknownCodesByThemselves) {
    // Later rows with a known code are ignored, and rows with a blank code or no map are dropped.
    // The codes keep the order in which they came.
    const ShopLicenseKinds k = ShopLicenseKinds::fromJson(Json::array(
        {Json{{"code", "food"}, {"name", "Food permit"}}, Json{{"code", "food"}, {"name", "Later name"}}, "junk",
         Json{{"code", " "}, {"name", "blank"}}, Json{{"code", "halal"}}, Json{{"code", "fire"}, {"name", ""}}}));
    EXPECT_EQ(k.codes(), (QStringList{"food", "halal", "fire"}));
    EXPECT_EQ(k.name("food"), "Food permit");
    // An absent name, an empty name and an unknown code all fall back to the code, so there is
    // still something to show.
    EXPECT_EQ(k.name("halal"), "halal");
    EXPECT_EQ(k.name("fire"), "fire");
    EXPECT_EQ(k.name("never"), "never");
    EXPECT_TRUE(ShopLicenseKinds::fromJson(Json{{"code", "x"}}).codes().isEmpty());
}

TEST(ShopLicenseTest, ListCoversOnlyApprovedAndPendsOnlyInReview) {
    const ShopLicenseList list = ShopLicenseList::fromJson(
        Json{{"required", Json::array({nullptr, " A ", 5})},
             {"licenses", Json::array({Json{{"kind", "A"}, {"state", 0}}, Json{{"kind", "B"}, {"state", 2}},
                                       Json{{"kind", "C"}, {"state", 1}}, Json{{"kind", "D"}, {"state", 4}}})},
             {"kinds", "wrong"}});
    // Entries here are converted, not dropped: null holds its place as an empty string and 5 turns
    // into text.
    EXPECT_EQ(list.required, (QStringList{"", "A", "5"}));
    EXPECT_EQ(list.licenses.size(), 4);
    EXPECT_TRUE(list.kinds.codes().isEmpty());
    // The states are 0, 2, 1 and 4 for A to D. State 2 alone covers a kind and state 1 alone makes
    // it pending.
    const std::tuple<const char*, bool, bool> kinds[] = {
        {"A", false, false}, {"B", true, false}, {"C", false, true}, {"D", false, false}};
    for (const auto& [kind, covered, pending] : kinds) {
        EXPECT_EQ(list.covered(kind), covered) << kind;
        EXPECT_EQ(list.pending(kind), pending) << kind;
    }
    const ShopLicenseList empty = ShopLicenseList::fromJson(Json());
    EXPECT_TRUE(empty.required.isEmpty() && empty.licenses.isEmpty() && empty.kinds.codes().isEmpty());
}

TEST(ShopLicenseTest, DaysLeftCountCalendarDaysInTheLocalZone) {
    const QTimeZone kl("Asia/Kuala_Lumpur");
    const QTimeZone london("Europe/London");
    // Qt takes these zones from the time zone data it finds at run time; without them the cases
    // below would mean nothing, so the test stops here.
    ASSERT_TRUE(kl.isValid() && london.isValid());
    const auto at = [](const QTimeZone& zone, int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), zone);
    };
    struct Case {
        QDateTime now;
        QDateTime expiry;  // invalid: no expiry
        std::optional<qint64> days;
        bool expiring;
    };
    const QDateTime now = at(kl, 2024, 5, 10, 9, 30);
    // Days are differences between calendar dates in the zone of now, not elapsed hours. 9 May
    // 23:00 is under eleven hours before now and still gives -1. In the October row only 26 hours
    // pass, yet the date moves from the 26th to the 28th, so the answer is 2. Expiring holds from
    // 0 to 30 days: 9 June is day 30, 10 June is day 31.
    const Case cases[] = {
        {now, {}, std::nullopt, false},
        {now, at(kl, 2024, 5, 10, 23, 59), 0, true},
        {now, at(kl, 2024, 5, 9, 23, 0), -1, false},
        {now, at(kl, 2024, 5, 22, 0, 1), 12, true},
        {now, at(kl, 2024, 6, 9, 8, 0), 30, true},
        {now, at(kl, 2024, 6, 10, 8, 0), 31, false},
        // The expiry's own day in the reader's zone: 01:00 in Kuala Lumpur is the evening before in London.
        {at(london, 2024, 5, 10, 9, 0), at(kl, 2024, 5, 12, 1, 0), 1, true},
        // Across the spring change the two midnights are 47 hours apart: still two days.
        {at(london, 2024, 3, 30, 10, 0), at(london, 2024, 4, 1, 9, 0), 2, true},
        {at(london, 2024, 10, 26, 23, 30), at(london, 2024, 10, 28, 0, 30), 2, true},
    };
    for (const Case& c : cases) {
        ShopLicense l;
        l.state = ShopLicenseState::approved;
        // An expiry of 0 stands for none, and daysLeft then answers nullopt.
        l.expireMs = c.expiry.isValid() ? c.expiry.toMSecsSinceEpoch() : 0;
        EXPECT_EQ(l.daysLeft(c.now), c.days) << c.expiry.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(l.expiringAt(c.now), c.expiring) << c.expiry.toString(Qt::ISODate).toStdString();
        // The same dates are asked again with another state, so a row that was expiring must stop
        // being so through the state alone.
        l.state = ShopLicenseState::pending;
        EXPECT_FALSE(l.expiringAt(c.now)) << "only approved licences expire";
    }
}

TEST(ShopLicenseTest, TextsOfStatesReasonsFilesAndDates) {
    // Codes outside 0 to 4, here 9 and -1, take the text of state 0.
    const std::pair<qint64, const char*> states[] = {
        {0, "shoplic_state_0"}, {1, "shoplic_state_1"}, {2, "shoplic_state_2"}, {3, "shoplic_state_3"},
        {4, "shoplic_state_4"}, {9, "shoplic_state_0"}, {-1, "shoplic_state_0"}};
    for (const auto& [state, key] : states) EXPECT_EQ(ShopLicenseState::labelKey(state), key) << state;
    EXPECT_EQ(shopLicenseRejectLabel(2), zk::tr("shoplic_reject_2"));
    // Codes 5 and 0 have no text of their own and are shown as bare numbers.
    EXPECT_EQ(shopLicenseRejectLabel(5), "5");
    EXPECT_EQ(shopLicenseRejectLabel(0), "0");

    // The ending is compared without regard to case and needs its dot: "png" alone is a name
    // without an ending, and such names count as JPEG.
    const std::pair<const char*, const char*> types[] = {{"scan.PNG", "image/png"},
                                                         {"a.png", "image/png"},
                                                         {"a.jpeg", "image/jpeg"},
                                                         {"noext", "image/jpeg"},
                                                         {"png", "image/jpeg"}};
    for (const auto& [name, type] : types) EXPECT_EQ((ShopLicenseImage{{}, name}.contentType()), type) << name;

    EXPECT_EQ(shopLicenseDateText(QDate(2027, 3, 5)), "2027-03-05");
    EXPECT_EQ(shopLicenseDateText(QDate(2031, 12, 31)), "2031-12-31");
}

}  // namespace zk::test
