// The merchant order pages' views offscreen: which rows of the detail show
// for which order (payable falling back to the total, zero discounts left out,
// the hidden address only when it may be revealed, the no-escrow notice for
// crypto, offline and QR rows), the list's rows with their one button, and
// pictures of both pages in both skins (ZK_TEST_SHOTS, docs/screens/shop/morder).
#include "features/shop/morder/shop_morder_detail_controller.h"
#include "features/shop/morder/shop_morder_list_controller.h"
#include "features/shop/morder/ui/shop_morder_detail_view.h"
#include "features/shop/morder/ui/shop_morder_list_view.h"
#include "features/shop/morder/ui/shop_morder_tile.h"

#include "core/json.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "support/english_pack.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_morder_views_test {

// The first widget of that name, at any depth, that would show if root were shown, or null. Going
// through all matches matters because a hidden widget can bear the same name as the visible one.
template <typename W = QWidget>
W* shownIn(QWidget* root, const QString& name) {
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root)) return w;
    return nullptr;
}

// The English pack, so the pictures read as a user sees them.
using EnglishTexts = ::zk::test::EnglishPack;

// Has the signature the detail view's amount part takes, so its address can be handed over
// directly. The widget belongs to the parent it is given.
QWidget* amountText(const ShopAmount& amount, bool bold, QColor color, QWidget* parent) {
    ShopAmountTextArgs a;
    a.size = 14;
    if (bold) a.weight = QFont::Bold;
    a.color = color;
    a.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return new ShopAmountText(amount, a, parent);
}

// The amount is a string in minor units: "5490" with two decimals is 54.90.
Json myr(const char* minor) { return Json{{"fiat", "MYR"}, {"amount", minor}, {"decimals", 2}}; }

Json fullOrder() {
    return Json{
        {"order", Json{{"orderid", "77"}, {"no", "M2026122800000077"}, {"merchantid", "5"}, {"locationid", "3"}, {"state", 20},
                       {"sub", "partial"}, {"deadline_ms", 1767000000000LL}, {"method", 5}, {"total", myr("5490")},
                       {"buyer", Json{{"sn", "1000000000000000007"}, {"nick", "Ann Tan"}}},
                       {"actions", Json::array({"confirm_pay", "deny_pay", "address", "ship", "reject", "refund"})}}},
        {"lines", Json::array({Json{{"lineid", "1"}, {"title", "Kopi beans, medium roast 500 g"}, {"spec", "Whole bean"},
                                    {"qty", "2"}, {"line", myr("3980")}},
                               Json{{"lineid", "2"}, {"title", "Pour-over filter papers"}, {"qty", "1"}, {"line", myr("1510")}}})},
        {"amounts", Json{{"goods", myr("5490")}, {"ship", myr("800")}, {"discount", myr("800")}, {"payable", myr("5490")}}},
        {"pay", Json{{"rows", Json::array({Json{{"payid", "41"}, {"method", 5}, {"state", 10}, {"due", myr("5490")},
                                                {"claim", Json{{"n", 2}, {"times_ms", Json::array({1766900000000LL})}, {"has_shot", true}}}}})}}},
        {"fulfils", Json::array({Json{{"fulfilid", "8"}, {"kind", 1}, {"actions", Json::array({"ship"})},
                                      {"parcels", Json::array({Json{{"parcelid", "3"}, {"carrier", "jnt"}, {"carrier_name", "J&T Express"},
                                                                    {"track_no", "JT0012345678"}, {"ship_ms", 1766950000000LL},
                                                                    {"lines", Json::array({Json{{"lineid", "1"}, {"qty", "1"}}})}}})}}})},
        {"timeline", Json::array({Json{{"step", "created"}, {"actor", "buyer"}, {"at_ms", 1766800000000LL}},
                                  Json{{"step", "paid_claim"}, {"actor", "buyer"}, {"at_ms", 1766900000000LL}}})},
        {"addr_hint", "Ann T. · Petaling Jaya, Selangor"},
        {"note", "Please ring the bell twice."},
    };
}

