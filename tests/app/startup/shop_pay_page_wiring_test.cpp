// The payment page as the app opens it: the route's own page, not its
// placeholder; an id that cannot be a checkout shows "not found" without
// asking the server anything.
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_pay_page_wiring_test {

constexpr const char* kSn = "1001";

class ShopPayPageWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kSn)); }
};

TEST_F(ShopPayPageWiringTest, AnIdThatCannotBeACheckoutShowsNotFound) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openRoute(RouteId::shopPay, {{QStringLiteral("checkoutid"), QStringLiteral("abc")}}));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_pay_not_found"), 15000));
}

}  // namespace zk::shop_pay_page_wiring_test
