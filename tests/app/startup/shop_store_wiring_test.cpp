#include "app/startup/ui/app_composition.h"
#include "layout/ui/root_window.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

class ShopStoreWiringTest : public ComposedAppTest {
protected:
    QWidget* shown(const QString& name) {
        for (QWidget* w : window->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
};

}  // namespace

// A store id from a link reaches no request through the composed app.
TEST_F(ShopStoreWiringTest, ABadStoreIdShowsTheGoneStateWithoutARequest) {
    window = await(composeApp({}));
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(openRoute(RouteId::shopStore, {{QStringLiteral("merchantid"), QStringLiteral("007")}}));
    ASSERT_TRUE(spinUntil([&] { return shown(QStringLiteral("shop_store_gone")) != nullptr; }));
    EXPECT_EQ(shop.posts(QStringLiteral("/shop/store/info")), 0);
    EXPECT_EQ(shop.posts(QStringLiteral("/shop/store/menu")), 0);
}

}  // namespace zk::test