// Views are built on real controllers whose calls are small fakes answering from Json, with the
// theme and the texts the views look up put in the registry around each test.
class ShopMOrderViewsTest : public ::testing::Test {
protected:
    // Both must be in the registry before a test body runs, since the controllers and views made
    // there may look them up.
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    // The registry and the application outlive the fixture, so the entries and the style sheet are
    // taken back here; otherwise the next test would start with them.
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    // The theme is set in the registry's Themes and also on the application, because the palette
    // and style sheet are what Qt itself paints widgets with.
    void skin(Skins s) {
        find<Themes>().updateTheme(s);
        const ThemeData& theme = themeDataOf(s);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    // Returns a started controller whose order has already arrived, so a view built on it has its
    // rows from the start. The ids passed, 5, 77 and 3, are the store, order and location of
    // fullOrder().
    std::unique_ptr<ShopMOrderDetailController> detailOf(Json value) {
        ShopMOrderDetailDeps d;
        // The one call that is filled in, which answers with the same order however often it is
        // asked.
        d.detail = [value](QString, QString, QString) -> QCoro::Task<ShopOrderDetail> { co_return ShopOrderDetail::fromJson(value); };
        auto c = std::make_unique<ShopMOrderDetailController>(std::move(d), ShopMOrderDetailArgs{"5", "77", "3"});
        c->start();
        // EXPECT and not ASSERT, as an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(test::spinUntil([&] { return c->state().get().detail.has_value(); }));
        return c;
    }
    EnglishTexts texts;
};

// Each case changes one thing in the full order and names the widgets that must, or must not, be
// visible afterwards.
TEST_F(ShopMOrderViewsTest, DetailRowsFollowTheOrder) {
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        QStringList present;
        QStringList absent;
    };
    // The pairs belong together. Without payable the row still shows, from the order's total of
    // 5490, and goes when that is missing too. An empty hint keeps its row as long as "address" is
    // among the actions. Method 5 brings the no-escrow notice and method 1 takes it away.
    // "address" gets the reveal control and no button among the actions.
    const QList<Case> cases = {
        {"payable falls back to the total", [](Json& o) { o["amounts"].erase("payable"); },
         {"shopm_detail_amt_payable"}, {}},
        {"neither payable nor total", [](Json& o) { o["amounts"].erase("payable"); o["order"].erase("total"); },
         {}, {"shopm_detail_amt_payable"}},
        {"a zero discount", [](Json& o) { o["amounts"]["discount"] = myr("0"); }, {}, {"shopm_detail_amt_discount"}},
        {"a discount", [](Json&) {}, {"shopm_detail_amt_discount", "shopm_detail_noescrow"}, {}},
        {"hidden address that may be revealed", [](Json& o) { o["addr_hint"] = ""; },
         {"shopm_detail_addr_hint", "shopm_detail_addr_view", "shopm_detail_addr_logged"}, {}},
        {"no hint and no reveal", [](Json& o) { o["addr_hint"] = ""; o["order"]["actions"] = Json::array({"ship"}); },
         {}, {"shopm_detail_addr_hint", "shopm_detail_addr_view"}},
        {"balance and points rows only", [](Json& o) { o["pay"]["rows"][0]["method"] = 1; },
         {"shopm_detail_pay_41"}, {"shopm_detail_noescrow"}},
        {"the listed buttons", [](Json&) {},
         {"shopm_detail_act_ship", "shopm_detail_act_reject", "shopm_detail_act_refund"}, {"shopm_detail_act_address"}},
    };
    for (const Case& k : cases) {
        // Built anew for each case, so no edit carries over into the next one.
        Json order = fullOrder();
        k.edit(order);
        auto c = detailOf(order);
        // Declared after the controller, so the window and the view inside it are destroyed before
        // the controller the view refers to.
        QWidget window;
        window.resize(420, 2400);
        auto* view = new ShopMOrderDetailView(*c, {}, &window);
        view->resize(window.size());
        window.show();
        // The case's description goes into the message, because a failure inside the loop would
        // otherwise not tell which order it was.
        for (const QString& name : k.present) EXPECT_NE(shownIn(view, name), nullptr) << k.what << ": " << name.toStdString();
        for (const QString& name : k.absent) EXPECT_EQ(shownIn(view, name), nullptr) << k.what << ": " << name.toStdString();
    }
}

