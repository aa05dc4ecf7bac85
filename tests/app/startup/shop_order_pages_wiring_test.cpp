// The buyer's order pages as the app opens them, against the test peer's
// order store: the list opened on the route's tab shows that tab's orders and
// another tab its empty state; the order page shows the order's status and,
// behind its row, the full delivery address of an order still under way, and
// an action of its bar reloads it; the filter finds the orders paid with the
// balance.
#include "core/registry.h"
#include "peer/shop_order_peer.h"
#include "themes/themes.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "core/translator.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/app_tab_strip.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::shop_order_pages_wiring_test {

// Each test signs the app in, puts orders straight into the test peer's store, then opens a route
// and drives the page by object names. The pages read what the tests wrote, and a confirmed
// receipt is checked both on the page and in the store. This sn ties the parts together: the
// peer's session, the signed-in user and the seeded order all carry it. Seeding comes before the
// route is opened, so the first load already finds the order.
constexpr const char* kSn = "1001";

// Holds the seeding and picture helpers; composing the app, finding widgets and opening routes
// come from the base fixture.
class ShopOrderPagesWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kSn)); }

    // An order of the first demo store on its way to the buyer.
    peer::ShopOrderPeer::Order& seedOrder() {
        // Taking the merchant id and name from a store the peer already has keeps the order
        // consistent with it; the first test opens the order page with this same merchant id.
        const peer::ShopPeer::Store& store = shop.stores().at(0);
        peer::ShopOrderPeer::Order o;
        o.sn = QString::fromLatin1(kSn);
        o.orderid = QStringLiteral("7001");
        o.no = QStringLiteral("SO7001");
        o.merchantid = store.merchantid;
        o.locationid = QStringLiteral("0");
        o.storeName = store.name;
        // This state decides the tabs: the order shows under "receive" and leaves "pay" empty,
        // which the first test relies on.
        o.state = peer::ShopOrderPeer::kAwaitReceipt;
        // Method 2 is neither the crypto (3) nor the balance (1) that the filter chips pick, so
        // the crypto filter must hide this order. The second test overwrites it.
        o.method = 2;
        // The peer's own clock is the base for the later times: paid is 60'000 ms, one minute,
        // after it and shipped 3'600'000 ms, one hour.
        o.createMs = shop.orders.nowMs();
        // Amounts are strings in the smallest unit: "2400" with 2 decimals is 24.00 MYR.
        const Json myr = Json{{"fiat", "MYR"}, {"amount", "2400"}, {"decimals", 2}};
        o.total = myr;
        o.lines = Json::array({Json{{"lineid", "9001"}, {"title", "Kopi O"}, {"spec", "Large"}, {"qty", "2"}, {"line", myr}}});
        // The sums agree: goods 24.00 plus shipping 0.00 less discount 2.00 gives 22.00 payable,
        // and the same 22.00 is paid.
        o.amounts = Json{{"goods", myr},
                         {"ship", Json{{"fiat", "MYR"}, {"amount", "0"}, {"decimals", 2}}},
                         {"discount", Json{{"fiat", "MYR"}, {"amount", "200"}, {"decimals", 2}}},
                         {"payable", Json{{"fiat", "MYR"}, {"amount", "2200"}, {"decimals", 2}}},
                         {"paid", Json{{"fiat", "MYR"}, {"amount", "2200"}, {"decimals", 2}}}};
        peer::ShopOrderPeer::PayRow row;
        row.payid = QStringLiteral("8101");
        row.method = 2;
        row.state = 3;
        // 220000 with 2 decimals is 2200.00 PTS, set against the 22.00 MYR payable, so 100 points
        // stand for 1 MYR here.
        row.due = Json{{"asset", "PTS"}, {"amount", "220000"}, {"decimals", 2}};
        o.rows.append(row);
        peer::ShopOrderPeer::Fulfil f;
        f.fulfilid = QStringLiteral("6101");
        f.stateKey = QStringLiteral("shipped");
        f.parcels = Json::array({Json{{"parcelid", "5101"},
                                      {"carrier_name", "J&T Express"},
                                      {"track_no", "JT7001234"},
                                      {"track_url", "https://track.example/JT7001234"},
                                      {"ship_ms", o.createMs + 3'600'000},
                                      {"lines", Json::array({Json{{"lineid", "9001"}, {"qty", "2"}}})}}});
        o.fulfils.append(f);
        o.timeline = Json::array({Json{{"step", "created"}, {"actor", "buyer"}, {"at_ms", o.createMs}},
                                  Json{{"step", "paid"}, {"actor", "buyer"}, {"at_ms", o.createMs + 60'000}},
                                  Json{{"step", "shipped"}, {"actor", "store"}, {"at_ms", o.createMs + 3'600'000}}});
        o.address = Json{{"name", "Ali"}, {"phone", "0123456789"}, {"region", "Selangor"}, {"detail", "Jalan 1"}};
        shop.orders.orders().append(o);
        // The reference points into the store's own list, so a change through it changes what the
        // peer serves. Use it before anything else is appended, since that may move the elements.
        return shop.orders.orders().last();
    }
    // Pictures of the page go to ZK_TEST_SHOTS when it is set.
    void shot(const QString& name) {
        // Without the variable nothing is touched, not even the skin. With it, the skin changes
        // and the window is resized, so widgets found before a call may have been replaced after
        // it.
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        Themes& themes = find<Themes>();
        for (const bool dark : {false, true}) {
            themes.updateTheme(dark ? Skins::dark : Skins::light);
            window->resize(480, 900);
            // Several rounds of events let the new skin and size reach layout and painting before
            // the window is grabbed.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            window->grab().save(test::shotPath(QStringLiteral("%1-%2").arg(name, dark ? "dark" : "light")));
        }
        themes.updateTheme(Skins::light);
    }
};

TEST_F(ShopOrderPagesWiringTest, TheListOpensOnTheRoutesTabAndTheOrderPageShowsTheFullAddressOnAsking) {
    composeSignedIn(QString::fromLatin1(kSn));
    // A fatal assertion inside a helper only leaves that helper, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
    // Only the id is copied out, so no reference into the store outlives this line.
    const QString merchantid = seedOrder().merchantid;

    ASSERT_TRUE(openRoute(RouteId::shopOrders, {{QStringLiteral("tab"), QStringLiteral("receive")}}));
    AppTabStrip* tabs = shown<AppTabStrip>(QStringLiteral("shop_orders_tabs"), 15000);
    ASSERT_TRUE(tabs);
    // The route names the tab by the word "receive"; the strip must turn that into index 3.
    EXPECT_EQ(tabs->index(), 3);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_orders_list"), 15000)) << "the receive tab holds the order";
    // A wait of 0 looks just once, which is enough because the list has already been waited for.
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("shop_orders_empty"), 0));
    shot(QStringLiteral("shop-orders-receive"));
    // The filter sheet: crypto only leaves nothing on this tab, and the button counts the condition.
    QAbstractButton* filter = enabled<QAbstractButton>(QStringLiteral("search_filter"));
    ASSERT_TRUE(filter);
    filter->click();
    QAbstractButton* crypto = enabled<QAbstractButton>(QStringLiteral("shop_orders_filter_method_3"));
    ASSERT_TRUE(crypto) << "the method group offers the crypto wallet";
    EXPECT_TRUE(enabled<QAbstractButton>(QStringLiteral("shop_orders_filter_store_all"), 0)) << "a store was met";
    crypto->click();
    QAbstractButton* confirmFilter = enabled<QAbstractButton>(QStringLiteral("shop_orders_filter_confirm"));
    ASSERT_TRUE(confirmFilter);
    confirmFilter->click();
    // The only order has method 2, so asking for method 3 empties the tab although the order is
    // still awaiting receipt.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_orders_empty"), 15000)) << "no crypto order to receive";
    confirmFilter = nullptr;
    // The button is looked up again rather than reused, since the list was reloaded in between and
    // the old pointer may no longer be valid.
    filter = enabled<QAbstractButton>(QStringLiteral("search_filter"));
    ASSERT_TRUE(filter);
    filter->click();
    // Chip 0 stands for any method and undoes the crypto condition.
    QAbstractButton* any = enabled<QAbstractButton>(QStringLiteral("shop_orders_filter_method_0"));
    ASSERT_TRUE(any);
    any->click();
    enabled<QAbstractButton>(QStringLiteral("shop_orders_filter_confirm"))->click();
    // The empty state may still be visible right after the click, so its disappearance is waited
    // for instead of checked once.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("shop_orders_empty"), 0); }, 15000));
    QAbstractButton* pay = enabled<QAbstractButton>(QStringLiteral("app_tab_1"));
    ASSERT_TRUE(pay);
    pay->click();
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_orders_empty"), 15000)) << "nothing to pay";

    ASSERT_TRUE(openRoute(RouteId::shopOrder, {{QStringLiteral("merchantid"), merchantid},
                                               {QStringLiteral("orderid"), QStringLiteral("7001")}}));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_order_status"), 15000));
    QWidget* hint = shown<QWidget>(QStringLiteral("shop_order_addr_hint"));
    ASSERT_TRUE(hint);
    // The full address is fetched only on this press; until then the page has just the hint.
    QPushButton* full = enabled<QPushButton>(QStringLiteral("shop_order_addr_full"));
    ASSERT_TRUE(full) << "the masked hint first";
    full->click();
    QLabel* name = shown<QLabel>(QStringLiteral("shop_order_addr_name"), 15000);
    ASSERT_TRUE(name);
    // Only the start is compared, so the label may carry more after the name.
    EXPECT_TRUE(name->text().startsWith(QStringLiteral("Ali"))) << name->text().toStdString();
    shot(QStringLiteral("shop-order-detail"));

    // An action of the order's bar reloads the page: the receipt confirmed, the order completed.
    QPushButton* confirm = enabled<QPushButton>(QStringLiteral("shop_order_act_7001_confirm_receipt"));
    ASSERT_TRUE(confirm);
    confirm->click();
    QPushButton* ok = enabled<QPushButton>(QStringLiteral("confirm_dialog_ok"), 15000);
    ASSERT_TRUE(ok);
    ok->click();
    const QString completed = zk::tr(QStringLiteral("shopo_state_50"));
    // The panel is searched for afresh in every round because the reload may replace it, and
    // hidden panels are skipped so that a leftover one cannot satisfy the check.
    ASSERT_TRUE(test::spinUntil([&] {
        for (AppStatusPanel* panel : window->findChildren<AppStatusPanel*>(QStringLiteral("shop_order_status")))
            if (panel->isVisible() && !panel->findChildren<QLabel*>().isEmpty())
                for (QLabel* l : panel->findChildren<QLabel*>())
                    if (l->text() == completed) return true;
        return false;
    }, 15000)) << "the page shows the order as the server has it now";
    EXPECT_EQ(shop.orders.order(QStringLiteral("7001"))->state, peer::ShopOrderPeer::kCompleted);
    // No second press on the address button is made, so the name can only be visible if the reload
    // kept it.
    EXPECT_TRUE(shown<QLabel>(QStringLiteral("shop_order_addr_name"), 0)) << "the fetched address stays across the reload";
}

