// The buyer order pages' views offscreen over their controllers and calls
// answered at once: the list's states, its cards and the after-sale header
// only on its tab, cards added by a further page without the first ones
// drawn again, a refresh drawn where the reader is and the cards built in
// their places as they come into view; the order page's not-found body, its
// sections and the full address behind its row.
#include "features/shop/order/ui/shop_order_detail_view.h"
#include "features/shop/order/ui/shop_order_list_view.h"

#include "features/shop/order/shop_order_detail_controller.h"
#include "features/shop/order/shop_order_list_controller.h"
#include "core/result.h"
#include "services/shop/order/shop_order_api.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace {

// The id is sent as text because the card factory below names each card after card.orderid.
// cardJson(7) is drawn as card_7, which is the name the tests look up.
Json cardJson(int id) {
    return Json{{"orderid", std::to_string(id)}, {"merchantid", "9"}, {"store", Json{{"name", "Kopi"}}}, {"state", 10}};
}

// Searches the whole subtree by object name and returns the first match that is not hidden, or
// null. isHidden() reads the widget's own flag and not its parents', so a card can be found while
// the page around it is hidden. The refresh test below needs that.
template <typename T = QWidget>
T* shown(const QWidget* root, const QString& name) {
    // The content a redraw replaced is hidden until it goes.
    for (T* w : root->findChildren<T*>(name))
        if (!w->isHidden()) return w;
    return nullptr;
}

// Holds one list page from its api to its view. Answers come from serve(), and a test steers them
// by changing n, base and further between requests.
class ShopOrderListViewTest : public ::testing::Test {
protected:
    // The controller comes first because the view keeps working over it. The view is sized and
    // shown before start(), so the first page of cards is laid out in a real 420 by 700 window.
    void open(const QString& tab = {}) {
        ShopOrderListDeps d;
        d.api = &api;
        d.time = time.source();
        controller = std::make_unique<ShopOrderListController>(std::move(d));
        ShopOrderListViewParts parts;
        // Stands in for the real card. It counts each build and has a fixed height of 120, so the
        // tests can work out where every card belongs. The two callbacks are left unused.
        parts.card = [this](const ShopOrderCard& card, std::function<QCoro::Task<>()>, std::function<void()>,
                            QWidget* parent) -> QWidget* {
            ++built;
            auto* l = new QLabel(card.orderid, parent);
            l->setObjectName(QStringLiteral("card_") + card.orderid);
            l->setFixedHeight(120);
            return l;
        };
        parts.aftersaleHeader = [](QWidget* parent) -> QWidget* {
            auto* l = new QLabel(QStringLiteral("refunds"), parent);
            l->setObjectName(QStringLiteral("aftersale_header"));
            return l;
        };
        parts.time = time.source();
        view = std::make_unique<ShopOrderListView>(*controller, parts);
        view->resize(420, 700);
        view->show();
        controller->start(tab);
    }

    // A cursor in the request marks a further page, whose ids start at 21 instead of 1; base is
    // added to either. With n = 4 and base = 0 the first page holds 1 to 4 and the next one 21 to
    // 24.
    QCoro::Task<Result> serve(QString, Json body, bool) {
        const bool more = body.contains("cursor");
        Json items = Json::array();
        const int from = (more ? 21 : 1) + base;
        for (int i = from; i < from + n; ++i) items.push_back(cardJson(i));
        co_return Result::fromMap(
            Json{{"state", 1}, {"key", "ok"}, {"value", Json{{"items", items}, {"cursor", more ? "" : further}}}});
    }

    test::ManualTime time{1'800'000'000'000};
    // The lambda goes through this at each request, so serve() reads the values a test has set by
    // then and not those from construction.
    ShopOrderApi api{[this](QString path, Json body, bool quiet) { return serve(std::move(path), std::move(body), quiet); }};
    int n = 3;
    int base = 0;  // added to every id served
    std::string further = "c1";  // the first page's cursor
    // Counts factory calls. It can be lower than the view's cardCount(), which also counts cards
    // still waiting in their slots.
    int built = 0;
    std::unique_ptr<ShopOrderListController> controller;
    // Declared after the controller so that it is destroyed first, while the controller it works
    // over still exists.
    std::unique_ptr<ShopOrderListView> view;
};

TEST_F(ShopOrderListViewTest, CardsShowUnderTheTabsAndTheEmptyStateWhenThereAreNone) {
    open();
    // card_3 is the last card of the page, so the checks after this look at a page that has been
    // drawn in full.
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("card_3")) != nullptr; }));
    EXPECT_NE(shown(view.get(), QStringLiteral("shop_orders_tabs")), nullptr);
    EXPECT_EQ(shown(view.get(), QStringLiteral("aftersale_header")), nullptr) << "only on the after-sale tab";
    // Takes effect with the request that picking the tab makes; the cards already drawn do not
    // change it.
    n = 0;
    controller->pickTab(5);
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("shop_orders_empty")) != nullptr; }));
    EXPECT_NE(shown(view.get(), QStringLiteral("aftersale_header")), nullptr) << "above the empty state too";
}

