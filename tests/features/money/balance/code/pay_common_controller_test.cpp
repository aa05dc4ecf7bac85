// The pay home card's state: the signing answer and the balance home, each
// loaded once; a failed answer leaves what the card shows before it.
#include "features/money/balance/code/pay_common_controller.h"
#include "features/money/balance/code/scan_pay_fixture.h"

#include "core/keep_captures.h"
#include "core/waker.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk::test {

// Checks the order and independence of the two answers behind the card: whether the account can
// sign, and the balance home. The first test runs load() to its end for combinations of a present,
// missing or throwing canSign port with a balance that is on, off or failing, and counts home
// changes and server requests. The second holds the signing answer on a Waker, destroys the
// controller meanwhile, and checks that the late answer starts no home request. Both build
// PayCommonDeps over a ScanPayFixture and share it with the controller.
TEST(PayCommonControllerTest, LoadsTheSigningAnswerAndTheHome) {
    enum class Sign { none, yes, no, fails };
    struct Case {
        const char* name;
        Sign sign;
        bool balanceOn;
        bool homeFails;
        bool canSign;
        bool home;
    };
    const Case cases[] = {{"both answer", Sign::yes, true, false, true, true},
                          {"cannot sign", Sign::no, true, false, false, true},
                          {"no signing port", Sign::none, true, false, false, true},
                          {"signing check fails, home still loads", Sign::fails, true, false, false, true},
                          {"balance off: no home asked", Sign::yes, false, false, true, false},
                          {"home fails", Sign::yes, true, true, true, false}};
    for (const Case& c : cases) {
        ScanPayFixture f;
        auto deps = std::make_shared<PayCommonDeps>();
        const bool on = c.balanceOn;
        deps->featureOn = [on](const QString& feature) { return feature == QLatin1String("wallet") || on; };
        const bool fails = c.homeFails;
        deps->api = [&f, fails] {
            if (!fails) return f.api(f.payer);
            // Answers with an empty Result and never reaches the fixture, which is why the request
            // count below stays 0 when the home fails.
            BalanceApi::Post refuse = [](QString, Json, bool) -> QCoro::Task<Result> { co_return Result(); };
            return BalanceApi(refuse, {}, {});
        };
        if (c.sign != Sign::none) {
            const Sign sign = c.sign;
            deps->canSign = [sign]() -> QCoro::Task<bool> {
                // Thrown inside a coroutine, so it reaches the controller when the task is
                // awaited, not when the port is called.
                if (sign == Sign::fails) throw std::runtime_error("no keys");
                co_return sign == Sign::yes;
            };
        }
        PayCommonController controller(deps);
        int changes = 0;
        // Subscribed before load(), so one successful home must give exactly one change and a
        // failed one none.
        controller.home().changes(&controller, [&](const std::optional<BalanceHome>&) { ++changes; });
        await(controller.load());
        EXPECT_EQ(controller.canSign().get(), c.canSign) << c.name;
        EXPECT_EQ(controller.home().get().has_value(), c.home) << c.name;
        EXPECT_EQ(changes, c.home ? 1 : 0) << c.name;
        EXPECT_EQ(f.count("/balance/home"), c.balanceOn && !c.homeFails ? 1 : 0) << c.name;
        if (c.home) EXPECT_TRUE(controller.home().get()->enable) << c.name;
    }
}

TEST(PayCommonControllerTest, AnAnswerAfterTheCardWentIsDropped) {
    ScanPayFixture f;
    auto deps = std::make_shared<PayCommonDeps>();
    // Both features are on, so a home count of 0 at the end cannot come from a balance that is
    // switched off.
    deps->featureOn = [](const QString&) { return true; };
    deps->api = [&f] { return f.api(f.payer); };
    Waker answer;
    bool answered = false;
    // A lambda's captures live in the lambda object, not in the coroutine frame, and this body
    // uses them after it resumes, so they must last until then.
    deps->canSign = keepCaptures([&]() -> QCoro::Task<bool> {
        co_await answer.next();
        answered = true;
        co_return true;
    });
    auto controller = std::make_unique<PayCommonController>(deps);
    controller->reload();
    controller.reset();  // the card goes while the answer is on its way
    answer.notify();
    ASSERT_TRUE(spinUntil([&] { return answered; }));
    // Gives work queued by the answer a turn, so a home request started by it would be counted
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.count("/balance/home"), 0);
}

}  // namespace zk::test
