// The order card and its action bar: what the card shows for its fields (the
// no-escrow badge by badge or method, no empty lines), the bar's buttons from
// the registry (none: no bar at all; hide tests only on the card) and one
// action at a time, every button back once an action ends or fails; the
// card's labels measured and drawn as QLabel measures and draws them.
#include "services/shop/order/ui/shop_order_card_tile.h"

#include "core/keep_captures.h"
#include "services/shop/order/shop_order_actions.h"
#include "services/shop/order/ui/shop_order_action_bar.h"
#include "support/test_util.h"

#include <QFuture>
#include <QImage>
#include <QLabel>
#include <QPromise>
#include <QPushButton>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_order_card_tile_test_detail {

// Builds the order that the card and bar tests start from, with each key in extra added or put in
// place of the default. A test therefore states only what it is about: passing method 4 replaces
// method 1 and leaves the rest alone. The default order has no lines, total, deadline or actions,
// which makes it the bare case. Its orderid 501 ends up in the object names by which the tests
// find the widgets.
ShopOrderCard card(Json extra = Json::object()) {
    Json v{{"orderid", "501"}, {"merchantid", "7"}, {"checkoutid", "880001"}, {"store", Json{{"name", "Tea House"}}},
           {"state", 10},     {"method", 1}};
    for (const auto& [k, x] : extra.items()) v[k] = x;
    return ShopOrderCard::fromJson(v);
}

}  // namespace shop_order_card_tile_test_detail

// Holds the action registry that the tiles and bars point to. Both only borrow it, so they are
// made as locals of a test and are gone before the fixture is destroyed. A test may register its
// own actions, but must do so before it builds the bar.
class ShopOrderCardTileTest : public ::testing::Test {
protected:
    std::unique_ptr<ShopOrderCardTile> tile(const ShopOrderCard& c) {
        ShopOrderCardTileArgs a;
        a.card = c;
        a.actions = &actions;
        a.onTap = [this] { ++taps; };
        return std::make_unique<ShopOrderCardTile>(a, nullptr);
    }
    // Searches the whole tree below w and gives null when the name is missing or the widget is of
    // another type, so the same call serves to test that something is absent.
    template <typename W>
    static W* child(QWidget* w, const QString& name) {
        return w->findChild<W*>(name);
    }
    ShopOrderActions actions;
    int taps = 0;
};

TEST_F(ShopOrderCardTileTest, TheCardShowsOnlyWhatItsOrderHas) {
    using shop_order_card_tile_test_detail::card;
    // The badge has two separate causes: method 4 brings it without any badges list, and a
    // no_escrow entry brings it even for method 1.
    struct Case {
        Json extra;
        bool noEscrow;
    } cases[] = {{Json{{"method", 4}}, true}, {Json{{"method", 1}, {"badges", Json::array({"no_escrow"})}}, true},
                 {Json{{"method", 2}}, false}};
    for (const Case& c : cases) {
        auto t = tile(card(c.extra));
        EXPECT_EQ(child<QLabel>(t.get(), "shop_order_noescrow_501") != nullptr, c.noEscrow) << c.extra.dump();
    }
    auto bare = tile(card());
    EXPECT_FALSE(child<QLabel>(bare.get(), "shop_order_more_501"));
    EXPECT_FALSE(child<QWidget>(bare.get(), "shop_order_total_501"));
    EXPECT_FALSE(child<QLabel>(bare.get(), "shop_order_deadline_501"));
    EXPECT_EQ(child<QLabel>(bare.get(), "shop_order_state_501")->text(), "shopo_state_10");

    auto full = tile(card(Json{{"more", 2}, {"total", Json{{"fiat", "MYR"}, {"amount", "1250"}, {"decimals", 2}}},
                               {"deadline_ms", 1700000000000}, {"sub", "await_confirm"},
                               {"lines", Json::array({Json{{"title", "Oolong"}, {"spec", "500 g"}, {"qty", "2"}}})}}));
    EXPECT_TRUE(child<QLabel>(full.get(), "shop_order_more_501"));
    EXPECT_TRUE(child<QWidget>(full.get(), "shop_order_total_501"));
    ASSERT_TRUE(child<QLabel>(full.get(), "shop_order_deadline_501"));
    // The sub value await_confirm picks this wording. Only the start is compared, which leaves the
    // time that follows free.
    EXPECT_TRUE(child<QLabel>(full.get(), "shop_order_deadline_501")->text().startsWith("shopo_dl_confirm"));
    EXPECT_EQ(child<QLabel>(full.get(), "shop_order_line_501_0")->text(), "Oolong");
}

