// The after-sale pages' views offscreen: which blocks the refund detail shows
// for each side (the buyer's return address and way to the order, the
// store's missing-address warning, leg controls, kind 3 without amounts),
// every control off while an action runs, and pictures of the detail in both
// roles, both lists, the dispute page and the credit page (ZK_TEST_SHOTS,
// docs/screens/shop/refund).
#include "features/shop/refund/shop_credit_controller.h"
#include "features/shop/refund/shop_dispute_controller.h"
#include "features/shop/refund/shop_refund_detail_controller.h"
#include "features/shop/refund/shop_refund_list_controller.h"
#include "features/shop/refund/ui/shop_credit_view.h"
#include "features/shop/refund/ui/shop_dispute_view.h"
#include "features/shop/refund/ui/shop_refund_detail_view.h"
#include "features/shop/refund/ui/shop_refund_list_tile.h"
#include "features/shop/refund/ui/shop_refund_list_view.h"
#include "features/shop/refund/ui/shop_refund_steps.h"

#include "core/async_util.h"
#include "core/json.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/refund/ui/shop_refund_parts.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_step_timeline.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk::shop_refund_views_test {

// Finds a widget by name as the user would see it inside root: hidden ones are skipped and null
// means not shown. Visibility is judged relative to root, so a view can be searched on its own or
// inside a window. Pages rebuild their bodies, so a pointer from here may go stale after a state
// change and should be looked up again.
template <typename W = QWidget>
W* shownIn(QWidget* root, const QString& name) {
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root)) return w;
    return nullptr;
}

using EnglishTexts = ::zk::test::EnglishPack;

Json refundJson(Json actions, int kind = 2) {
    return Json{
        {"refundid", "31"}, {"orderid", "77"}, {"merchantid", "5"}, {"amount", "3980"}, {"currency", "MYR"}, {"kind", kind},
        {"reason", 3}, {"state", 10}, {"deadline_ms", 1767000000000LL}, {"create_ms", 1766800000000LL},
        {"note", "Both bags arrived torn; beans everywhere."}, {"store_note", ""},
        {"lines", Json::array({Json{{"lineid", "1"}, {"qty", "2"}, {"amount", "3980"}},
                               Json{{"lineid", "9"}, {"qty", "1"}, {"amount", "0"}}})},
        {"proofs", Json::array({"p1", "p2", "p3"})},
        {"return_addr", Json{{"name", "Kopi Corner"}, {"phone", "3-7781 2200"}, {"phone_cc", "60"}, {"country", "Malaysia"},
                             {"region", "Selangor"}, {"detail", "12 Jalan SS2/24, Petaling Jaya"}, {"postcode", "47300"}}},
        {"legs", Json::array({Json{{"execid", "801"}, {"executor", 2}, {"state", 7}, {"asset", "3:0"}, {"units", "25000000000000000"},
                                   {"symbol", "ETH"}, {"decimals", 18}, {"to_addr", "0x8ba1f109551bD432803012645Ac136ddd64DBA72"},
                                   {"txhash", "0x5c504ed432cb51138bcf09aa5e8a410dd4a1e204ef84bfed1be16dfba1b22060"},
                                   {"deadline_ms", 1767100000000LL},
                                   {"addr_history", Json::array({Json{{"address", "0x1111111111111111111111111111111111111111"},
                                                                      {"at_ms", 1766000000000LL}, {"replaced_ms", 1766100000000LL}}})}},
                              Json{{"execid", "802"}, {"executor", 2}, {"state", 5}, {"asset", "MYR"}, {"units", "1000"},
                                   {"debt", "300"}, {"deadline_ms", 1767100000000LL}}})},
        {"actions", std::move(actions)}};
}

// The order behind refundJson(): the order id, the merchant id and the line ids 1 and 9 must match
// it, since the refund carries no titles and no gift flag of its own. The timeline entries name
// refund 31 in their args, which is how the refund's page picks its steps out of the order's.
Json orderJson() {
    return Json{{"order", Json{{"orderid", "77"}, {"merchantid", "5"}, {"buyer", Json{{"sn", "1000000000000000007"}, {"nick", "Ann Tan"}}}}},
                {"lines", Json::array({Json{{"lineid", "1"}, {"title", "Kopi beans, medium roast 500 g"}},
                                       Json{{"lineid", "9"}, {"title", "Tote bag"}, {"gift", true}}})},
                {"timeline", Json::array({Json{{"step", "refund_applied"}, {"actor", "buyer"}, {"at_ms", 1766800000000LL},
                                               {"args", Json{{"refundid", "31"}}}},
                                          Json{{"step", "refund"}, {"actor", "store"}, {"at_ms", 1766900000000LL},
                                               {"args", Json{{"refundid", "31"}, {"state", "40"}}}}})}};
}