// The tile picks one action worth a button from the row and leaves the rest to the detail page.
TEST_F(ShopMOrderViewsTest, TileOffersThePrimaryActionOnly) {
    struct Case {
        Json actions;
        QString button;  // empty: none
    };
    // The place in the array does not decide: confirm_pay is chosen although ship comes first, and
    // accept although reject does. Reject and deliver give no button at all.
    const QList<Case> cases = {
        {Json::array({"ship", "confirm_pay"}), QStringLiteral("shopm_ord_act_77_confirm_pay")},
        {Json::array({"reject", "accept"}), QStringLiteral("shopm_ord_act_77_accept")},
        {Json::array({"reject", "deliver"}), {}},
    };
    for (const Case& k : cases) {
        Json card = fullOrder()["order"];
        card["actions"] = k.actions;
        QStringList acted;
        ShopMOrderTileArgs args;
        args.onAct = [&acted](const QString& a) { acted << a; };
        QWidget window;
        auto* tile = new ShopMOrderTile(ShopOrderCard::fromJson(card), std::move(args), &window);
        window.show();
        // Searches for push buttons of whatever name, so a second, unexpected button would also be
        // caught by the size check.
        const QList<QPushButton*> buttons = tile->findChildren<QPushButton*>();
        if (k.button.isEmpty()) {
            EXPECT_TRUE(buttons.isEmpty()) << k.actions.dump();
            continue;
        }
        ASSERT_EQ(buttons.size(), 1) << k.actions.dump();
        EXPECT_EQ(buttons.first()->objectName(), k.button);
        QTest::mouseClick(buttons.first(), Qt::LeftButton);
        // Section 4 onwards of the object name is the action: "shopm_ord_act_77_confirm_pay"
        // splits at the underscores into shopm, ord, act, 77 and then confirm_pay, whose own
        // underscore is kept.
        EXPECT_EQ(acted, QStringList{k.button.section(QLatin1Char('_'), 4)});
    }
}

TEST_F(ShopMOrderViewsTest, RowsAreBuiltAsTheListNearsItsEndThenTheNextPageIsAsked) {
    // The cursor tells the controller that a further page exists, which is what the end of the
    // scrolling must ask for.
    Json page{{"cursor", "c2"}, {"items", Json::array()}};
    for (int i = 0; i < 30; ++i) {
        Json card = fullOrder()["order"];
        card["orderid"] = std::to_string(100 + i);
        page["items"].push_back(card);
    }
    // The cursor of each list request in order; an empty one is a first load.
    QStringList cursors;
    ShopMOrderListDeps d;
    d.list = [page, &cursors](ShopMListQuery q) -> QCoro::Task<ShopOrderPage> {
        cursors << q.cursor;
        // The second answer has neither rows nor a cursor, so paging ends there and the count of
        // 30 rows stays valid.
        co_return ShopOrderPage::fromJson(q.cursor.isEmpty() ? page : Json{{"items", Json::array()}});
    };
    ShopMOrderListArgs args;
    args.arguments = Json{{"merchantid", "5"}};
    ShopMOrderListController list(std::move(d), std::move(args));
    list.start();
    // The answer is already in the state when the view is made, so the view must also build rows
    // for orders that came before it existed.
    ASSERT_TRUE(test::spinUntil([&] { return !list.state().get().loading; }));
    QWidget window;
    window.resize(480, 900);
    ShopMOrderListViewParts parts;
    // Plain rows of a fixed height take the place of tiles: 30 of them at 200 pixels are 6000 high
    // in a window of 900, so the list has to be scrolled.
    parts.row = [](const ShopOrderCard& o, bool, std::function<void()>, std::function<void(const QString&)>, QWidget* parent) -> QWidget* {
        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("row_") + o.orderid);
        row->setFixedHeight(200);
        return row;
    };
    auto* view = new ShopMOrderListView(list, std::move(parts), &window);
    view->resize(window.size());
    window.show();
    // Counts the visible rows by the prefix of their names, leaving out those that are hidden.
    const auto built = [&] {
        int n = 0;
        for (QWidget* w : view->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^row_"))))
            if (w->isVisibleTo(view)) ++n;
        return n;
    };
    // Only one batch is built although 30 orders are loaded, and no second page has been asked for
    // yet.
    ASSERT_TRUE(test::spinUntil([&] { return built() == ShopMOrderListView::kBatch; }));
    EXPECT_EQ(cursors, QStringList{QString()});
    // Scrolled to the end again and again: every row is built before the next page is asked.
    ASSERT_TRUE(test::spinUntil([&] {
        // The maximum is read again on each pass because it grows as rows are added; a value taken
        // once would stop short of the new end.
        view->scroll()->verticalScrollBar()->setValue(view->scroll()->verticalScrollBar()->maximum());
        return cursors.size() == 2;
    }));
    // Asking for the next page must not come at the cost of rows of the first that were still
    // waiting to be built.
    EXPECT_TRUE(test::spinUntil([&] { return built() == 30; })) << built();
    EXPECT_EQ(cursors.value(1), QStringLiteral("c2"));
}

