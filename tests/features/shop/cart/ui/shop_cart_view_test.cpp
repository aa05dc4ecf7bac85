// The cart page's view offscreen over its controller and a cart answered at
// once: the title with the count, group and select-all ticks, the invalid
// badge, the delivery line, the price move, totals per unit, the checkout
// button, and the undo notice after a removal.
#include "features/shop/cart/ui/shop_cart_view.h"

#include "core/result.h"
#include "features/shop/cart/shop_cart_controller.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Feeds a cart written as JSON to a controller through an api that answers without a network, then
// checks the widgets the view draws from it. open() builds controller and view and starts the
// load, so a test fills the cart member before calling it. Widgets are found by object name among
// the visible ones only. After a tick or a removal the view redraws later, not at once, so
// redrawn() has to stand between the action and the next lookup.
Json line(const char* id, const char* currency, const char* amount, bool checked = true) {
    return Json{{"itemid", id},
                {"ref", Json{{"productid", id}}},
                {"card", Json{{"merchantid", "9"}, {"productid", id}, {"title", std::string("Tea ") + id}}},
                {"qty", "1"},
                {"checked", checked},
                {"quote", Json{{"unit", Json{{"fiat", currency}, {"amount", amount}, {"decimals", 2}}},
                               {"line", Json{{"fiat", currency}, {"amount", amount}, {"decimals", 2}}}}}};
}

// Wraps the value in the success envelope that Result::fromMap reads. The value is taken by copy,
// so the coroutine frame owns it however late the task is awaited.
QCoro::Task<Result> answer(Json value) {
    co_return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", std::move(value)}});
}

class ShopCartViewTest : public ::testing::Test {
protected:
    // An ASSERT in here returns from this method only, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void open() {
        ShopCartDeps d;
        d.api = &api;
        d.count = &count;
        d.signedIn = [] { return true; };
        d.toast = [](const QString&) {};
        controller = std::make_unique<ShopCartController>(std::move(d));
        ShopCartViewParts parts;
        // Only amounts drawn as totals are recorded, as in "MYR 370"; the other amounts just
        // become labels. The list grows with each draw until a test clears it.
        parts.amount = [this](const ShopAmount& a, bool total, QWidget* parent) -> QWidget* {
            if (total) totals << a.fiat + QLatin1Char(' ') + a.amount;
            return new QLabel(a.amount, parent);
        };
        view = std::make_unique<ShopCartView>(*controller, parts, false);
        view->resize(480, 800);
        controller->start();
        ASSERT_TRUE(test::spinUntil([&] { return find<QCheckBox>("shop_cart_all") != nullptr; }));
    }
    template <typename T>
    T* find(const QString& name) const {
        // The content a redraw replaced is hidden until it goes.
        for (T* w : view->findChildren<T*>(name))
            if (w->isVisibleTo(view.get())) return w;
        return nullptr;
    }
    // Waits for the redraw a change schedules.
    void redrawn() {
        // Call this right after the change, before events run. The pointer turns null once the old
        // bottom bar is deleted; taken after the redraw it would hold the new bar and the wait
        // would run out.
        QPointer<QWidget> before = find<QWidget>("shop_cart_bottom");
        ASSERT_TRUE(test::spinUntil([&] { return !before && find<QWidget>("shop_cart_bottom"); }));
    }

    Json cart;
    QStringList totals;
    // The cart is read when the request comes, so a test may set it after the fixture is built.
    // Other paths get an empty object.
    ShopCartApi api{[this](QString path, Json, bool) {
        return answer(path == QLatin1String("/shop/cart/list") ? cart : Json::object());
    }};
    ShopCartCount count{[] { return QStringLiteral("1001"); }};
    std::unique_ptr<ShopCartController> controller;
    // Declared last, so it is destroyed first: the view refers to the controller, and the
    // controller holds pointers to api and count.
    std::unique_ptr<ShopCartView> view;
};

