/*
 * Pins how the feature table is parsed, ordered and sent back. One test edits a valid table in a
 * single respect per case and compares the tag of the resulting format error, with an empty tag
 * meaning that it reads. The other parses a deliberately unsorted table and checks the order, the
 * state of a platform under its rules, the minimum build check and the exact request body. Both
 * start from table, so it has to stay valid for the tags to mean anything.
 */
#include "models/staff/admin/sys_feature_records.h"

#include <gtest/gtest.h>

namespace zk {
namespace sys_feature_records_test {

Json builds(qint64 n) {
    Json out = Json::object();
    for (const QString& p : sysFeaturePlatforms()) out[p.toStdString()] = n;
    return out;
}

// Leaves out domains and the feature's rules, so it also shows that both are optional.
Json table() {
    return Json{{"released_max", builds(118)}, {"released_min", builds(100)}, {"released_count", builds(3)},
                {"features", Json::array({Json{{"fkey", "tip"}, {"name", "Tips"}, {"seq", 1}}})}, {"rev", "42"}};
}

// The tag a table fails with after edit, "" when it reads.
std::string failure(const std::function<void(Json&)>& edit) {
    // Each call edits a fresh table, so cases cannot affect one another. An exception other than
    // the format error is not caught and fails the test.
    Json t = table();
    edit(t);
    try {
        SysFeatureSnapshot::fromJson(t);
        return "";
    } catch (const SysFeatureFormatError& e) {
        return e.what();
    }
}

// enable and minBuild are Json so that a case can pass any kind of value, not just a valid one.
Json rule(const char* platform, Json enable, Json minBuild) {
    return Json{{"platform", platform}, {"enable", enable}, {"min_build", minBuild}};
}

TEST(SysFeatureRecords, EachBrokenFieldFailsWithItsTag) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        const char* tag;
    };
    // Some cases come in pairs that mark a boundary. A minimum of 50 over a maximum of 10 reads
    // when the released count is 0 and fails when it is 1, so the range matters only once
    // something is released. An off rule must carry build 0, and an on rule needs 1 to 2147483647.
    // A rev is a string of at most 19 digits with no leading zero, though "0" itself reads. The
    // line break cases guard against a pattern whose end anchor also matches before a final
    // newline.
    const Case cases[] = {
        {"reads", [](Json&) {}, ""},
        {"no domains", [](Json& t) { t["domains"] = nullptr; }, ""},
        {"no features", [](Json& t) { t.erase("features"); }, "sys_feature.features"},
        {"count lacks web", [](Json& t) { t["released_count"].erase("web"); }, "sys_feature.released_count"},
        {"negative min", [](Json& t) { t["released_min"]["ios"] = -1; }, "sys_feature.released_min"},
        {"range with count 0", [](Json& t) { t["released_count"]["android"] = 0; t["released_min"]["android"] = 50; t["released_max"]["android"] = 10; }, ""},
        {"range with count 1", [](Json& t) { t["released_count"]["android"] = 1; t["released_min"]["android"] = 50; t["released_max"]["android"] = 10; }, "sys_feature.released_range"},
        {"off with a build", [](Json& t) { t["features"][0]["rules"] = Json::array({rule("ios", 0, 5)}); }, "sys_feature.min_build"},
        {"enable 2", [](Json& t) { t["features"][0]["rules"] = Json::array({rule("ios", 2, 5)}); }, "sys_feature.enable"},
        {"on from 0", [](Json& t) { t["features"][0]["rules"] = Json::array({rule("ios", 1, 0)}); }, "sys_feature.min_build"},
        {"on above the range", [](Json& t) { t["features"][0]["rules"] = Json::array({rule("ios", 1, 2147483648LL)}); }, "sys_feature.min_build"},
        {"two rules of a platform", [](Json& t) { t["features"][0]["rules"] = Json::array({rule("ios", 0, 0), rule("ios", 1, 9)}); }, "sys_feature.rules_dup"},
        {"unknown platform", [](Json& t) { t["features"][0]["rules"] = Json::array({rule("tv", 0, 0)}); }, "sys_feature.platform"},
        {"seq 3.0", [](Json& t) { t["features"][0]["seq"] = 3.0; }, ""},
        {"seq 3.5", [](Json& t) { t["features"][0]["seq"] = 3.5; }, "sys_feature.seq"},
        {"bad key", [](Json& t) { t["features"][0]["fkey"] = "Tip"; }, "sys_feature.fkey"},
        {"key with a line break", [](Json& t) { t["features"][0]["fkey"] = "tip\n"; }, "sys_feature.fkey"},
        {"rev with a line break", [](Json& t) { t["rev"] = "42\n"; }, "sys_feature.rev"},
        {"same key twice", [](Json& t) { t["features"].push_back(t["features"][0]); }, "sys_feature.features_dup"},
        {"domain On", [](Json& t) { t["domains"] = Json::array({Json{{"unit", "im"}, {"state", "On"}, {"domain", "x"}}}); }, "sys_feature.domain_state"},
        {"domain without domain", [](Json& t) { t["domains"] = Json::array({Json{{"unit", "im"}, {"state", "on"}}}); }, "sys_feature.domain_domain"},
        {"domain twice", [](Json& t) { t["domains"] = Json::array({Json{{"unit", "im"}, {"state", "on"}, {"domain", "x"}}, Json{{"unit", "im"}, {"state", "none"}, {"domain", "y"}}}); }, "sys_feature.domains_dup"},
        {"rev 007", [](Json& t) { t["rev"] = "007"; }, "sys_feature.rev"},
        {"rev 0", [](Json& t) { t["rev"] = "0"; }, ""},
        {"rev of 19 digits", [](Json& t) { t["rev"] = "1234567890123456789"; }, ""},
        {"rev of 20 digits", [](Json& t) { t["rev"] = "12345678901234567890"; }, "sys_feature.rev"},
        {"numeric rev", [](Json& t) { t["rev"] = 42; }, "sys_feature.rev"},
        {"not a map", [](Json& t) { t = Json::array(); }, "sys_feature.list"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure(c.edit), c.tag) << c.name;
}

TEST(SysFeatureRecords, OrdersStatesAndTheMinimumBuildCheck) {
    Json t = table();
    // Two features share seq 2 and are listed with b0 ahead of a2, so the result depends on the
    // second sort key and not on input order.
    t["features"] = Json::array({Json{{"fkey", "b0"}, {"name", "B"}, {"seq", 2}}, Json{{"fkey", "zz"}, {"name", "Z"}, {"seq", 1}},
                                 Json{{"fkey", "a2"}, {"name", "A"}, {"seq", 2},
                                      {"rules", Json::array({rule("web", 0, 0), rule("ios", 1, 120)})}}});
    t["domains"] = Json::array({Json{{"unit", "ugc"}, {"state", "none"}, {"domain", "u"}}, Json{{"unit", "im"}, {"state", "on"}, {"domain", "i"}}});
    const SysFeatureSnapshot s = SysFeatureSnapshot::fromJson(t);
    QStringList order;
    for (const SysFeature& f : s.features) order << f.fkey;
    // zz has the lowest seq, 1. The two with seq 2 follow by key, a2 before b0.
    EXPECT_EQ(order, (QStringList{"zz", "a2", "b0"}));
    // ugc came first in the input, so the domains are sorted as well.
    EXPECT_EQ(s.domains[0].unit, QStringLiteral("im"));
    const SysFeature& a = *s.feature(QStringLiteral("a2"));
    // web has a rule with enable 0 and is off. ios is enabled from build 120 and is gated. linux
    // has no rule and counts as on.
    EXPECT_EQ(a.state(QStringLiteral("web")), SysFeatureCellState::off);
    EXPECT_EQ(a.state(QStringLiteral("ios")), SysFeatureCellState::gated);
    EXPECT_EQ(a.state(QStringLiteral("linux")), SysFeatureCellState::on);
    // The snapshot is const, so withRev returns a changed one and leaves this one as it was.
    EXPECT_EQ(s.withRev(QStringLiteral("43")).rev, QStringLiteral("43"));

    // The entered build must be above the second argument: 120 passes against 119 and is too low
    // against 120.
    EXPECT_EQ(sysFeatureMinBuildError(QStringLiteral("120"), 119), std::nullopt);
    EXPECT_EQ(sysFeatureMinBuildError(QStringLiteral("120"), 120), QStringLiteral("sys_feature_min_build_low"));
    // A leading zero is reported as invalid, and empty input has a key of its own.
    EXPECT_EQ(sysFeatureMinBuildError(QStringLiteral("0120"), 0), QStringLiteral("sys_feature_min_build_invalid"));
    EXPECT_EQ(sysFeatureMinBuildError(QString(), 0), QStringLiteral("sys_feature_min_build_required"));
    // Switching off sends min_build 0 whatever build was passed, here 9, in line with the reader's
    // refusal of an off rule with a build. The comparison is on text, so key order and the rev
    // being a string are pinned too.
    EXPECT_EQ(sysFeatureSetBody(QStringLiteral("tip"), QStringLiteral("ios"), false, 9, QStringLiteral("4")).dump(),
              R"({"fkey":"tip","platform":"ios","enable":0,"min_build":0,"rev":"4"})");
}

}  // namespace sys_feature_records_test
}  // namespace zk
