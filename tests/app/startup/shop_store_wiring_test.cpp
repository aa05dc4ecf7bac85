#include "app/startup/ui/app_composition.h"
#include "app/startup/ui/register_scan_ui.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "core/translator.h"
#include "services/shop/share/shop_link.h"
#include "services/shop/store/ui/shop_store_links.h"
#include "widgets/ui/app_qr_image.h"
#include "layout/ui/appbar_widget.h"
#include "layout/ui/root_window.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QLabel>
#include <QMenu>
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

// A store's QR code, read by the scanner's link reader, opens that store again.
TEST_F(ShopStoreWiringTest, TheStoresQrCodeOpensTheStoreThroughTheScanner) {
    window = await(composeApp({}));
    ASSERT_TRUE(window);
    window->show();
    ShopStoreQrArgs args;
    args.merchantid = QStringLiteral("1001");
    args.name = QStringLiteral("Kopi Kampung");
    runDetached(openShopStoreQr(args), QStringLiteral("test store qr"));
    AppQrImage* qr = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        qr = window->findChild<AppQrImage*>(QStringLiteral("app_qr_card_qr"));
        return qr && shown(QStringLiteral("shop_store_qr_card"));
    }));
    const ScanRule* rule = find<StartupRegistries>().scan.slot(scan_slot::shopLink);
    ASSERT_TRUE(rule);
    ScanMoves moves;
    moves.replace = [](RouteId id, RouteQuery query, std::any) { openRoute(id, query); };
    EXPECT_TRUE(await((*rule)(qr->data(), moves)));
    ASSERT_TRUE(spinUntil([&] {
        auto* title = qobject_cast<QLabel*>(shown(QStringLiteral("shop_store_title")));
        return title && title->text() == QLatin1String("Kopi Kampung");
    }));
    EXPECT_GE(shop.posts(QStringLiteral("/shop/store/info")), 1);
}

// The store page's own bar menu shows that store's QR card on a public web base.
TEST_F(ShopStoreWiringTest, TheStorePagesMenuShowsItsQrCard) {
    window = await(composeApp({}));
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(openRoute(RouteId::shopStore, {{QStringLiteral("merchantid"), QStringLiteral("1001")}}));
    ASSERT_TRUE(spinUntil([&] {
        auto* title = qobject_cast<QLabel*>(shown(QStringLiteral("shop_store_title")));
        return title && title->text() == QLatin1String("Kopi Kampung");
    }));
    // The page's first loads answered (the meta is asked before the menu, the items after it), so none is
    // in flight when the test ends.
    ASSERT_TRUE(spinUntil([&] {
        return shop.posts(QStringLiteral("/shop/browse/meta")) >= 1 && shown(QStringLiteral("shop_store_items_list"));
    }, 15000));
    QWidget* view = shown(QStringLiteral("shop_store_view"));
    ASSERT_TRUE(view);
    auto* bar = view->findChild<AppbarWidget*>();
    ASSERT_TRUE(bar);
    if (!ShopStoreLink::available()) {
        // A local web base (the ci build's) offers no links: the header's rows and the menu both stay away.
        EXPECT_TRUE(bar->menu()->actions().isEmpty());
        EXPECT_FALSE(shown(QStringLiteral("appbar_menu")) && bar->isAncestorOf(shown(QStringLiteral("appbar_menu"))));
        return;
    }
    ASSERT_TRUE(spinUntil([&] { return bar->menu()->actions().size() == 2; })) << "copy the link, show the QR card";
    QAction* qr = bar->menu()->actions().at(1);
    EXPECT_EQ(qr->text(), zk::tr(QStringLiteral("shopcln_store_qr_row")));
    qr->trigger();
    AppQrImage* image = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        image = window->findChild<AppQrImage*>(QStringLiteral("app_qr_card_qr"));
        return image && shown(QStringLiteral("shop_store_qr_card"));
    }));
    EXPECT_EQ(image->data(), ShopStoreLink::of(QStringLiteral("1001")));
}

}  // namespace zk::test