class ShopRefundViewsTest : public ::testing::Test {
protected:
    // The translator is bound before anything asks for a text, and Themes is registered before
    // skin() looks it up. Every test starts in the light skin, whatever the one before it left
    // behind.
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        skin(Skins::light);
    }
    // The translator is a member of the fixture that the registry merely points to, so the pointer
    // is cleared before the member dies.
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    void skin(Skins s) {
        find<Themes>().updateTheme(s);
        const ThemeData& theme = themeDataOf(s);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    // A controller already loaded with the given refund, seen by the buyer or the store. A test
    // that passes a signal as hang gets an ack that doesn't finish until the signal is emitted,
    // which holds the page in its busy state for as long as the test needs.
    std::unique_ptr<ShopRefundDetailController> detailOf(Json refund, bool store, std::shared_ptr<FlightSignal> hang = {}) {
        ShopRefundDetailDeps d;
        d.detail = [refund](QString, QString, bool) -> QCoro::Task<ShopRefund> { co_return *ShopRefund::fromJson(refund); };
        d.order = [](QString, QString, bool) -> QCoro::Task<ShopOrderDetail> { co_return ShopOrderDetail::fromJson(orderJson()); };
        // The store has no return address, which brings up its warning. The address the buyer sees
        // is another one, carried by the refund itself.
        d.returnAddr = [](QString) -> QCoro::Task<std::optional<ShopReturnAddr>> { co_return std::nullopt; };
        // Each confirmation is answered with yes at once, so a click runs straight into its
        // action.
        d.confirm = [](ConfirmDialogArgs) -> QCoro::Task<bool> { co_return true; };
        // A coroutine lambda reads its captures from the lambda object, not from its own frame.
        // This is the one that can stay suspended, so its captures have to be kept alive until it
        // ends.
        d.ack = keepCaptures([hang](ShopRefund, QString) -> QCoro::Task<> {
            if (hang) co_await qCoro(hang.get(), &FlightSignal::done);
        });
        auto c = std::make_unique<ShopRefundDetailController>(std::move(d), ShopRefundDetailArgs{"5", "31", store});
        c->updateTitle(zk::tr(QStringLiteral("shopr_detail_title")));
        c->start();
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one. After a timeout the controller still comes back and the
        // test's own checks fail.
        EXPECT_TRUE(test::spinUntil([&] { return c->state().get().order.has_value(); }));
        return c;
    }
    void shoot(QWidget& window, const QString& name) { window.grab().save(test::shotPath(name)); }
    EnglishTexts texts;
};

TEST_F(ShopRefundViewsTest, EachSideSeesItsOwnBlocksOfTheRefund) {
    // The list of actions holds "agree" as well, which belongs to the store: the view has to go by
    // the side as well as by the list. The store's refund below does the same with "cancel".
    auto buyer = detailOf(refundJson(Json::array({"ack", "cancel", "agree"})), false);
    ShopRefundDetailView b(*buyer, {});
    b.resize(480, 2400);
    b.show();
    // The body is built over several turns, so a missing widget proves nothing until
    // bodyComplete(). The tall view lets more of the parts come early.
    ASSERT_TRUE(test::spinUntil([&] { return shownIn(&b, "shopr_status") != nullptr && b.bodyComplete(); }));
    EXPECT_NE(shownIn(&b, "shopr_return_addr"), nullptr);
    EXPECT_NE(shownIn(&b, "shopr_view_order"), nullptr);
    // The action "ack" is given for the refund as a whole, but its control appears on leg 801 and
    // not on 802. For the store below, "proof" falls the other way round.
    EXPECT_NE(shownIn(&b, "shopr_act_ack_801"), nullptr);
    EXPECT_EQ(shownIn(&b, "shopr_act_ack_802"), nullptr);
    EXPECT_NE(shownIn(&b, "shopr_act_cancel"), nullptr);
    EXPECT_EQ(shownIn(&b, "shopmr_act_agree"), nullptr);
    EXPECT_EQ(shownIn(&b, "shopmr_no_return_addr"), nullptr);
    EXPECT_NE(shownIn(&b, "shopr_gift_9"), nullptr);
    EXPECT_NE(shownIn(&b, "shopr_timeline"), nullptr);
    // The key of a replaced address is made of the leg's id and the time of the address, so
    // several old addresses of one leg stay apart.
    EXPECT_NE(shownIn(&b, "shopr_leg_old_801_1766000000000"), nullptr);
    EXPECT_NE(shownIn(&b, "shopr_leg_debt_802"), nullptr);
    EXPECT_EQ(shownIn(&b, "shopr_leg_debt_801"), nullptr);

    auto store = detailOf(refundJson(Json::array({"agree", "proof", "cancel"})), true);
    // The store's address is loaded apart from the order, and detailOf() waits for the order
    // alone. Until it is loaded, nobody can tell a missing address from one still on its way.
    ASSERT_TRUE(test::spinUntil([&] { return store->state().get().storeAddrLoaded; }));
    ShopRefundDetailView s(*store, {});
    s.resize(480, 2400);
    s.show();
    ASSERT_TRUE(test::spinUntil([&] { return shownIn(&s, "shopr_status") != nullptr && s.bodyComplete(); }));
    EXPECT_NE(shownIn(&s, "shopmr_no_return_addr"), nullptr);
    EXPECT_NE(shownIn(&s, "shopmr_go_return_addr"), nullptr);
    EXPECT_NE(shownIn(&s, "shopmr_act_proof_802"), nullptr);
    EXPECT_EQ(shownIn(&s, "shopmr_act_proof_801"), nullptr);
    EXPECT_EQ(shownIn(&s, "shopr_act_cancel"), nullptr);
    EXPECT_EQ(shownIn(&s, "shopr_return_addr"), nullptr);
    EXPECT_EQ(shownIn(&s, "shopr_view_order"), nullptr);

    auto goods = detailOf(refundJson(Json::array(), 3), false);
    ShopRefundDetailView g(*goods, {});
    g.resize(480, 2400);
    g.show();
    ASSERT_TRUE(test::spinUntil([&] { return shownIn(&g, "shopr_status") != nullptr && g.bodyComplete(); }));
    EXPECT_EQ(shownIn(&g, "shopr_amount"), nullptr);
    EXPECT_EQ(shownIn(&g, "shopr_line_amount_1"), nullptr);
    EXPECT_EQ(shownIn(&g, "shopr_actions"), nullptr);
}

