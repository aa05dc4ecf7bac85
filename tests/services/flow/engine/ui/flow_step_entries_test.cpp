/*
 * Feeds one flow record with five steps to flowStepEntries and checks the title, subtitle, note,
 * icon and tone built for them. The steps differ in what they lack, so each shows a different
 * fallback.
 */
#include "models/flow/common/flow_records.h"
#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/ui/flow_step_entries.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(FlowStepEntriesTest, ActorsDetailLinesNotesAndLooks) {
    const Json map = Json::parse(R"({"biztype":"kyc_review","rejectcodes":[3],"steps":[
        {"sn":0,"action":6,"comment":"system:stale","time":null},
        {"sn":42,"name":"","action":3,"nodename":"","roleid":0,"comment":"ok"},
        {"sn":7,"name":"Mei","action":4,"nodename":"Review","roleid":7,"comment":"code:3"},
        {"sn":7,"name":"Mei","action":7,"nodename":"Review","rolename":" Staff ","comment":"boom"},
        {"action":9,"comment":"declined:code:3"}]})");
    const FlowDetail detail = FlowDetail::fromMap(map);
    FlowRegistries registries;
    FlowRejectCodes codes;
    codes.label = [](int c) -> std::optional<QString> { return QStringLiteral("reason %1").arg(c); };
    registries.registerRejectCodes(QStringLiteral("kyc_review"), codes);
    const QList<AppStepEntry> e = flowStepEntries(detail, registries);
    ASSERT_EQ(e.size(), 5);
    EXPECT_EQ(e[0].title, QStringLiteral("flow_system · flow_step_exec_ok"));
    EXPECT_EQ(e[0].time, QStringLiteral("-"));
    EXPECT_EQ(e[0].note, QStringLiteral("flow_sys_void_stale"));
    EXPECT_EQ(e[0].icon, AppIcon::checkCircle);
    EXPECT_EQ(e[1].title, QStringLiteral("42 · flow_step_approve"));
    EXPECT_TRUE(e[1].subtitle.isEmpty());
    EXPECT_EQ(e[1].tone, BadgeTone::success);
    EXPECT_EQ(e[2].subtitle, QStringLiteral("Review · #7"));
    EXPECT_EQ(e[2].note, QStringLiteral("reason 3"));
    EXPECT_EQ(e[2].tone, BadgeTone::warn);
    EXPECT_EQ(e[3].subtitle, QStringLiteral("Review · Staff"));
    EXPECT_TRUE(e[3].note.isEmpty());  // an execution error shows no note
    EXPECT_EQ(e[3].tone, BadgeTone::critical);
    // No "sn": the declined pattern is a system step's only; the comment shows as it is.
    EXPECT_EQ(e[4].title, QStringLiteral("flow_system · flow_step_retry"));
    EXPECT_EQ(e[4].note, QStringLiteral("declined:code:3"));
    EXPECT_EQ(e[4].tone, BadgeTone::primary);
}

}  // namespace zk::test
