/*
 * Checks the static rules of the service and the reply readers of the repository on plain values,
 * with no server, session or stored box. The service half covers merging hidden ids into an edited
 * list, ordering recent ids, taking the host of an address and counting towards the list limit.
 * The reader half fixes which malformed values are converted, which are dropped and which fail the
 * whole reply.
 */
#include "repositories/home/apps/apps_repository.h"
#include "services/home/apps/apps_service.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using Ids = QList<qint64>;

TEST(AppsRulesTest, HiddenIdsGoBackBeforeTheirVisibleSuccessor) {
    struct Case {
        Ids mine, hidden, edited, want;
    };
    // In the first row the successor of hidden 2 in the old list is 3, so the edit 4, 3, 1 becomes
    // 4, 2, 3, 1. In the second row 4 has no successor and goes to the end.
    const Case cases[] = {
        {{1, 2, 3, 4}, {2}, {4, 3, 1}, {4, 2, 3, 1}},
        {{1, 2, 3, 4}, {4}, {3, 1, 2}, {3, 1, 2, 4}},
        {{1, 2, 3}, {}, {3, 1}, {3, 1}},
        // The successor was removed in the edit: the next visible one that stayed decides.
        {{1, 2, 3, 4}, {2}, {4, 1}, {2, 4, 1}},
        {{1, 2, 3, 4}, {2}, {1}, {1, 2}},
        {{1, 2, 3, 4}, {2, 3}, {4, 1}, {2, 3, 4, 1}},
        // Every visible entry removed: only the hidden ids remain.
        {{1, 2, 3}, {2}, {}, {2}},
        // A hidden id the edit carried anyway is not doubled.
        {{1, 2, 3}, {2}, {2, 3, 1}, {2, 3, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppsService::mergeHidden(c.mine, c.hidden, c.edited), c.want) << c.edited.size();
}

TEST(AppsRulesTest, RecentListHostAndLimit) {
    EXPECT_EQ(AppsService::pushRecent({3, 5, 7}, 5), (Ids{5, 3, 7}));
    EXPECT_EQ(AppsService::pushRecent({}, 9), (Ids{9}));
    // Pushing an id that is already first leaves the list as it was, without a duplicate.
    EXPECT_EQ(AppsService::pushRecent(AppsService::pushRecent({1}, 2), 2), (Ids{2, 1}));

    EXPECT_EQ(AppsService::hostOf(QStringLiteral("https://Apps.Example.COM:8443/a?b=1")), QStringLiteral("apps.example.com"));
    EXPECT_EQ(AppsService::hostOf(QStringLiteral("not a url")), QString());
    EXPECT_EQ(AppsService::hostOf(QString()), QString());

    struct Limit {
        int held, serverHidden, deviceHidden;
        bool ok;
        int h;
    };
    // Held plus server-hidden must stay below 50, while device-hidden ids only add to the reported
    // number. The last row passes because 44 + 5 = 49, yet reports 5 + 3 = 8 hidden.
    for (const Limit& l : {Limit{49, 0, 0, true, 0}, Limit{50, 0, 0, false, 0}, Limit{45, 5, 0, false, 5},
                           Limit{50, 0, 2, false, 2}, Limit{44, 5, 3, true, 8}}) {
        const MineLimitCheck c = AppsService::mineLimitOf(l.held, l.serverHidden, l.deviceHidden);
        EXPECT_EQ(c.ok, l.ok) << l.held << '+' << l.serverHidden;
        EXPECT_EQ(c.n, l.held);
        EXPECT_EQ(c.hidden, l.h);
    }
}

TEST(AppsRulesTest, RepliesReadLeniently) {
    struct Hidden {
        const char* value;
        qint64 want;
    };
    // Only a positive whole JSON number counts; a fraction, a negative or a numeric string reads
    // as 0 and does not fail the reply.
    for (const Hidden& h : {Hidden{R"({})", 0}, Hidden{R"({"fhidden":0})", 0}, Hidden{R"({"fhidden":-2})", 0},
                            Hidden{R"({"fhidden":2.5})", 0}, Hidden{R"({"fhidden":"3"})", 0},
                            Hidden{R"({"fhidden":3})", 3}}) {
        const auto v = AppsRepository::readMine(Json::parse(h.value));
        ASSERT_TRUE(v) << h.value;
        EXPECT_EQ(v->fhidden, h.want) << h.value;
    }
    // Ids are looser than the hidden count: "6" is converted, 7.9 is cut to 7, and null and "x"
    // are skipped.
    EXPECT_EQ(AppsRepository::readMine(Json::parse(R"({"ids":[5,"6",7.9,null,"x"]})"))->ids, (Ids{5, 6, 7}));
    EXPECT_FALSE(AppsRepository::readMine(Json::parse("[1]")));
    EXPECT_FALSE(AppsRepository::readMine(std::nullopt));

    // Numbers and booleans become text, while null and empty strings are left out.
    EXPECT_EQ(AppsRepository::readSupports(Json::parse(R"(["900001", 900002, null, "", true])")),
              (QStringList{"900001", "900002", "true"}));
    EXPECT_TRUE(AppsRepository::readSupports(Json::parse(R"("900001")")).isEmpty());
    const auto catalog = AppsRepository::readCatalog(Json::parse(R"({"unchanged":1,"support":900001})"));
    ASSERT_TRUE(catalog);
    EXPECT_FALSE(catalog->unchanged);  // only the JSON value true
    EXPECT_EQ(catalog->support, QStringLiteral("900001"));
    // A category that is no map fails the reply, so nothing of it is applied.
    EXPECT_FALSE(AppsRepository::readCatalog(Json::parse(R"({"sorts":[1]})")));

    const auto open = AppsRepository::readOpen(Json::parse(R"({"app":"x"})"));
    ASSERT_TRUE(open);
    // The reply itself is readable, so only its app is empty; callers have to check both.
    EXPECT_FALSE(open->app);
    const auto score = AppsRepository::readScore(Json::parse(R"({"avg":"4","count":2.0,"mine":5})"));
    // The average sent as the string "4" is not converted and becomes 0, while 2.0 is accepted as
    // the count 2.
    EXPECT_EQ(*score, (AppScore{0, 2, 5}));
}

}  // namespace
}  // namespace zk