TEST_F(ShopRefundViewsTest, WhileAnActionRunsEveryControlIsOff) {
    // Shared by the test and the ack, so the signal stays alive for whichever of them needs it
    // longer.
    auto hang = std::make_shared<FlightSignal>();
    auto c = detailOf(refundJson(Json::array({"ack", "cancel"})), false, hang);
    ShopRefundDetailView v(*c, {});
    v.resize(480, 2400);
    v.show();
    ASSERT_TRUE(test::spinUntil([&] { return shownIn<QPushButton>(&v, "shopr_act_ack_801") != nullptr; }));
    shownIn<QPushButton>(&v, "shopr_act_ack_801")->click();
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().busy; }));
    // The body is rebuilt on the next turn after the change, its parts over the turns after.
    ASSERT_TRUE(test::spinUntil([&] {
        // Looked up again on each turn: the rebuilt body has new buttons, and one from the old
        // body would never change. bodyComplete() makes sure the buttons checked next exist.
        auto* b = shownIn<QPushButton>(&v, "shopr_act_cancel");
        return b && !b->isEnabled() && v.bodyComplete();
    }));
    // The way to the order is off too, although it changes nothing on the refund.
    for (const char* key : {"shopr_act_cancel", "shopr_act_ack_801", "shopr_view_order"})
        EXPECT_FALSE(shownIn<QPushButton>(&v, key)->isEnabled()) << key;
    // Lets the suspended ack run to its end. The controller then drops busy, and the body is built
    // again with its controls on, which takes further turns.
    Q_EMIT hang->done();
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().busy; }));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* b = shownIn<QPushButton>(&v, "shopr_view_order");
        return b && b->isEnabled();
    }));
}

// A refund of many legs shows the parts the window reaches with the body and
// the rest on later turns: each later part goes after the one before it in the
// tab order (not after what the window holds below the page), and a body made
// again while scrolled holds the part at the place scrolled to at once.
TEST_F(ShopRefundViewsTest, ALongRefundComesInTurnsInItsTabOrderAndKeepsThePlaceScrolledTo) {
    // Eight legs, 801 to 808, are too tall for the window of 900 below, so some parts must come on
    // later turns. Each is in state 7 and so has an ack button, which gives the tab order one stop
    // per leg.
    constexpr int kLegs = 8;
    Json refund = refundJson(Json::array({"ack", "cancel"}));
    Json legs = Json::array();
    for (int i = 0; i < kLegs; ++i)
        legs.push_back(Json{{"execid", std::to_string(801 + i)}, {"executor", 2}, {"state", 7}, {"asset", "MYR"},
                            {"units", "1000"}, {"deadline_ms", 1767100000000LL}});
    refund["legs"] = legs;
    auto c = detailOf(refund, false);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* view = new ShopRefundDetailView(*c, {});
    column->addWidget(view);
    // Made after the page: the window's tab order ends with it.
    auto* after = new QPushButton(QStringLiteral("after"));
    column->addWidget(after);
    window.resize(480, 900);
    window.show();
    // Asked before the event loop gets a turn. If the body were complete already, the test would
    // say nothing about parts that come later.
    EXPECT_FALSE(view->bodyComplete());
    ASSERT_TRUE(test::spinUntil([&] { return view->bodyComplete() && shownIn(view, "shopr_act_cancel") != nullptr; }));

    QStringList order;
    // The focus chain is a ring, so the walk from the first leg's button has to meet "after"
    // sooner or later. A part added at the end of the window's chain would lie behind "after", be
    // missed by the walk and leave a gap in the list. Labels and other stops are filtered out, so
    // the names compare directly.
    for (QWidget* w = shownIn(view, "shopr_act_ack_801"); w && w != after; w = w->nextInFocusChain())
        if (w->isVisibleTo(&window) && (w->focusPolicy() & Qt::TabFocus) && w->objectName().startsWith(QLatin1String("shopr_act_")))
            order << w->objectName();
    QStringList expected;
    for (int i = 0; i < kLegs; ++i) expected << QStringLiteral("shopr_act_ack_%1").arg(801 + i);
    expected << QStringLiteral("shopr_act_cancel");
    EXPECT_EQ(order, expected);

    // Scrolled to the last leg and made again: that leg is in the new body at once, and the place stays.
    auto* form = shownIn<QScrollArea>(view, "shopr_detail_body");
    ASSERT_NE(form, nullptr);
    QWidget* lastLeg = shownIn(view, "shopr_leg_808");
    ASSERT_NE(lastLeg, nullptr);
    // The place is read once the column has grown to what its last parts ask: until the
    // scroll area has its turn, a busy machine shows the parts squeezed into the old height.
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* inner = form->widget();
        return inner->height() >= inner->heightForWidth(inner->width()) &&
               lastLeg->height() == lastLeg->heightForWidth(lastLeg->width());
    }));
    // The value of the bar is the content's y at the top of the view, so the top of the last leg
    // is placed there. Qt cuts the value to the bar's range, hence the place is read back instead
    // of assumed.
    form->verticalScrollBar()->setValue(lastLeg->mapTo(form->widget(), QPoint()).y());
    const int place = form->verticalScrollBar()->value();
    // Beyond the first window height of 900, the last leg isn't among the parts a body shows when
    // built from its top, so finding it in the new body at once means the place was taken into
    // account.
    ASSERT_GT(place, 900);
    view->rebuild();
    // The old scroll area may still exist for a while, so the new one is taken from the view and
    // compared with it. The leg is then sought with findChild(), as the question is whether it has
    // been made, not whether it is shown yet, and no turn of the event loop comes in between.
    auto* again = qobject_cast<QScrollArea*>(view->currentBody());
    ASSERT_TRUE(again && again != form);
    EXPECT_NE(again->findChild<QWidget*>(QStringLiteral("shopr_leg_808")), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return view->bodyComplete() && again->verticalScrollBar()->value() == place; }));
}

