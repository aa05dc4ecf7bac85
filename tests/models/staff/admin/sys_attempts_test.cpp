/*
 * Checks which rows an account's attempt status turns into. reply() builds JSON with times
 * relative to a fixed clock, AttemptStatus::fromMap reads it, attemptRows() makes the rows, and
 * rowsText() folds them into one line so that a whole list compares as a string. The last test
 * covers the choice between wide and narrow rows on its own.
 */
#include "models/staff/admin/sys_attempts.h"

#include <gtest/gtest.h>

namespace zk {

namespace sys_attempts_test_detail {

constexpr qint64 kNowSecs = 1'700'000'000;

QDateTime nowTime() { return QDateTime::fromSecsSinceEpoch(kNowSecs); }

// A reply with times written as offsets from now ("+60", "-5") for readability.
Json reply(const char* text) {
    Json j = Json::parse(text);
    const auto fix = [](Json& list, const char* key) {
        for (Json& e : list) {
            if (e.is_object() && e.contains(key) && e[key].is_string()) {
                const std::string s = e[key].get<std::string>();
                // stoll accepts the sign, so "+60" becomes the number 1700000060 and "-5" a moment
                // already past. Strings without a sign stay as they are.
                if (!s.empty() && (s[0] == '+' || s[0] == '-')) e[key] = kNowSecs + std::stoll(s);
            }
        }
    };
    // contains() comes first because operator[] on a mutable Json would add a missing key as null.
    if (j.contains("locks")) fix(j["locks"], "until");
    if (j.contains("devices")) fix(j["devices"], "blocked_until");
    return j;
}

QString rowsText(const QList<AttemptRow>& rows) {
    QStringList out;
    for (const AttemptRow& r : rows) {
        QString s = r.key;
        // A row without a request prints its key alone, which shows that it offers no button. The
        // expected texts have kind before devidx, so the order of the request's members is
        // compared too.
        if (r.request) s += QLatin1Char('>') + QString::fromStdString(r.request->dump());
        out << s;
    }
    return out.join(QLatin1Char(' '));
}

}  // namespace sys_attempts_test_detail

TEST(AttemptRows, ShowOnlyRunningLocksAndOfferReleases) {
    namespace d = sys_attempts_test_detail;
    struct Case {
        const char* name;
        const char* reply;
        bool canRequest;
        const char* rows;
    } cases[] = {
        {"past, missing and unknown locks show nothing",
         R"({"locks":[{"kind":1,"until":"-5"},{"kind":2},{"kind":4,"until":"+60"},"x"]})", true, ""},
        {"locks sorted by kind, each with its release",
         R"({"locks":[{"kind":3,"until":"+60","fails":5},{"kind":1,"until":"+60"}]})", true,
         R"(lock-1>{"kind":1,"sn":7} lock-3>{"kind":3,"sn":7} lock-all>{"kind":0,"sn":7})"},
        {"without the unlock flow no buttons and no all-row",
         R"({"locks":[{"kind":2,"until":"+60"}]})", false, "lock-2"},
        {"another counter alone offers only all at once",
         R"({"counters":{"setup_totp":0,"login":3}})", true, R"(lock-all>{"kind":0,"sn":7})"},
        {"another counter alone without the flow is nothing", R"({"counters":{"setup_totp":0,"login":3}})", false,
         ""},
        {"set-up failures as text, never a request", R"({"counters":{"setup_totp":"5"}})", true,
         R"(setup-totp lock-all>{"kind":0,"sn":7})"},
        {"an unreadable counter counts 0", R"({"counters":{"setup_totp":"many"}})", true, ""},
        {"running device blocks in reply order",
         R"({"devices":[{"idx":9,"blocked_until":"+60"},{"idx":2,"name":"old","blocked_until":"-1"},
            {"idx":3,"type":"pc","blocked_until":"+5"}]})", true,
         R"(dev-9>{"kind":4,"devidx":9,"sn":7} dev-3>{"kind":4,"devidx":3,"sn":7})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AttemptStatus s = AttemptStatus::fromMap(d::reply(c.reply));
        // The 7 passed in must reappear as sn in each request. A counter such as login at 3 is
        // enough to bring lock-all, but only when canRequest is true; running device blocks alone
        // do not bring it.
        EXPECT_EQ(d::rowsText(attemptRows(s, 7, d::nowTime(), c.canRequest)), QString::fromLatin1(c.rows));
    }
}

TEST(AttemptRows, NameDevicesAndCountFailures) {
    namespace d = sys_attempts_test_detail;
    const AttemptStatus s = AttemptStatus::fromMap(d::reply(
        R"({"counters":{"setup_totp":2.7},"devices":[{"idx":1,"blocked_until":"+9"},{"idx":2,"type":"pc","blocked_until":"+9"},
            {"idx":3,"name":"Lab","type":"pc","blocked_until":"+9"}]})"));
    const QList<AttemptRow> rows = attemptRows(s, 7, d::nowTime(), false);
    // One set-up row and three devices; there is no all-row because canRequest is false.
    ASSERT_EQ(rows.size(), 4);
    // The count 2.7 is cut to 2, not rounded to 3.
    EXPECT_EQ(rows[0].fails, 2);
    // A device is titled by its name, else its type, else a dash.
    EXPECT_EQ(rows[1].title, QStringLiteral("-"));
    EXPECT_EQ(rows[2].title, QStringLiteral("pc"));
    EXPECT_EQ(rows[3].title, QStringLiteral("Lab"));
    ASSERT_TRUE(rows[3].until);
    EXPECT_EQ(rows[3].until->toSecsSinceEpoch(), d::kNowSecs + 9);
}

TEST(AttemptNarrowRow, MovesButtonsUnderTheTextWhenRoomIsShort) {
    // room = 0.65 w - 96 against three times the text size.
    struct Case {
        double width;
        double text16;
        bool narrow;
    } cases[] = {
        {600, 16, false}, {222, 16, false}, {220, 16, true}, {220, 8, false}, {300, 34, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // At width 222 the room is 48.3, just above 3 * 16 = 48; at 220 it is 47, so the buttons
        // move. With text size 8 the same 47 is enough against 24.
        EXPECT_EQ(attemptNarrowRow(c.width, c.text16), c.narrow);
    }
}

}  // namespace zk
