/*
 * Checks the lookups that turn the numbers and strings of flow records into label keys, colour
 * tones and icons. Each test runs a table of inputs through one function and compares the whole
 * result, so a change of label, tone or icon shows up. Besides the known values the tables hold
 * unknown ones, because most lookups fall back to a default while the origin lookup gives no
 * badge.
 */
#include "models/flow/common/flow_records.h"
#include "services/flow/engine/flow_badges.h"

#include <QList>

#include <gtest/gtest.h>

namespace zk::test {

TEST(FlowBadges, StateOriginAndApplicationBadges) {
    // 0 is not a state of its own and gets the same badge as 9, so an unknown number reads as
    // voided.
    const QList<std::pair<int, FlowBadge>> states = {
        {1, {"flow_state_running", BadgeTone::primary}}, {2, {"flow_state_executing", BadgeTone::warn}},
        {3, {"flow_state_done", BadgeTone::success}},    {4, {"flow_state_failed", BadgeTone::critical}},
        {9, {"flow_state_voided", BadgeTone::neutral}},  {0, {"flow_state_voided", BadgeTone::neutral}},
    };
    for (const auto& [state, badge] : states) EXPECT_EQ(flowStateBadge(state), badge) << state;

    EXPECT_EQ(flowOriginBadge(2), (FlowBadge{"flow_origin_user", BadgeTone::primary}));
    EXPECT_EQ(flowOriginBadge(3), (FlowBadge{"flow_origin_system", BadgeTone::primary}));
    // The result is optional. Origin 1 and the unknown 7 both give no badge, unlike the other
    // lookups, which always have a default.
    EXPECT_FALSE(flowOriginBadge(1));
    EXPECT_FALSE(flowOriginBadge(7));

    const QList<std::pair<QString, FlowBadge>> apps = {
        {"approved", {"my_apps_st_approved", BadgeTone::success}},
        {"rejected", {"my_apps_st_rejected", BadgeTone::critical}},
        {"withdrawn", {"my_apps_st_withdrawn", BadgeTone::neutral}},
        {"Approved", {"my_apps_st_pending", BadgeTone::primary}},  // letter case counts
        {"", {"my_apps_st_pending", BadgeTone::primary}},
    };
    // The empty string and "Approved" both end up as pending: a value that does not match exactly
    // is shown as still open and never as decided.
    for (const auto& [state, badge] : apps) EXPECT_EQ(userAppBadge(state), badge) << state.toStdString();
}

TEST(FlowBadges, StepActions) {
    // Action 8 and the unknown 0 and 99 share label and icon and differ only in tone: warn for a
    // real retry, primary for the fallback. Comparing the label alone would miss that.
    const QList<std::pair<int, FlowStepLook>> steps = {
        {1, {"flow_step_submit", BadgeTone::primary, FlowStepIcon::upload}},
        {2, {"flow_step_fill", BadgeTone::primary, FlowStepIcon::editNote}},
        {3, {"flow_step_approve", BadgeTone::success, FlowStepIcon::check}},
        {4, {"flow_step_returned", BadgeTone::warn, FlowStepIcon::undo}},
        {5, {"flow_step_voided", BadgeTone::critical, FlowStepIcon::block}},
        {6, {"flow_step_exec_ok", BadgeTone::success, FlowStepIcon::checkCircle}},
        {7, {"flow_step_exec_err", BadgeTone::critical, FlowStepIcon::error}},
        {8, {"flow_step_retry", BadgeTone::warn, FlowStepIcon::replay}},
        {0, {"flow_step_retry", BadgeTone::primary, FlowStepIcon::replay}},
        {99, {"flow_step_retry", BadgeTone::primary, FlowStepIcon::replay}},
    };
    for (const auto& [action, look] : steps) EXPECT_EQ(flowStepLook(action), look) << action;
}

TEST(FlowBadges, NodeAndKindLabels) {
    FlowNode n;
    n.name = QStringLiteral("legacy");
    EXPECT_EQ(flowNodeLabel(n), QStringLiteral("legacy"));  // no names
    // An entry in names wins over the plain name, which is still set to "legacy" here.
    n.names = {{QStringLiteral("zh"), QStringLiteral("审核")}};
    EXPECT_EQ(flowNodeLabel(n), QStringLiteral("审核"));
    n.names = {{QStringLiteral("zh"), QStringLiteral("  ")}};
    EXPECT_EQ(flowNodeLabel(n), QStringLiteral("legacy"));  // blank names count as none
    EXPECT_EQ(flowKindLabel(1), QStringLiteral("flow_kind_submit"));
    EXPECT_EQ(flowKindLabel(2), QStringLiteral("flow_kind_fill"));
    EXPECT_EQ(flowKindLabel(3), QStringLiteral("flow_kind_review"));
    // An unknown kind takes the label of kind 3.
    EXPECT_EQ(flowKindLabel(0), QStringLiteral("flow_kind_review"));
}

}  // namespace zk::test