// A further page and the loads around it keep the rows built; an order whose busy mark
// changes is built again alone, in its place, and found by its name as the new row.
TEST_F(ShopMOrderViewsTest, RowsStayAcrossAnAppendedPageAndAChangedOrderIsBuiltAgainAlone) {
    // Ten orders with ids from the given number on, so the two pages, 100 to 109 and 200 to 209,
    // share no id.
    const auto pageOf = [](int from, const char* cursor) {
        Json page{{"cursor", cursor}, {"items", Json::array()}};
        for (int i = from; i < from + 10; ++i) {
            Json card = fullOrder()["order"];
            card["orderid"] = std::to_string(i);
            page["items"].push_back(card);
        }
        return page;
    };
    ShopMOrderListDeps d;
    d.list = [pageOf](ShopMListQuery q) -> QCoro::Task<ShopOrderPage> {
        co_return ShopOrderPage::fromJson(q.cursor.isEmpty() ? pageOf(100, "c2") : pageOf(200, ""));
    };
    test::ReplyGate accepted;
    // Held from the start, so the accept stays in flight and its busy mark stays up while the rows
    // are examined.
    accepted.held = true;
    // This coroutine suspends, unlike the list call above. A lambda coroutine reads its captures
    // from the lambda object, which therefore has to live until the coroutine is done.
    d.accept = keepCaptures([&accepted](ShopOrderCard) -> QCoro::Task<> { co_await accepted.pass(); });
    ShopMOrderListArgs args;
    args.arguments = Json{{"merchantid", "5"}};
    ShopMOrderListController list(std::move(d), std::move(args));
    // How often the row of each order was built; one means its widget was kept from then on.
    QMap<QString, int> builds;
    QStringList busy;
    ShopMOrderListViewParts parts;
    parts.row = [&](const ShopOrderCard& o, bool isBusy, std::function<void()>, std::function<void(const QString&)>,
                    QWidget* parent) -> QWidget* {
        ++builds[o.orderid];
        if (isBusy) busy << o.orderid;
        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("row_") + o.orderid);
        row->setFixedHeight(200);
        return row;
    };
    QWidget window;
    window.resize(480, 900);
    auto* view = new ShopMOrderListView(list, std::move(parts), &window);
    view->resize(window.size());
    window.show();
    // The view exists before the first load here, so its rows come from changes of the state.
    list.start();
    // Scrolled to the end again and again: both pages come and every row is built.
    ASSERT_TRUE(test::spinUntil([&] {
        view->scroll()->verticalScrollBar()->setValue(view->scroll()->verticalScrollBar()->maximum());
        // Twenty different orders built and an empty cursor together mean that both pages have
        // come and been laid out.
        return builds.size() == 20 && list.state().get().cursor.isEmpty();
    })) << builds.size();
    // The second page was appended: had it caused the first ten rows to be built again, their
    // counts would be two.
    for (auto it = builds.cbegin(); it != builds.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    QWidget* kept = shownIn(view, QStringLiteral("row_101"));
    // A QPointer turns null when its widget is deleted, so the checks below hold whether the old
    // row is already gone or just hidden.
    QPointer<QWidget> old = shownIn(view, QStringLiteral("row_105"));
    ASSERT_TRUE(kept && old);
    // Taken relative to the view, so that the new row can be compared with the place the old one
    // had on screen.
    const QPoint at = old->mapTo(view, QPoint());

    // Index 5 of the first page is order 105, whose row was looked up above.
    list.act(list.state().get().items.at(5), QStringLiteral("accept"));
    ASSERT_TRUE(test::spinUntil([&] { return builds.value(QStringLiteral("105")) == 2; }));
    // The busy flag was passed as true in one build alone, the second one of order 105.
    EXPECT_EQ(busy, QStringList{QStringLiteral("105")});
    for (auto it = builds.cbegin(); it != builds.cend(); ++it)
        if (it.key() != QLatin1String("105")) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_EQ(shownIn(view, QStringLiteral("row_101")), kept);
    // A plain findChild, not shownIn(): even if the old widget still exists, the name has to lead
    // to the new row.
    QWidget* now = view->findChild<QWidget*>(QStringLiteral("row_105"));
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old.data());
    EXPECT_TRUE(!old || !old->isVisibleTo(view));
    EXPECT_TRUE(now->isVisibleTo(view));
    // The rows have the same height, so an equal position means the new one took the old one's
    // slot and the scrolling did not move.
    EXPECT_EQ(now->mapTo(view, QPoint()), at);
    // The accept can now finish and the list reload; waiting for both leaves nothing in flight
    // when the locals it uses are destroyed.
    accepted.release();
    EXPECT_TRUE(test::spinUntil([&] { return list.accepting().get().isEmpty() && !list.state().get().loading; }));
}

