// The pay home's transfer action: open before the home has loaded, closed for a
// balance that is not open, and available as soon as one shown asset allows it.
#include "features/money/balance/code/ui/register_pay_common_card.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace pay_common_card_test_detail {

BalanceAsset asset(const char* code, bool ok, const char* reason, qint64 state = 1) {
    BalanceAsset a;
    a.asset = QString::fromLatin1(code);
    a.state = state;
    a.caps.transfer.ok = ok;
    a.caps.transfer.reason = QString::fromLatin1(reason);
    return a;
}

}  // namespace pay_common_card_test_detail

TEST(PayCommonCardTest, TransferFollowsTheLoadedHome) {
    namespace d = pay_common_card_test_detail;
    struct Case {
        const char* name;
        std::optional<BalanceHome> home;
        bool ok;
        const char* reason;
    };
    BalanceHome closed;
    BalanceHome mixed;
    mixed.enable = true;
    mixed.assets = {d::asset("USD", false, "paused"), d::asset("MYR", true, ""), d::asset("PTS", false, "kyc_required")};
    BalanceHome kyc;
    kyc.enable = true;
    kyc.assets = {d::asset("USD", false, "paused"), d::asset("PTS", false, "kyc_required"),
                  d::asset("JPY", true, "", 0)};  // hidden: does not count
    const Case cases[] = {{"not loaded", std::nullopt, true, ""},
                          {"not open", closed, false, "not_open"},
                          {"one asset allows", mixed, true, ""},
                          {"identity first", kyc, false, "kyc_required"}};
    for (const Case& c : cases) {
        const BalanceCapAnswer cap = payHomeTransferCap(c.home);
        EXPECT_EQ(cap.ok, c.ok) << c.name;
        EXPECT_EQ(cap.reason, QString::fromLatin1(c.reason)) << c.name;
    }
}

}  // namespace zk::test