// The refund's steps drawn by one widget look as the kit's step timeline of
// the same steps: the rail's dots and lines, the lines of each step, their cut
// at a narrow width, in either skin; a screen reader reads them from it.
TEST_F(ShopRefundViewsTest, TheDrawnStepsLookAsTheStepTimelineOfThem) {
    Json timeline = Json::array();
    // Thirty steps an hour apart. Those at 6, 13, 20 and 27 name refund 32, which gives the pick
    // something to tell apart. Even if it drops all four, 26 remain, more than the 20 asked for
    // below.
    for (int i = 0; i < 30; ++i) {
        const char* kinds[] = {"refund_applied", "refund", "dispute_opened", "refund"};
        // The last actor is empty, so a step without an actor is compared as well.
        const char* actors[] = {"buyer", "store", "buyer", ""};
        timeline.push_back(Json{{"step", kinds[i % 4]}, {"actor", actors[i % 4]}, {"at_ms", 1766000000000LL + i * 3600000LL},
                                {"args", Json{{"refundid", i % 7 == 6 ? "32" : "31"}, {"disputeid", "61"}, {"state", "40"}}}});
    }
    const ShopOrderDetail order =
        ShopOrderDetail::fromJson(Json{{"order", Json{{"orderid", "77"}, {"merchantid", "5"}}}, {"timeline", timeline}});
    struct Case {
        Skins skin;
        int width;
    };
    for (const Case& k : {Case{Skins::light, 420}, Case{Skins::light, 150}, Case{Skins::dark, 420}}) {
        SCOPED_TRACE(k.width);
        skin(k.skin);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // Without margins both widgets get exactly the width of the case, and the stretch below
        // takes the spare height. Neither is pulled taller than it asks, which would spoil the
        // comparison.
        column->setContentsMargins(0, 0, 0, 0);
        auto* kit = new ShopRefundTimeline(order.timeline, QStringLiteral("31"), QStringLiteral("61"));
        auto* drawn = new ShopRefundSteps(order.timeline, QStringLiteral("31"), QStringLiteral("61"));
        column->addWidget(kit);
        column->addWidget(drawn);
        column->addStretch(1);
        window.resize(k.width, 4000);
        window.show();
        const qsizetype picked = ShopRefundTimeline::pick(order.timeline, QStringLiteral("31"), QStringLiteral("61")).size();
        ASSERT_GT(picked, 20) << "longer than a screen";
        ASSERT_EQ(drawn->steps().size(), picked);
        // Every step's row made and shown (a row joins a shown timeline a turn after it is made), and laid out.
        ASSERT_TRUE(test::spinUntil([&] {
            // The kit's timeline adds its rows over several turns, so it is ready once all picked
            // rows are there and visible and its height has reached its size hint. Grabbing it
            // earlier would compare a full drawing with a partial one.
            auto* rows = kit->findChild<AppStepTimeline*>();
            return rows && rows->rows().size() == picked &&
                   std::all_of(rows->rows().cbegin(), rows->rows().cend(), [](QWidget* row) { return row->isVisible(); }) &&
                   kit->height() == kit->sizeHint().height();
        }));
        EXPECT_EQ(drawn->size(), kit->size());
        // Compares pixel by pixel, so a colour, a line or a cut text that differs is enough to
        // fail. The sizes are compared on their own first, which tells a layout difference from a
        // drawing one.
        EXPECT_TRUE(drawn->grab().toImage() == kit->grab().toImage());
        EXPECT_TRUE(drawn->accessibleName().startsWith(drawn->steps().first().title));
    }
    skin(Skins::light);
}

