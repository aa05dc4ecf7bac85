// The credit page's state: a failed load shows the error until a retry
// answers, a reload keeps the card until its reply, and a reply after the
// page closed changes nothing.
#include "features/shop/refund/shop_credit_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk::shop_credit_test {

TEST(ShopCreditControllerTest, FailuresRetriesAndLateReplies) {
    bool fail = true;
    qint64 score = 80;
    std::shared_ptr<FlightSignal> hold;
    ShopCreditDeps d;
    d.credit = keepCaptures([&](QString mid) -> QCoro::Task<ShopCredit> {
        EXPECT_EQ(mid, "5");
        const bool failing = fail;
        const qint64 s = score;
        if (auto gate = hold) co_await qCoro(gate.get(), &FlightSignal::done);
        if (failing) throw std::runtime_error("down");
        co_return ShopCredit::fromJson(Json{{"score", s}, {"tier", 1}});
    });
    ShopCreditController c(std::move(d), "5");
    c.start();
    ASSERT_TRUE(test::spinUntil([&] { return c.state().get().failed; }));
    EXPECT_FALSE(c.state().get().credit);
    fail = false;
    c.reload();
    ASSERT_TRUE(test::spinUntil([&] { return c.state().get().credit.has_value(); }));
    EXPECT_FALSE(c.state().get().failed);

    hold = std::make_shared<FlightSignal>();
    score = 90;
    c.reload();
    EXPECT_EQ(c.state().get().credit->score, 80);  // kept while the reload runs
    auto gate = hold;
    hold = nullptr;
    Q_EMIT gate->done();
    ASSERT_TRUE(test::spinUntil([&] { return c.state().get().credit->score == 90; }));

    hold = std::make_shared<FlightSignal>();
    score = 99;
    c.reload();
    c.onClose();
    Q_EMIT hold->done();
    QCoreApplication::processEvents();
    EXPECT_EQ(c.state().get().credit->score, 90);
}

}  // namespace zk::shop_credit_test
