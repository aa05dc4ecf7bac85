// How an approval flow's start ends, from what the engine answered and
// reported: started, the verification left (a step-up flow only), refused for
// a conflict, else not known with the key; the form's values reach the engine
// as they are.
#include "services/staff/shop_ops/shop_ops_start_flow.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk::shop_ops_start_flow_test {

struct StartCase {
    const char* name;
    bool started;
    const char* key;  // the refusal's, "" for a start that was left
    bool stepUp;
    bool throws;
    const char* wantKey;
    ShopOpsStartResult want;
};
// gtest prints a parameter it cannot name as its bytes, padding and all.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class ShopOpsStartFlowTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(ShopOpsStartFlowTest, TheOutcomeFollowsWhatTheEngineAnswered) {
    const StartCase& c = GetParam();
    FlowStartItem seen;
    Json sent;
    ShopOpsFlowStart start = [&](FlowStartItem item, Json values) -> QCoro::Task<WriteOutcome<QString>> {
        seen = item;
        sent = values;
        if (c.throws) throw std::runtime_error("malformed");
        if (c.started) co_return WriteOutcome<QString>::done(QStringLiteral("88"));
        if (*c.key)
            co_return WriteOutcome<QString>::refused(
                Result::fromMap(Json{{"state", -1}, {"key", c.key}, {"message", "refused"}}));
        co_return WriteOutcome<QString>::left();
    };
    FlowStartItem item;
    item.biztype = QStringLiteral("shop_penalty");
    item.stepup = c.stepUp;
    const Json values{{"merchantid", "3001"}, {"_ctx", Json{{"cap", "10"}}}};
    const auto [key, result] = test::await(shopOpsStartFlow(start, item, values));
    EXPECT_EQ(result, c.want) << shopOpsStartResultText(result).toStdString();
    EXPECT_EQ(key, QString::fromLatin1(c.wantKey));
    EXPECT_EQ(seen.biztype, QStringLiteral("shop_penalty"));
    EXPECT_EQ(sent.dump(), values.dump());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ShopOpsStartFlowTest,
    ::testing::Values(StartCase{"started", true, "", false, false, "", ShopOpsStartResult::ok},
                      StartCase{"started_after_step_up", true, "", true, false, "", ShopOpsStartResult::ok},
                      StartCase{"step_up_left", false, "", true, false, "", ShopOpsStartResult::closed},
                      StartCase{"plain_without_key", false, "", false, false, "", ShopOpsStartResult::unsure},
                      StartCase{"party_conflict", false, "flow.party_conflict", true, false, "flow.party_conflict",
                                ShopOpsStartResult::refused},
                      StartCase{"resource_busy", false, "flow.resource_busy", false, false, "flow.resource_busy",
                                ShopOpsStartResult::refused},
                      StartCase{"adjust_conflict", false, "shop.adjust_conflict", false, false,
                                "shop.adjust_conflict", ShopOpsStartResult::refused},
                      StartCase{"other_conflict", false, "shop.conflict", true, false, "shop.conflict",
                                ShopOpsStartResult::unsure},
                      StartCase{"malformed_reply", false, "", true, true, "shop.bad_reply", ShopOpsStartResult::unsure}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace zk::shop_ops_start_flow_test