// A list's tile draws what the kit's tile shows of a refund, as it shows it:
// every kind (kind 3 without an amount), an amount without its currency, a
// deadline or none, a reason cut short at a narrow width, in either skin
// (the list's hidden labels made in the first and kept, as a list keeps them).
TEST_F(ShopRefundViewsTest, TheListTileLooksAsTheKitTile) {
    QWidget list;
    // One set of stamps serves all the cases, so the dark tiles use labels first made in the light
    // skin. It belongs to the list widget, which is declared outside the loops and so outlives
    // each window with its tiles.
    auto* stamps = new ShopRefundTileStamps(&list);
    struct Case {
        Skins skin;
        int width;
    };
    for (const Case& k : {Case{Skins::light, 448}, Case{Skins::light, 170}, Case{Skins::dark, 448}}) {
        skin(k.skin);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << k.width << " refund " << i);
            // The remainders spread the cases over eight refunds: kind 3 at 2 and 6, state 50 at
            // 0, 3 and 6, a deadline at the odd ones, no currency at 5. Refund 5, for example, has
            // kind 2, reason 6, state 10, the amount 9950 without a currency, and a deadline.
            const ShopRefund refund = *ShopRefund::fromJson(Json{{"refundid", std::to_string(31 + i)}, {"merchantid", "5"},
                                                                  {"kind", i % 4 + 1}, {"reason", i % 9 + 1},
                                                                  {"state", i % 3 ? 10 : 50}, {"amount", std::to_string(1990 * i)},
                                                                  {"currency", i == 5 ? "" : "MYR"},
                                                                  {"deadline_ms", i % 2 ? 1767000000000LL : 0}});
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            column->setContentsMargins(0, 0, 0, 0);
            auto* kit = new ShopRefundTile(refund, true, [] {});
            auto* drawn = new ShopRefundListTile(refund, true, stamps, [] {});
            column->addWidget(kit);
            column->addWidget(drawn);
            column->addStretch(1);
            window.resize(k.width, 900);
            window.show();
            ASSERT_TRUE(test::spinUntil([&] { return kit->isVisible() && drawn->isVisible() && drawn->height() > 0; }));
            // Being visible with a height doesn't mean the layout is final. Pending layout
            // requests are delivered and the layout is run once more, so both tiles have their
            // last size before they are compared.
            QCoreApplication::sendPostedEvents();
            window.layout()->activate();
            EXPECT_EQ(drawn->size(), kit->size());
            EXPECT_TRUE(drawn->grab().toImage() == kit->grab().toImage());
            // The tile paints its text instead of holding labels a test could search, so the state
            // is read from the tile itself and also looked for in what a screen reader gets.
            EXPECT_EQ(drawn->stateText(), shopRefundStateText(refund.state));
            EXPECT_TRUE(drawn->accessibleName().contains(drawn->stateText()));
        }
    }
    skin(Skins::light);
}