TEST_F(ShopOrderListViewTest, AFurtherPageOnlyAddsCards) {
    n = 4;
    open();
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("card_4")) != nullptr; }));
    // A QPointer turns null when its widget is deleted, so it tells whether the first card
    // outlived the further page.
    QPointer<QWidget> first = shown(view.get(), QStringLiteral("card_1"));
    controller->nearEnd(0);
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("card_24")) != nullptr; }));
    EXPECT_TRUE(first) << "the first cards stay";
    // Four cards from each page. Drawing the first four again would make it 12.
    EXPECT_EQ(built, 8);
    EXPECT_EQ(view->cardCount(), 8);
}

TEST_F(ShopOrderListViewTest, CardsFarBelowAreBuiltAsTheScrollComesNear) {
    n = 20;
    open();
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("card_1")) != nullptr; }));
    // Gives queued builds a chance to run, so the count below is not low just because it was read
    // too early.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(view->cardCount(), 20);
    EXPECT_LT(built, 20) << "cards far below wait in their slots";
    QScrollBar* bar = view->scroll()->verticalScrollBar();
    // The bar is moved again on each try because setValue() stops at the maximum of that moment,
    // which can still grow while the list is laid out.
    ASSERT_TRUE(test::spinUntil([&] {
        bar->setValue(bar->maximum());
        return shown(view.get(), QStringLiteral("card_20")) != nullptr;
    }));
}

TEST_F(ShopOrderListViewTest, ARefreshKeepsTheReadersPlaceAndCardsAreBuiltInTheirPlacesAsTheyComeIntoView) {
    n = 20;
    further = "";
    open();
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("card_1")) != nullptr; }));
    QScrollBar* bar = view->scroll()->verticalScrollBar();
    ASSERT_TRUE(test::spinUntil([&] {
        // The value must be above 0 because the range can still be empty on the first tries, and
        // half of nothing would leave the list at its top.
        bar->setValue(bar->maximum() / 2);
        return bar->value() > 0 && shown(view.get(), QStringLiteral("card_10")) != nullptr;
    }));
    const int at = bar->value();
    // Drawn while the page is hidden (an order opened above it), shown again where the reader was.
    view->hide();
    // The refreshed cards become 101 to 120, so old and new ones cannot be mistaken for each
    // other.
    base = 100;
    controller->refresh();
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("card_101")) != nullptr; }));
    view->show();
    // Card 110 takes the place of card 10, which was in view before the page was hidden.
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("card_110")) != nullptr; }));
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(shown(view.get(), QStringLiteral("card_%1").arg(i)), nullptr) << i;
    bar = view->scroll()->verticalScrollBar();
    EXPECT_EQ(bar->value(), at) << "the reader stays where they were";
    // Built or waiting, every card takes its height and the gap: 8 above the list, 24 below.
    const int whole = 8 + 20 * 120 + 19 * 12 + 24;
    // In a scroll area the maximum plus the viewport's height is the height of the content,
    // whatever the window's size. Here that is 8 + 2400 + 228 + 24 = 2660, and it holds only if
    // unbuilt cards take up their full room.
    ASSERT_TRUE(test::spinUntil([&] { return bar->maximum() + view->scroll()->viewport()->height() == whole; }))
        << bar->maximum() + view->scroll()->viewport()->height() << " for " << whole;
    // A taller page shows more of the list: the cards that come into view are built without a scroll.
    EXPECT_EQ(shown(view.get(), QStringLiteral("card_120")), nullptr);
    view->resize(420, 1400);
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("card_120")) != nullptr; }));
    // Visits both ends so that the first and the last card have been built before places are
    // compared. A target of 0 waits for card_101, any other for card_120.
    for (int to : {0, bar->maximum()}) {
        ASSERT_TRUE(test::spinUntil([&] {
            bar->setValue(to);
            return shown(view.get(), QString::fromLatin1(to ? "card_120" : "card_101")) != nullptr;
        }));
    }
    // Every card built stands in its own place: one card's height and the gap below the one before.
    const QWidget* first = shown(view.get(), QStringLiteral("card_101"));
    int seen = 0;
    for (int i = 1; i <= 20; ++i) {
        const QWidget* card = shown(view.get(), QStringLiteral("card_%1").arg(100 + i));
        // A card still waiting in its slot has no widget to measure.
        if (!card) continue;
        ++seen;
        // Each step is 132, so card 105 must stand 4 * 132 = 528 below card 101.
        EXPECT_EQ(card->y() - first->y(), (i - 1) * (120 + 12)) << i;
    }
    // Without this the loop could skip every card and still pass.
    EXPECT_GE(seen, 8);
}

