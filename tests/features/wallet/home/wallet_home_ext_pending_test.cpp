// The home's external payments alone, over a real store: the shown external
// source's open payment (and its key for the send page), nothing for another
// source or another net, and a stored record whose address is no longer bound.
#include "features/wallet/home/wallet_home_ext_pending.h"

#include "services/wallet/ext/ext_send_fixture.h"

#include <gtest/gtest.h>

namespace zk {
namespace wallet_home_ext_pending_test {

class WalletHomeExtPendingTest : public test::ExtSendFixture {
protected:
    WalletSource shownSource = WalletSource::external(kPayer);
    std::optional<QString> net = QStringLiteral("mainnet");
    std::unique_ptr<WalletHomeExtPending> makePart() {
        return std::make_unique<WalletHomeExtPending>(WalletHomeExtPendingDeps{
            service.get(), nullptr, {}, [] { return kSn; }, [this] { return shownSource; }, [this] { return net; }});
    }
    // A payment the wallet holds: its record stays open.
    void openPayment() {
        ExtSendFlow* flow = makeFlow();
        const std::optional<Json> plan = test::await(flow->prepare(intent()));
        ASSERT_TRUE(plan);
        test::await(flow->confirm(intent(), *plan));
        ASSERT_TRUE(storedReaches(ExtPendingState::requested));
    }
};

TEST_F(WalletHomeExtPendingTest, TheShownSourcesOpenPaymentIsFoundOnItsNetOnly) {
    ASSERT_NO_FATAL_FAILURE(openPayment());
    struct Case {
        const char* name;
        WalletSource shown;
        std::optional<QString> net;
        bool pending;
    } cases[] = {
        {"the payer, its net", WalletSource::external(kPayer), QStringLiteral("mainnet"), true},
        {"the payer, no configuration yet", WalletSource::external(kPayer), std::nullopt, true},
        {"the payer, the testnet", WalletSource::external(kPayer), QStringLiteral("testnet"), false},
        {"another address", WalletSource::external(kTo), QStringLiteral("mainnet"), false},
        {"the local wallet", WalletSource::local(), QStringLiteral("mainnet"), false},
    };
    for (const Case& c : cases) {
        shownSource = c.shown;
        net = c.net;
        auto part = makePart();
        test::await(part->refresh());
        EXPECT_EQ(part->pending().get(), c.pending) << c.name;
        EXPECT_EQ(part->pendingKey(), c.pending ? intent().key() : QString()) << c.name;
        EXPECT_EQ(part->orphan().get(), QString()) << c.name << ": the payer is bound";
    }
}

TEST_F(WalletHomeExtPendingTest, NothingChangesAfterClose) {
    ASSERT_NO_FATAL_FAILURE(openPayment());
    auto part = makePart();
    part->close();
    test::await(part->refresh());
    EXPECT_FALSE(part->pending().get());
    part.reset();
    auto shown = makePart();
    test::await(shown->refresh());
    EXPECT_TRUE(shown->pending().get());
    shown->hide();
    EXPECT_FALSE(shown->pending().get()) << "another source is read again";
}

}  // namespace wallet_home_ext_pending_test
}  // namespace zk