// The tiles of either list are built once: a reload where one refund moved on
// builds its tile again in its place, a page appended builds only its own
// tiles, and the list kept stays where it was scrolled.
TEST_F(ShopRefundViewsTest, TilesStayAcrossAnAppendedPageAndAChangedRefundIsBuiltAgainAlone) {
    for (bool store : {true, false}) {
        SCOPED_TRACE(store ? "store" : "buyer");
        const QString key = store ? QStringLiteral("shopmr_list") : QStringLiteral("shopr_list");
        // The page function reads this by reference, so setting it to 50 and reloading gives the
        // same list with only refund 105 moved on.
        int changedState = 10;
        ShopRefundListDeps d;
        const auto pageAt = [&changedState](QString cursor) -> QCoro::Task<ShopRefundPage> {
            // An empty cursor gives refunds 100 to 109 and the cursor "110"; any other gives 200
            // to 209 and an empty cursor, which ends the list. The second page only needs ids
            // unlike the first.
            const int from = cursor.isEmpty() ? 100 : 200;
            Json items = Json::array();
            for (int i = from; i < from + 10; ++i)
                items.push_back(Json{{"refundid", std::to_string(i)},
                                     {"merchantid", "5"},
                                     {"kind", 2},
                                     {"reason", 3},
                                     {"state", i == 105 ? changedState : 10},
                                     {"amount", "3980"},
                                     {"currency", "MYR"}});
            co_return ShopRefundPage::fromJson(Json{{"items", items}, {"cursor", cursor.isEmpty() ? "110" : ""}});
        };
        d.mList = [pageAt](QString, QString cursor, QString) { return pageAt(cursor); };
        d.list = pageAt;
        ShopRefundListArgs args;
        args.store = store;
        args.merchantId = "5";
        // Declared before the window, so the view in the window is destroyed before the controller
        // it refers to.
        ShopRefundListController c(std::move(d), args);
        c.start();
        QWidget window;
        window.resize(480, 900);
        auto* view = new ShopRefundListView(c, {}, &window);
        view->resize(window.size());
        window.show();
        // A refund has two widgets: the card is its tile, and the slot is the place in the list
        // that holds it. A slot can stay while its card is made again or dropped, so the two are
        // looked up and compared apart.
        const auto tileOf = [&](int id) { return shownIn(view, QStringLiteral("shopr_card_") + QString::number(id)); };
        const auto placeOf = [&](int id) { return shownIn(view, QStringLiteral("shopr_slot_") + QString::number(id)); };
        ASSERT_TRUE(test::spinUntil([&] { return tileOf(109) != nullptr; }));
        // QPointer turns null when its widget is deleted. A plain pointer could equal a new tile
        // that happens to be made at the old address, and a rebuild would then go unnoticed.
        QMap<int, QPointer<QWidget>> drawn;
        QMap<int, QPointer<QWidget>> places;
        for (int id = 100; id < 110; ++id) {
            drawn[id] = tileOf(id);
            places[id] = placeOf(id);
            ASSERT_NE(places[id], nullptr) << id;
        }
        const auto stateOf = [&] {
            auto* tile = shownIn<ShopRefundListTile>(view, "shopr_card_105");
            return tile ? tile->stateText() : QString();
        };
        const QString stateBefore = stateOf();
        const QPoint at = drawn[105]->mapTo(view, QPoint());

        changedState = 50;
        c.reload();
        // The tile at 105 must be there and be another than before. Asking only for a difference
        // would also be met in the moment when the old tile is gone and no new one has been made.
        ASSERT_TRUE(
            test::spinUntil([&] { return !c.state().get().loading && tileOf(105) && tileOf(105) != drawn[105]; }));
        EXPECT_NE(stateOf(), stateBefore);
        // The new tile stands at the same point of the view, so the list neither jumped nor moved
        // the refund.
        EXPECT_EQ(tileOf(105)->mapTo(view, QPoint()), at);
        for (int id = 100; id < 110; ++id)
            if (id != 105) {
                EXPECT_EQ(tileOf(id), drawn[id]) << id;
                EXPECT_EQ(placeOf(id), places[id]) << id;
            }
        // The rebuilt tile and its place are the ones to be kept from here on, so they replace the
        // earlier pair before the second page comes.
        drawn[105] = tileOf(105);
        places[105] = placeOf(105);

        // Scrolled to its end: the next page comes and only its tiles are built.
        const QPointer<QScrollArea> scrolled = shownIn<QScrollArea>(view, key);
        ASSERT_NE(scrolled, nullptr);
        QPointer<QScrollArea> list = scrolled;
        // The bar is sent to its end again on each turn, because the range grows when the page is
        // appended and the former end is then no longer the last. It is done when the cursor is
        // empty, nothing is loading and the last tile, 209, is shown.
        ASSERT_TRUE(test::spinUntil([&] {
            if (!list) list = shownIn<QScrollArea>(view, key);
            if (list) list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
            return c.state().get().cursor.isEmpty() && !c.state().get().loadingMore && tileOf(209) != nullptr;
        }));
        // The places stay; a tile still near the view is the one drawn (those
        // scrolled far out of view may have gone, to be made again when back).
        for (int id = 100; id < 110; ++id) {
            EXPECT_EQ(placeOf(id), places[id]) << id;
            if (tileOf(id)) EXPECT_EQ(tileOf(id), drawn[id]) << id;
        }
        // The pointer taken before the append must still be alive and be the area now shown: a
        // list built anew would lose the user's place even if its tiles looked right.
        EXPECT_TRUE(scrolled && shownIn<QScrollArea>(view, key) == scrolled.data());
        EXPECT_EQ(shownIn(view, key + "_more"), nullptr);

        // The kept list stays where its user scrolled when its height changes.
        ASSERT_TRUE(scrolled);
        QScrollBar* bar = scrolled->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const int place = bar->value();
        // The range is the content's height less the view's, so going from 900 to 700 makes it
        // larger. A changed maximum is thus the sign that the new height has reached the list, and
        // checking the place before that would prove nothing.
        const int range = bar->maximum();
        window.resize(480, 700);
        view->resize(window.size());
        ASSERT_TRUE(test::spinUntil([&] { return bar->maximum() != range; }));
        EXPECT_EQ(bar->value(), place);
    }
}