TEST_F(ShopOrderListViewTest, ARedrawOfALongerListBuildsOnlyTheCardsNearTheView) {
    n = 20;
    further = "";
    open();
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("card_1")) != nullptr; }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // A longer page moves the list's range while it is laid out with the new cards.
    for (const int more : {30, 12}) {
        // Each round gets ids of its own: 101 to 130 for the longer list, then 201 to 212 for the
        // shorter one.
        base += 100;
        n = more;
        controller->refresh();
        const QString firstName = QStringLiteral("card_%1").arg(base + 1);
        ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), firstName) != nullptr; }));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        const QScrollBar* bar = view->scroll()->verticalScrollBar();
        const int screen = view->scroll()->viewport()->height();
        const QWidget* first = shown(view.get(), firstName);
        int seen = 0;
        for (int i = 1; i <= more; ++i) {
            const QWidget* card = shown(view.get(), QStringLiteral("card_%1").arg(base + i));
            if (!card) continue;
            ++seen;
            EXPECT_EQ(card->y() - first->y(), (i - 1) * (120 + 12)) << more << " " << i;
            // Cards may be built up to half a screen below the view. With a viewport of 600 and
            // the bar at 0, a card at y 900 passes and one at 901 does not.
            EXPECT_LE(card->y(), bar->value() + screen + screen / 2) << more << ": card " << i << " is built too far below";
        }
        // The opposite bound: building too few cards fails as well. A viewport of 600 needs at
        // least five, since 5 * 132 = 660 while four give only 528.
        EXPECT_GE(seen * (120 + 12), screen) << more << ": the view is filled";
    }
}

class ShopOrderDetailViewTest : public ::testing::Test {
protected:
    // Only the merchant id can be chosen; the order id is fixed at 5. The view is in place before
    // the controller opens the order, so it follows the load from its start.
    void open(const QString& merchantid = QStringLiteral("9")) {
        ShopOrderDetailDeps d;
        d.api = &api;
        controller = std::make_unique<ShopOrderDetailController>(std::move(d));
        view = std::make_unique<ShopOrderDetailView>(*controller, ShopOrderDetailViewParts{});
        view->resize(420, 900);
        view->show();
        controller->open({{QStringLiteral("merchantid"), merchantid}, {QStringLiteral("orderid"), QStringLiteral("5")}});
    }

    // Picks the answer by the end of the path and ignores the body, so any id gets the same order.
    // The order carries only the masked hint; the name Ali exists in the address answer alone.
    static QCoro::Task<Result> serve(QString path, Json, bool) {
        const Json value = path.endsWith(QLatin1String("/address"))
                               ? Json{{"name", "Ali"}, {"region", "KL"}}
                               : Json{{"order", Json{{"orderid", "5"}, {"merchantid", "9"}, {"no", "A1"}, {"state", 40}, {"method", 4}}},
                                      {"addr_hint", "Jalan ***"},
                                      {"lines", Json::array({Json{{"lineid", "11"}, {"title", "Kopi O"}}})}};
        co_return Result::fromMap(Json{{"state", 1}, {"key", "ok"}, {"value", value}});
    }

    ShopOrderApi api{&ShopOrderDetailViewTest::serve};

    std::unique_ptr<ShopOrderDetailController> controller;
    // Declared last so that it goes before the controller it refers to.
    std::unique_ptr<ShopOrderDetailView> view;
};

TEST_F(ShopOrderDetailViewTest, AnOrderShowsItsSectionsAndTheFullAddressBehindItsRow) {
    open();
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("shop_order_status")) != nullptr; }));
    for (const char* key : {"shop_order_noescrow", "shop_order_lines", "shop_order_line_11", "shop_order_amounts",
                            "shop_order_addr_hint", "shop_order_info", "shop_order_no"})
        EXPECT_NE(shown(view.get(), QString::fromLatin1(key)), nullptr) << key;
    EXPECT_EQ(shown(view.get(), QStringLiteral("shop_order_invoice")), nullptr);
    auto* full = shown<QPushButton>(view.get(), QStringLiteral("shop_order_addr_full"));
    ASSERT_NE(full, nullptr);
    full->click();
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("shop_order_addr_name")) != nullptr; }));
    // This name is not part of the order's answer, so it can only have come from the address
    // request the click made.
    EXPECT_EQ(shown<QLabel>(view.get(), QStringLiteral("shop_order_addr_name"))->text(), "Ali");
}

// serve() would answer with an order for any id, so the not-found body has to come from the page's
// own check of the id.
TEST_F(ShopOrderDetailViewTest, AnIdThatIsNotValidShowsNotFound) {
    open(QStringLiteral("0"));
    ASSERT_TRUE(test::spinUntil([&] { return shown(view.get(), QStringLiteral("shop_order_not_found")) != nullptr; }));
}

}  // namespace
}  // namespace zk