TEST_F(ShopOrderCardTileTest, TheCardsLabelsMeasureAndDrawAsPlainLabels) {
    using shop_order_card_tile_test_detail::card;
    // The title mixes Latin and Arabic letters, so text running in both directions is measured and
    // drawn too.
    auto t = tile(card(Json{{"more", 2}, {"deadline_ms", 1700000000000}, {"sub", "await_confirm"}, {"method", 4},
                            {"lines", Json::array({Json{{"title", "Oolong \u0623\u062e\u0636\u0631"}, {"spec", "500 g"}, {"qty", "2"}}})}}));
    t->resize(320, t->sizeHint().height());
    t->show();
    const auto pixels = [](QWidget* w) {
        QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // DrawChildren alone leaves out the window background, so the white fill stands behind
        // both labels and only what they draw themselves is compared.
        w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // Builds an ordinary QLabel with the same text and settings as l and expects equal hints and
    // equal pixels. A property that affects size or drawing has to be copied here as well once the
    // card sets it, or the two differ for no fault of the card's label.
    const auto same = [&pixels](QLabel* l, const char* when) {
        QLabel plain(l->text());
        plain.setFont(l->font());
        plain.setTextFormat(l->textFormat());
        plain.setAlignment(l->alignment());
        plain.setWordWrap(l->wordWrap());
        plain.setSizePolicy(l->sizePolicy());
        plain.setMaximumSize(l->maximumSize());
        plain.setContentsMargins(l->contentsMargins());
        const std::string name = l->objectName().toStdString() + " \"" + l->text().toStdString() + "\" " + when;
        EXPECT_EQ(l->sizeHint(), plain.sizeHint()) << name;
        EXPECT_EQ(l->minimumSizeHint(), plain.minimumSizeHint()) << name;
        // The widths repeat on purpose: 90 twice in a row, and 40 again after 200, so an answer
        // remembered for one width and given for another would show.
        if (l->wordWrap())
            for (int w : {40, 90, 90, 200, 40, 600}) EXPECT_EQ(l->heightForWidth(w), plain.heightForWidth(w)) << name << w;
        // Drawn as QLabel draws it, at its size and at a size too small for it.
        plain.setPalette(l->palette());
        // The second size is about a third of the width, for example 100 / 3 + 1 = 34, and never
        // zero. The label gets its old size back after each round, because later checks use the
        // same widget.
        for (const QSize size : {l->size(), QSize(l->width() / 3 + 1, l->height())}) {
            const QSize was = l->size();
            l->resize(size);
            plain.resize(size);
            EXPECT_EQ(pixels(l), pixels(&plain)) << name << " at " << size.width();
            // The second drawing must match as well, so nothing kept from the first may change the
            // result.
            EXPECT_EQ(pixels(l), pixels(&plain)) << name << " drawn again";
            l->resize(was);
        }
    };
    QList<QLabel*> labels;
    for (QLabel* l : t->findChildren<QLabel*>())
        if (l->parentWidget()->objectName() == "shop_order_tap_501") labels.append(l);  // the card's own
    // Guards the loops below, which would pass without checking anything if the filter by parent
    // name found no labels.
    ASSERT_GE(labels.size(), 8);
    for (QLabel* l : labels) same(l, "built");
    // The state is cut to the header's width on a resize; its hint follows the text it shows.
    auto* state = child<QLabel>(t.get(), "shop_order_state_501");
    for (int width : {100, 400}) {
        t->resize(width, t->height());
        // The limit is two fifths of the tile's width in whole pixels, so 160 at a width of 400.
        // It is waited for, since the card need not have applied it by the time resize returns.
        ASSERT_TRUE(spinUntil([&] { return state->maximumWidth() == t->width() * 2 / 5; }));
        same(state, "resized");
    }
    QFont big = state->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    // All fonts change before any label is compared. The labels have been measured and drawn by
    // now, so sizes kept from the old font must be dropped for the checks to hold.
    for (QLabel* l : labels) l->setFont(big);
    for (QLabel* l : labels) same(l, "in a larger font");
}

TEST_F(ShopOrderCardTileTest, AGiftLineIsMarkedAsAGift) {
    using shop_order_card_tile_test_detail::card;
    // Three forms of the flag: missing, the boolean, and the string "true", which must not be
    // taken for the boolean. The number at the end of the mark's name is the line's place in this
    // array, from 0.
    auto t = tile(card(Json{{"lines", Json::array({Json{{"title", "Oolong"}, {"qty", "2"}},
                                                  Json{{"title", "Cup"}, {"gift", true}},
                                                  Json{{"title", "Saucer"}, {"gift", "true"}}})}}));
    struct Case {
        int line;
        bool gift;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        QWidget* mark = child<QWidget>(t.get(), QStringLiteral("shop_order_gift_501_%1").arg(c.line));
        EXPECT_EQ(mark != nullptr, c.gift) << "line " << c.line << ": only the boolean true makes a gift";
    }
}

TEST_F(ShopOrderCardTileTest, ABarOfUnregisteredActionsTakesNoSpace) {
    using shop_order_card_tile_test_detail::card;
    // Neither name is in the registry here, so the bar is made but gets no buttons.
    auto t = tile(card(Json{{"actions", Json::array({"made_up", "refund"})}}));
    ASSERT_TRUE(t->bar());
    EXPECT_TRUE(t->bar()->empty());
    // isHidden tells whether the bar itself was hidden. isVisible would be false in any case, as
    // the tile is never shown.
    EXPECT_TRUE(t->bar()->isHidden());
    auto shown = tile(card(Json{{"actions", Json::array({"cancel", "pay"})}}));
    EXPECT_FALSE(shown->bar()->empty());
    ASSERT_TRUE(child<QPushButton>(shown.get(), "shop_order_act_501_pay"));
    EXPECT_EQ(child<QPushButton>(shown.get(), "shop_order_act_501_pay")->property("variant"), "filled");
    EXPECT_EQ(child<QPushButton>(shown.get(), "shop_order_act_501_cancel")->property("variant"), "outlined");
}

TEST_F(ShopOrderCardTileTest, TheCardsRowStandsAtTheEndAndTheColumnSpansTheWidth) {
    using shop_order_card_tile_test_detail::card;
    ShopOrderActionBarArgs a;
    a.card = card(Json{{"actions", Json::array({"contact"})}});
    a.actions = &actions;
    ShopOrderActionBar row(a);
    row.resize(400, 60);
    row.show();
    // Both sides use QRect's right(), which is left + width - 1, so they are equal when the button
    // touches the inner edge. The wait gives the layout time to place it.
    ASSERT_TRUE(spinUntil([&] { return row.button("contact")->geometry().right() == row.contentsRect().right(); }))
        << row.button("contact")->geometry().right();
    // One short button in a 400 wide bar must keep to the limit and not fill the row, as it does
    // in the column below.
    EXPECT_LE(row.button("contact")->width(), ShopOrderActionBar::kRowButtonMax);
    a.stacked = true;
    ShopOrderActionBar column(a);
    column.resize(400, 60);
    column.show();
    ASSERT_TRUE(spinUntil([&] { return column.button("contact")->width() == column.contentsRect().width(); }));
}

TEST_F(ShopOrderCardTileTest, HideTestsApplyOnTheCardNotOnTheDetail) {
    using shop_order_card_tile_test_detail::card;
    ShopOrderAction review;
    review.label = [] { return QStringLiteral("review"); };
    review.primary = true;
    // Always asks to be hidden, so whether the button exists depends only on the kind of bar.
    review.hideWhen = [](const ShopOrderCard&) { return true; };
    actions.register_("review", review);
    const ShopOrderCard c = card(Json{{"actions", Json::array({"review", "rebuy"})}});
    ShopOrderActionBarArgs a;
    a.card = c;
    a.actions = &actions;
    ShopOrderActionBar row(a);
    EXPECT_FALSE(row.button("review"));
    // Shows that the row did build its buttons and left out review alone.
    EXPECT_TRUE(row.button("rebuy"));
    a.stacked = true;
    ShopOrderActionBar column(a);
    EXPECT_TRUE(column.button("review"));
}

TEST_F(ShopOrderCardTileTest, OneActionRunsAtATimeAndEveryButtonComesBack) {
    using shop_order_card_tile_test_detail::card;
    // The action waits on this promise, so the test decides when a run ends and can look at the
    // bar in the middle of it.
    auto gate = std::make_shared<QPromise<bool>>();
    gate->start();
    int runs = 0;
    bool fail = false;
    ShopOrderAction slow;
    slow.label = [] { return QStringLiteral("slow"); };
    // The captures of a coroutine lambda live in the lambda object and not in the coroutine's
    // frame, so that object must still exist when the body resumes and reads fail. They are
    // references: each run sees the present gate and the present value of fail.
    slow.run = keepCaptures([&](ShopOrderActionCtx) -> QCoro::Task<> {
        ++runs;
        const QFuture<bool> f = gate->future();
        co_await f;
        if (fail) throw std::runtime_error("failed");
    });
    // Takes the place of the cancel action already registered, as the label "slow" checked below
    // shows; contact stays as it was and stands for the other buttons.
    actions.register_("cancel", slow);
    ShopOrderActionBarArgs a;
    a.card = card(Json{{"actions", Json::array({"cancel", "contact"})}});
    a.actions = &actions;
    ShopOrderActionBar bar(a);
    // The failing pass comes second on the same bar, so it also shows that a finished run leaves
    // the bar ready for another.
    for (bool failing : {false, true}) {
        fail = failing;
        bar.button("cancel")->click();
        EXPECT_EQ(bar.busyAction(), "cancel");
        EXPECT_FALSE(bar.button("cancel")->isEnabled());
        EXPECT_FALSE(bar.button("contact")->isEnabled());
        EXPECT_TRUE(bar.button("cancel")->text().isEmpty()) << "the spinner stands in for the label";
        const auto* spin = bar.button("cancel")->findChild<QWidget*>("app_inline_spinner");
        ASSERT_TRUE(spin);
        EXPECT_FALSE(spin->isHidden());
        EXPECT_FALSE(bar.button("contact")->findChild<QWidget*>("app_inline_spinner")) << "made only for a run";
        // Called directly because click() does nothing on a disabled button; this way the bar's
        // own guard is tested. runs counts over both passes, hence 1 and then 2.
        auto second = bar.run("cancel");
        EXPECT_EQ(runs, failing ? 2 : 1) << "a second press does nothing";
        gate->addResult(true);
        gate->finish();
        // The waiting coroutine goes on through the event loop after finish(), so the end of the
        // run has to be waited for. In the second pass it ends by an exception, and the bar must
        // come back all the same.
        ASSERT_TRUE(spinUntil([&] { return bar.busyAction().isEmpty(); }));
        EXPECT_TRUE(bar.button("cancel")->isEnabled());
        EXPECT_TRUE(bar.button("contact")->isEnabled());
        EXPECT_EQ(bar.button("cancel")->text(), "slow");
        // The spinner stays in the button after the run and is only hidden, so the search still
        // finds it.
        EXPECT_TRUE(bar.button("cancel")->findChild<QWidget*>("app_inline_spinner")->isHidden());
        // A finished promise cannot be started again, so the next pass needs a new one.
        gate = std::make_shared<QPromise<bool>>();
        gate->start();
    }
}

}  // namespace zk::test