// A long list holds tiles only near the view: the first screen's at once,
// the end's once scrolled there (the top's then gone), and a tile made late
// opens its refund like any other.
TEST_F(ShopRefundViewsTest, ALongListMakesItsTilesOnlyNearTheView) {
    // All the refunds come in one page with an empty cursor, so the number of tiles is limited by
    // the view and not by paging.
    constexpr int kRefunds = 300;
    ShopRefundListDeps d;
    d.mList = [](QString, QString, QString) -> QCoro::Task<ShopRefundPage> {
        Json items = Json::array();
        for (int i = 0; i < kRefunds; ++i)
            items.push_back(Json{{"refundid", std::to_string(1000 + i)}, {"merchantid", "5"}, {"kind", i % 4 + 1},
                                 {"reason", i % 9 + 1}, {"state", i % 3 ? 10 : 50}, {"amount", "3980"},
                                 {"currency", i % 7 ? "MYR" : ""}, {"deadline_ms", i % 2 ? 1767000000000LL : 0}});
        co_return ShopRefundPage::fromJson(Json{{"items", items}, {"cursor", ""}});
    };
    QStringList opened;
    d.open = [&opened](QString, QString refundid, bool) -> QCoro::Task<> {
        opened << refundid;
        co_return;
    };
    ShopRefundListArgs args;
    args.store = true;
    args.merchantId = "5";
    ShopRefundListController c(std::move(d), args);
    c.start();
    QWidget window;
    window.resize(480, 900);
    auto* view = new ShopRefundListView(c, {}, &window);
    view->resize(window.size());
    window.show();
    const auto tileOf = [&](int i) { return shownIn(view, QStringLiteral("shopr_card_") + QString::number(1000 + i)); };
    // Counts tiles whether shown or hidden, so tiles that were merely hidden far from the view
    // would count against the limit.
    const auto tiles = [&] { return view->findChildren<ShopRefundListTile*>().size(); };
    ASSERT_TRUE(test::spinUntil([&] { return tileOf(0) != nullptr; }));
    // Every refund has its place from the start although few have a tile, so the list can be
    // scrolled to its end before the tiles there are made.
    EXPECT_EQ(view->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^shopr_slot_"))).size(), kRefunds);
    EXPECT_LT(tiles(), 40);

    QScrollArea* list = shownIn<QScrollArea>(view, QStringLiteral("shopmr_list"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::spinUntil([&] {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        // Both ends are asked for: the last tile has been made and the first has gone. Without the
        // second half, a list that kept all it ever made would pass this wait.
        return tileOf(kRefunds - 1) != nullptr && tileOf(0) == nullptr;
    }));
    EXPECT_LT(tiles(), 40);
    QWidget* last = tileOf(kRefunds - 1);
    // A real click in the middle of a tile made late. It must open refund 1299, that is 1000 + 300
    // - 1, and just once, since the list of opened ids is compared as a whole.
    QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QString::number(1000 + kRefunds - 1)});
}

