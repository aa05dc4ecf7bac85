// The cart count behind every badge and the cart button: a guest's count is
// the device cart's, an account's the server's last count for that account
// (loaded once however many badges ask; a late answer for another account is
// dropped), and the badge's text and press.
#include "services/shop/cart/shop_cart_count.h"
#include "services/shop/cart/ui/shop_cart_button.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"

#include <QToolButton>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace {

class ShopCartButtonTest : public ::testing::Test {
protected:
    // Each load waits until the test answers it with the count of its turn.
    QCoro::Task<ShopCartList> load() {
        // Counted before the first suspension, so loads tells how many requests were started,
        // answered or not.
        ++loads;
        // The coroutine and the list share the gate. It stays alive for the waiting coroutine
        // after answer() has taken it off the list.
        auto gate = std::make_shared<FlightSignal>();
        gates.append(gate);
        co_await qCoro(gate.get(), &FlightSignal::done);
        // Raised before the possible throw, so that answer() also sees a failed load as answered
        // and does not wait until its timeout.
        ++answered;
        if (loadFails) throw std::runtime_error("offline");
        ShopCartList out;
        out.count = nextCount;
        co_return out;
    }
    void answer(qint64 n) {
        // The load reads nextCount only after it resumes, so the value has to be set before the
        // signal goes out. Gates are answered oldest first.
        nextCount = n;
        const int before = answered;
        Q_EMIT gates.takeFirst()->done();
        // A failed ASSERT only leaves this helper, which is why the tests wrap their calls in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(test::spinUntil([&] { return answered > before; }));
    }

    QString sn;
    qint64 guestLines = 3;
    int loads = 0;
    int answered = 0;
    bool loadFails = false;
    qint64 nextCount = 0;
    QList<std::shared_ptr<FlightSignal>> gates;
    // The callbacks read the fixture's fields at each call, so a test switches account just by
    // assigning sn; empty means a guest. Being declared last, count is destroyed before the fields
    // it reads.
    ShopCartCount count{[this] { return sn; }, [this] { return load(); }, [this] { return guestLines; }};
};

TEST_F(ShopCartButtonTest, ABadgeLabelIsTheCountBelowAHundredElseNinetyNinePlus) {
    const struct {
        qint64 n;
        const char* label;
    } cases[] = {{-1, ""}, {0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {12345, "99+"}};
    for (const auto& c : cases) EXPECT_EQ(ShopCartButton::label(c.n), c.label) << c.n;
}

TEST_F(ShopCartButtonTest, AGuestCountsTheDeviceCartAndASetOnlySignals) {
    ShopCartButton button(count, {});
    EXPECT_EQ(button.shownText(), "3");
    guestLines = 4;
    count.touchGuest();
    EXPECT_EQ(button.shownText(), "4") << "the badge follows the change signal";
    // Setting a server count for a guest must neither replace the device cart's 4 nor be kept for
    // whoever signs in next, as the null value for 1001 shows.
    count.set(7);
    EXPECT_EQ(count.value(), 4) << "a guest keeps no server count";
    EXPECT_EQ(loads, 0) << "a guest asks nothing";
    sn = QStringLiteral("1001");
    EXPECT_EQ(count.value(), std::nullopt) << "the next sign-in does not see that count";
}

TEST_F(ShopCartButtonTest, AnAccountsCountLoadsOnceAndALateAnswerForAnotherAccountIsDropped) {
    sn = QStringLiteral("A");
    ShopCartButton one(count, {});
    ShopCartButton two(count, {});
    EXPECT_EQ(loads, 1) << "two badges, one request";
    EXPECT_EQ(one.shownText(), "") << "nothing while it runs";
    ASSERT_NO_FATAL_FAILURE(answer(5));
    EXPECT_EQ(one.shownText(), "5");
    EXPECT_EQ(two.shownText(), "5");

    count.set(std::nullopt);  // A's count is unknown again: the badges ask
    EXPECT_EQ(loads, 2);
    // Assigning sn sends no signal, so the badges do not yet know of the switch. That is why B's
    // request starts only at the later touchGuest().
    sn = QStringLiteral("B");
    EXPECT_EQ(count.value(), std::nullopt) << "a switch forgets A's count";
    ASSERT_NO_FATAL_FAILURE(answer(9));  // A's answer arrives after the switch
    EXPECT_EQ(count.value(), std::nullopt) << "dropped: it names A";
    EXPECT_EQ(one.shownText(), "");
    count.touchGuest();
    EXPECT_EQ(loads, 3) << "at the next change B's badge asks for B's count";
    // Zero is a known count, unlike null, so it is stored as a value even though the badge hides.
    ASSERT_NO_FATAL_FAILURE(answer(0));
    EXPECT_EQ(count.value(), 0);
    EXPECT_TRUE(one.findChild<AppBadge*>(QStringLiteral("shop_cart_badge"))->isHidden()) << "0 shows no badge";

    // Forgetting the count makes the badges ask once more, and this is the request that then
    // fails.
    count.set(std::nullopt);
    loadFails = true;
    ASSERT_NO_FATAL_FAILURE(answer(1));
    EXPECT_FALSE(count.loading()) << "a failure clears the flag";
    EXPECT_EQ(count.value(), std::nullopt) << "and leaves the count unknown";
}

TEST_F(ShopCartButtonTest, PressingOpensTheCart) {
    sn = QStringLiteral("A");
    count.set(2);
    auto closed = std::make_shared<FlightSignal>();
    int opened = 0;
    // A coroutine lambda reads its captures through the closure object, so the closure must
    // outlive each suspension. The signal is captured by value to share its ownership with the
    // test.
    ShopCartButton button(count, keepCaptures([&, closed]() -> QCoro::Task<> {
        ++opened;
        co_await qCoro(closed.get(), &FlightSignal::done);
    }));
    button.findChild<QToolButton*>(QStringLiteral("shop_cart_button"))->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(button.shownText(), "2");
    // Lets the waiting coroutine run on, so that it is not left suspended with a reference to the
    // local counter when the test ends.
    Q_EMIT closed->done();
}

}  // namespace
}  // namespace zk