// A reload that answers the same orders keeps every row; one whose order changed
// meanwhile builds that order's row alone again.
TEST_F(ShopMOrderViewsTest, AReloadBuildsAgainOnlyTheOrdersThatChanged) {
    // Captured by reference, so setting it changes the next answer without a new controller. At -1
    // it matches no index and the orders come back unchanged.
    int renamed = -1;  // the order whose number the next answer changes
    ShopMOrderListDeps d;
    d.list = [&renamed](ShopMListQuery) -> QCoro::Task<ShopOrderPage> {
        Json page{{"cursor", ""}, {"items", Json::array()}};
        for (int i = 0; i < 6; ++i) {
            Json card = fullOrder()["order"];
            card["orderid"] = std::to_string(300 + i);
            if (i == renamed) card["no"] = "M20261228000009999";
            page["items"].push_back(card);
        }
        co_return ShopOrderPage::fromJson(page);
    };
    ShopMOrderListArgs args;
    args.arguments = Json{{"merchantid", "5"}};
    ShopMOrderListController list(std::move(d), std::move(args));
    QMap<QString, int> builds;
    ShopMOrderListViewParts parts;
    parts.row = [&](const ShopOrderCard& o, bool, std::function<void()>, std::function<void(const QString&)>,
                    QWidget* parent) -> QWidget* {
        ++builds[o.orderid];
        auto* row = new QWidget(parent);
        // Six rows of 100 pixels fit into the window of 900, so they are built without scrolling.
        row->setFixedHeight(100);
        return row;
    };
    QWidget window;
    window.resize(480, 900);
    auto* view = new ShopMOrderListView(list, std::move(parts), &window);
    view->resize(window.size());
    window.show();
    list.start();
    ASSERT_TRUE(test::spinUntil([&] { return builds.size() == 6 && !list.state().get().loading; }));
    // A reload of equal orders changes nothing visible in the rows, so the revision is what shows
    // that the new answer has been taken in.
    const quint64 revision = list.state().get().listRevision;

    list.reload();
    ASSERT_TRUE(test::spinUntil([&] { return list.state().get().listRevision > revision && !list.state().get().loading; }));
    // Still one build each: a new revision alone must not make the view throw away its rows.
    for (auto it = builds.cbegin(); it != builds.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();

    // Index 2 is order 302, whose number then differs from the one its row was built with.
    renamed = 2;
    list.reload();
    ASSERT_TRUE(test::spinUntil([&] { return builds.value(QStringLiteral("302")) == 2; }));
    for (auto it = builds.cbegin(); it != builds.cend(); ++it)
        if (it.key() != QLatin1String("302")) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

// Pictures of the list and the detail in the light and the dark skin.
TEST_F(ShopMOrderViewsTest, PicturesOfTheListAndTheDetail) {
    Json page{{"cursor", ""}, {"counts", Json{{"confirm", 1}, {"accept", 2}, {"ship", 1}}}, {"items", Json::array()}};
    // Per row the action, the state and the sub-state. The state is written as text to keep the
    // array of one type and is turned into a number below.
    const char* steps[][3] = {{"confirm_pay", "20", "await_confirm"}, {"accept", "10", ""}, {"accept", "10", ""}, {"ship", "20", "preparing"}};
    for (int i = 0; i < 4; ++i) {
        Json card = fullOrder()["order"];
        card["orderid"] = std::to_string(70 + i);
        card["no"] = "M20261228000000" + std::to_string(70 + i);
        card["actions"] = Json::array({steps[i][0]});
        card["state"] = std::stoi(steps[i][1]);
        card["sub"] = steps[i][2];
        // The first row alone has method 5 and the no-escrow badge, so the picture shows a row
        // with the notice beside rows without it.
        card["method"] = i == 0 ? 5 : 1;
        card["lines"] = Json::array({Json{{"title", "Kopi beans, medium roast 500 g"}, {"spec", "Whole bean"}, {"qty", "2"}}});
        if (i == 0) card["badges"] = Json::array({"no_escrow"});
        page["items"].push_back(card);
    }
    ShopMOrderListDeps d;
    d.list = [page](ShopMListQuery) -> QCoro::Task<ShopOrderPage> { co_return ShopOrderPage::fromJson(page); };
    ShopMOrderListArgs args;
    args.arguments = Json{{"merchantid", "5"}};
    ShopMOrderListController list(std::move(d), std::move(args));
    list.updateTitle(zk::tr(QStringLiteral("shopm_ord_title")));
    list.start();
    ASSERT_TRUE(test::spinUntil([&] { return !list.state().get().loading; }));
    // Both controllers are loaded once and serve both skins; just the windows and views are made
    // again for each.
    auto detail = detailOf(fullOrder());
    detail->updateTitle(zk::tr(QStringLiteral("shopm_ord_detail_title")));
    for (Skins s : {Skins::light, Skins::dark}) {
        // Applied before the views are built, so that anything they read from the theme while
        // being built already fits the skin.
        skin(s);
        const QString suffix = s == Skins::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        {
            QWidget window;
            window.setAutoFillBackground(true);
            window.resize(480, 900);
            ShopMOrderListViewParts parts;
            // Real tiles this time, as the picture is of them. The open and act callbacks given by
            // the list view are passed on to each tile.
            parts.row = [](const ShopOrderCard& o, bool busy, std::function<void()> open,
                           std::function<void(const QString&)> act, QWidget* parent) -> QWidget* {
                ShopMOrderTileArgs a;
                a.onOpen = std::move(open);
                a.onAct = std::move(act);
                a.busy = busy;
                // A card without a total is drawn with an empty amount, and the default QColor is
                // an invalid one, which sets no particular colour.
                a.total = [](const ShopOrderCard& card, QWidget* p) { return amountText(card.total.value_or(ShopAmount{}), true, QColor(), p); };
                return new ShopMOrderTile(o, std::move(a), parent);
            };
            auto* view = new ShopMOrderListView(list, std::move(parts), &window);
            view->resize(window.size());
            window.show();
            // Order 73 is the last of the four, so the picture is not taken before its row is
            // there.
            ASSERT_TRUE(test::spinUntil([&] { return shownIn(view, QStringLiteral("shopm_ord_card_73")) != nullptr; }));
            EXPECT_NE(shownIn(view, QStringLiteral("shopm_ord_act_70_confirm_pay")), nullptr);
            EXPECT_NE(shownIn(view, QStringLiteral("shopm_ord_noescrow_70")), nullptr);
            // grab() draws the widget into a pixmap, so the picture does not depend on what a
            // screen shows. The suffix keeps the two skins in separate pictures.
            window.grab().save(test::shotPath(QStringLiteral("shopm-orders") + suffix));
        }
        {
            QWidget window;
            window.setAutoFillBackground(true);
            // A grab covers just the widget's own area, so this height decides how much of the
            // long detail page gets into the picture.
            window.resize(480, 1900);
            ShopMOrderDetailViewParts parts;
            parts.amount = &amountText;
            auto* view = new ShopMOrderDetailView(*detail, std::move(parts), &window);
            view->resize(window.size());
            window.show();
            ASSERT_TRUE(test::spinUntil([&] { return shownIn(view, QStringLiteral("shopm_detail_status")) != nullptr; }));
            window.grab().save(test::shotPath(QStringLiteral("shopm-order-detail") + suffix));
        }
    }
}

}  // namespace zk::shop_morder_views_test