TEST_F(ShopRefundViewsTest, PicturesOfThePages) {
    // Puts a view without a parent into a window for its picture. The view must join before
    // show(), as a child added to a window already on screen stays hidden until shown itself. The
    // filled background gives the picture the skin's colour behind the view.
    const auto frame = [](QWidget& window, QWidget* view, int h) {
        window.setAutoFillBackground(true);
        window.resize(480, h);
        view->setParent(&window);
        view->resize(window.size());
        window.show();
    };
    for (Skins sk : {Skins::light, Skins::dark}) {
        skin(sk);
        const QString suffix = sk == Skins::dark ? "-dark" : "-light";
        for (bool store : {false, true}) {
            auto c = detailOf(refundJson(store ? Json::array({"agree", "reject", "proof"}) : Json::array({"ack", "cancel", "addr"})),
                              store);
            // The store's picture waits for its address as well, so that the warning about it is
            // in the picture.
            if (store) ASSERT_TRUE(test::spinUntil([&] { return c->state().get().storeAddrLoaded; }));
            QWidget window;
            auto* view = new ShopRefundDetailView(*c, {});
            frame(window, view, 2300);
            ASSERT_TRUE(test::spinUntil([&] { return shownIn(view, "shopr_status") != nullptr && view->bodyComplete(); }));
            shoot(window, QString("shopr-detail-") + (store ? "store" : "buyer") + suffix);
        }
    }
    skin(Skins::light);
    for (bool store : {false, true}) {
        ShopRefundListDeps d;
        const auto page = [](bool s) {
            Json items = Json::array();
            // Five refunds, each in another state. The amounts run 1000, 1990, 2980, 3970, 4960;
            // the third has no currency, and the first two have a deadline. The store's page also
            // has a cursor, so more can follow there, while the buyer's list ends.
            const int states[] = {10, 20, 50, 70, 91};
            for (int i = 0; i < 5; ++i)
                items.push_back(Json{{"refundid", std::to_string(31 + i)}, {"merchantid", "5"}, {"kind", i % 4 + 1}, {"reason", i + 1},
                                     {"state", states[i]}, {"amount", std::to_string(1000 + 990 * i)}, {"currency", i == 2 ? "" : "MYR"},
                                     {"deadline_ms", i < 2 ? 1767000000000LL : 0}});
            return ShopRefundPage::fromJson(Json{{"items", items}, {"cursor", s ? "40" : ""}});
        };
        d.list = [page](QString) -> QCoro::Task<ShopRefundPage> { co_return page(false); };
        d.mList = [page](QString, QString, QString) -> QCoro::Task<ShopRefundPage> { co_return page(true); };
        ShopRefundListArgs args;
        args.store = store;
        args.merchantId = "5";
        // Set for both sides, so the check below rests on the side alone: the buyer gets no link
        // to a return address even with this allowed.
        args.canEditAddr = true;
        ShopRefundListController c(std::move(d), args);
        c.updateTitle(zk::tr(store ? QStringLiteral("shopmr_title") : QStringLiteral("shopr_list_title")));
        c.start();
        QWidget window;
        auto* view = new ShopRefundListView(c, {});
        frame(window, view, 900);
        ASSERT_TRUE(test::spinUntil([&] { return shownIn(view, "shopr_card_35") != nullptr; }));
        // Only the store's list leads to its return address.
        EXPECT_EQ(shownIn(view, "shopmr_return_addr") != nullptr, store);
        shoot(window, QString("shopr-list-") + (store ? "store" : "buyer"));
    }
    {
        ShopDisputeDeps d;
        d.dispute = [](QString, QString, bool) -> QCoro::Task<ShopDispute> {
            // A chat handed in as evidence is JSON inside JSON: it is dumped to a string and
            // travels as the text of the first piece of evidence, of kind 2. The second piece, of
            // kind 1, has plain text and two files, so the picture holds both forms.
            const Json chat{{"text", "The store agreed to take them back."},
                            {"msgs", Json::array({Json{{"msgid", "11"}, {"from_sn", "1000000000000000007"}, {"sent_ms", 1766900000000LL},
                                                       {"type", 1}, {"text", "Both bags were torn, can I send them back?"}},
                                                  Json{{"msgid", "12"}, {"from_sn", "2000000000000000042"}, {"sent_ms", 1766900600000LL},
                                                       {"type", 1}, {"text", "Yes, please send them back."}}})}};
            co_return *ShopDispute::fromJson(Json{
                {"disputeid", "61"}, {"merchantid", "5"}, {"orderid", "77"}, {"kind", 1}, {"state", 40}, {"currency", "MYR"},
                {"rounds_max", 3}, {"rounds", Json{{"b", 1}, {"s", 1}}}, {"actions", Json::array({"evidence"})},
                {"verdict", Json{{"result", "partial"}, {"refund_amount", "2000"}, {"liable", "store"}, {"penalty_code", 1},
                                 {"note", "Half of the amount goes back."}, {"at", 1767000000000LL}}},
                {"evidence", Json::array({Json{{"evid", "1"}, {"party", 1}, {"round", 1}, {"kind", 2}, {"text", chat.dump()},
                                               {"create_ms", 1766950000000LL}},
                                          Json{{"evid", "2"}, {"party", 2}, {"round", 1}, {"kind", 1}, {"text", "Sent intact."},
                                               {"files", Json::array({"e1", "e2"})}, {"create_ms", 1766960000000LL}}})}});
        };
        // Opened as the buyer. The dispute has a verdict but still lists "evidence" among its
        // actions, and the control must follow that list.
        ShopDisputeController c(std::move(d), {"5", "61", false});
        c.updateTitle(zk::tr(QStringLiteral("shopd_title")));
        c.start();
        QWidget window;
        auto* view = new ShopDisputeView(c, {});
        frame(window, view, 1500);
        ASSERT_TRUE(test::spinUntil([&] { return shownIn(view, "shopd_verdict") != nullptr; }));
        EXPECT_NE(shownIn(view, "shopd_act_evidence"), nullptr);
        shoot(window, "shopd-dispute-buyer");
    }
    {
        ShopCreditDeps d;
        d.credit = [](QString) -> QCoro::Task<ShopCredit> {
            // The log has a loss, a gain and a change of 0, so each sign is in the picture.
            co_return ShopCredit::fromJson(Json{
                {"score", 86}, {"tier", 2},
                {"penalties", Json::array({Json{{"kind", 2}, {"end_ms", 1767500000000LL}, {"penaltyid", "7"}}})},
                {"log", Json::array({Json{{"delta", -5}, {"code", 21}, {"create_ms", 1766900000000LL}},
                                     Json{{"delta", 2}, {"code", 11}, {"create_ms", 1766800000000LL}},
                                     Json{{"delta", 0}, {"code", 12}, {"create_ms", 1766700000000LL}}})}});
        };
        ShopCreditController c(std::move(d), "5");
        c.updateTitle(zk::tr(QStringLiteral("shopc_title")));
        c.start();
        QWidget window;
        auto* view = new ShopCreditView(c, {});
        frame(window, view, 700);
        ASSERT_TRUE(test::spinUntil([&] { return shownIn(view, "shopc_card") != nullptr; }));
        // Penalty 7 is in the data, so its missing control isn't due to an empty list: this page
        // shows the penalty without a way to lift it.
        EXPECT_EQ(shownIn(view, "shopc_lift_7"), nullptr);
        shoot(window, "shopc-credit");
    }
}

}  // namespace zk::shop_refund_views_test