// An order paid with the balance is listed, so the filter's pay methods offer
// the balance too, and that chip leaves only such orders.
TEST_F(ShopOrderPagesWiringTest, TheFilterFindsTheOrdersPaidWithTheBalance) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    seedOrder().method = 1;
    // A full copy of the balance order, so the two differ only in id, number and method, and the
    // method alone can explain why the filter parts them.
    peer::ShopOrderPeer::Order crypto = shop.orders.orders().last();
    crypto.orderid = QStringLiteral("7002");
    crypto.no = QStringLiteral("SO7002");
    crypto.method = 3;
    shop.orders.orders().append(crypto);

    ASSERT_TRUE(openRoute(RouteId::shopOrders));
    // Both orders must be listed before filtering; otherwise the later absence of 7002 would prove
    // nothing.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_order_7002"), 15000));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_order_7001"), 0));
    QAbstractButton* filter = enabled<QAbstractButton>(QStringLiteral("search_filter"));
    ASSERT_TRUE(filter);
    filter->click();
    ASSERT_TRUE(enabled<QAbstractButton>(QStringLiteral("shop_orders_filter_confirm")));
    shot(QStringLiteral("shop-orders-filter-methods"));  // a skin change draws the sheet anew
    // Looked up after the pictures, because a chip found earlier could belong to the sheet that
    // was redrawn.
    QAbstractButton* balance = enabled<QAbstractButton>(QStringLiteral("shop_orders_filter_method_1"));
    ASSERT_TRUE(balance) << "the method group offers the balance";
    EXPECT_EQ(balance->accessibleName(), zk::tr(QStringLiteral("shoppay_kind_1")));
    balance->click();
    enabled<QAbstractButton>(QStringLiteral("shop_orders_filter_confirm"))->click();
    // On failure the message prints the body of each list request, which shows whether the chosen
    // method was sent.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("shop_order_7002"), 0); }, 15000))
        << "the crypto order leaves the list; " << [&] { std::string o; for (const Json& b : shop.orders.bodies(QStringLiteral("/shop/order/list"))) o += b.dump() + " "; return o; }();
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_order_7001"), 15000)) << "the balance order stays";
}

}  // namespace zk::shop_order_pages_wiring_test