TEST_F(ShopCartViewTest, TicksBadgesDeliveryMovesTotalsAndCheckout) {
    Json moved = line("3", "MYR", "120");
    moved["price_changed"] = Json{{"from", "100"}, {"to", "120"}};
    cart = Json{{"groups", Json::array({Json{{"merchantid", "9"}, {"locationid", "3"}, {"delivery_opts", Json::array({4, 1})},
                                              {"items", Json::array({line("1", "MYR", "250"), line("2", "SGD", "300"), moved})}},
                                         Json{{"merchantid", "8"}, {"locationid", "0"}, {"delivery_opts", Json::array({3})},
                                              {"items", Json::array({Json{{"itemid", "4"}, {"invalid_reason", "odd"}}})}}})},
                {"count", 4}};
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(find<QLabel>("shop_cart_bar_title")->text(), "shopc_cart_title_n") << "the count's title";
    EXPECT_TRUE(find<QCheckBox>("shop_cart_group_check_9:3")->isChecked());
    QCheckBox* dead = find<QCheckBox>("shop_cart_group_check_8:0");
    EXPECT_FALSE(dead->isChecked()) << "a group of invalid lines only";
    EXPECT_FALSE(dead->isEnabled());
    EXPECT_FALSE(find<QCheckBox>("shop_cart_check_4")->isEnabled());
    EXPECT_EQ(find<AppBadge>("shop_cart_invalid_4")->text(), "shopc_invalid_other") << "a reason without a text";
    EXPECT_NE(find<QWidget>("shop_cart_clear_invalid"), nullptr);
    EXPECT_EQ(find<QLabel>("shop_cart_group_dlv_9:3")->text(), "shop_dlv_express / shop_dlv_pickup");
    EXPECT_EQ(find<QLabel>("shop_cart_group_dlv_8:0"), nullptr) << "no known mode, no line";
    EXPECT_EQ(find<QLabel>("shop_cart_move_3")->text(), "shopc_price_up");
    EXPECT_EQ(find<QWidget>("shop_cart_move_1"), nullptr);
    EXPECT_NE(find<QWidget>("shop_cart_unit_1"), nullptr);
    EXPECT_EQ(find<QWidget>("shop_cart_unit_4"), nullptr);
    EXPECT_EQ(totals, (QStringList{"MYR 370", "SGD 300"})) << "one amount per unit, in the order first seen";
    EXPECT_TRUE(find<QPushButton>("shop_cart_checkout")->isEnabled());

    totals.clear();
    // The three quoted lines are ticked at this point, so the click unticks them.
    find<QCheckBox>("shop_cart_all")->click();
    ASSERT_NO_FATAL_FAILURE(redrawn());
    EXPECT_TRUE(totals.isEmpty()) << "no selected line, no amount";
    EXPECT_FALSE(find<QPushButton>("shop_cart_checkout")->isEnabled());
    EXPECT_FALSE(find<QCheckBox>("shop_cart_all")->isChecked());

    controller->removeLines({QStringLiteral("1")});
    ASSERT_NO_FATAL_FAILURE(redrawn());
    EXPECT_NE(find<QWidget>("shop_cart_undo_bar"), nullptr);
    EXPECT_EQ(find<QWidget>("shop_cart_row_1"), nullptr);
}

TEST_F(ShopCartViewTest, AnEmptyCartShowsItsStateAndNoBottomBar) {
    cart = Json{{"groups", Json::array()}, {"count", 0}};
    // Wired by hand because the title is checked between building the view and start(), a moment
    // open() runs past.
    ShopCartDeps d;
    d.api = &api;
    d.count = &count;
    d.signedIn = [] { return true; };
    controller = std::make_unique<ShopCartController>(std::move(d));
    view = std::make_unique<ShopCartView>(*controller, ShopCartViewParts{}, true);
    EXPECT_EQ(find<QLabel>("shop_cart_bar_title")->text(), "shopc_cart_title") << "before any cart";
    EXPECT_NE(find<QWidget>("shop_cart_tab_back"), nullptr);
    controller->start();
    ASSERT_TRUE(test::spinUntil([&] { return find<QWidget>("shop_cart_empty") != nullptr; }));
    EXPECT_EQ(find<QWidget>("shop_cart_bottom"), nullptr);
    EXPECT_EQ(find<QLabel>("shop_cart_bar_title")->text(), "shopc_cart_title") << "a count of 0";
}

}  // namespace
}  // namespace zk
