// What the checkout, the order pages and the storefront show of promotions:
// the pick sheet's rows (auto and none always there, the current one ticked,
// an unusable row dimmed with its reason and deaf to taps), a line's marks in
// their order, and the store block over a scripted promotion server (a guest
// asks nothing, an empty answer shows nothing, the texts of its rows, one
// claim for two quick taps, a superseded answer dropped, no message after the
// block went).
#include "page_parts/shop/promo/ui/shop_coupon_pick_sheet.h"
#include "page_parts/shop/promo/ui/shop_promo_marks.h"
#include "page_parts/shop/promo/ui/shop_promo_store_block.h"

#include "core/translator.h"
#include "repositories/shop/promo/shop_promo_api.h"
#include "services/shop/promo/shop_promo_texts.h"
#include "page_parts/shop/promo/promo_script.h"
#include "support/test_util.h"
#include "core/uncaught_error.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/text_scale.h"

#include <QFuture>
#include <QGraphicsOpacityEffect>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <memory>
#include <map>
#include <set>
#include <vector>

namespace zk::test {

namespace shop_promo_parts_test_detail {

// Builds the pick list, the line marks and the store block as real widgets and reads them back
// through object names, label texts, opacity and signals. The block tests put a scripted server
// behind the block's API, so a reply has to be in place before the call that wants it arrives.
// Holding the server lets a test look at the block while a call is under way and choose the order
// in which answers come. Between a step and its check the tests spin the event loop, since held
// answers and rebuilt rows only take effect there.
ShopAmount myr(const char* minor) {
    ShopAmount a;
    a.fiat = QStringLiteral("MYR");
    a.decimals = 2;
    a.amount = QString::fromLatin1(minor);
    return a;
}

// The wire form of the same amount: a string of minor units, so "500" with two decimals stands for
// 5.00.
Json amountJson(const char* minor) { return Json{{"fiat", "MYR"}, {"decimals", 2}, {"amount", minor}}; }


// One store answer covering the cases the rows must word. Coupon 41 can be claimed and has neither
// days nor an end, 42 is claimed twice and lasts 7 days, 43 is refused for a reason the texts
// know, and 44 for one they don't. Both promotions carry kinds that end in the unknown badge.
Json storeView() {
    Json promos = Json::array({Json{{"promoid", "31"}, {"kind", 7}, {"name", "Big spend"}, {"rule", {{"tiers", Json::array()}}}},
                               Json{{"promoid", "32"}, {"kind", 0}, {"name", "Plain"}, {"rule", {{"off", amountJson("300")}}}}});
    Json coupons = Json::array({Json{{"promoid", "41"}, {"kind", 1}, {"name", "Five off"}, {"rule", {{"off", amountJson("500")}}},
                                     {"valid_days", 0}, {"end_ms", 0}, {"can_claim", true}},
                                Json{{"promoid", "42"}, {"kind", 1}, {"name", "Held"}, {"valid_days", 7}, {"can_claim", false}, {"claimed", 2}},
                                Json{{"promoid", "43"}, {"kind", 1}, {"name", "Own"}, {"can_claim", false}, {"claimed", 0},
                                     {"reason", "self_store"}},
                                Json{{"promoid", "44"}, {"kind", 1}, {"name", "Odd"}, {"can_claim", false}, {"reason", "no_such_reason"}}});
    return Json{{"promos", promos}, {"coupons", coupons}};
}

// Rebuilt rows replace the old ones on the next turn: let that turn pass first.
template <typename W = QWidget>
W* child(QWidget* root, const QString& name) {
    // Widgets given to deleteLater() stay children until their deferred delete is delivered, and
    // processEvents() outside a running loop does not deliver it. Without this flush findChild()
    // could return the old row under the same name. Pointers from an earlier lookup may dangle
    // after this call, so look a row up again once the block has rebuilt.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return root->findChild<W*>(name);
}

// The lines a text takes at w, two at most.
int linesAt(const QString& text, const QFont& font, int w) {
    // Lays the text out independently of the tile, so the tile's heights can be checked against a
    // line count it did not supply itself.
    QTextLayout layout(text, font);
    layout.beginLayout();
    int n = 0;
    // Stops at a third line, as anything past two counts as two.
    while (n < 3) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width has to be set before the next createLine(), because it decides where the next
        // line starts. The lower bound of 1 keeps a width smaller than the margins from going to
        // zero or below.
        line.setLineWidth(std::max(1, w));
        ++n;
    }
    layout.endLayout();
    return std::min(n, 2);
}

}  // namespace shop_promo_parts_test_detail

using namespace shop_promo_parts_test_detail;

// The first block covers a list without coupons, the rest one usable and one unusable coupon side
// by side.
TEST(ShopCouponPickSheetTest, AutoAndNoneAlwaysThereTheCurrentTickedAndUnusableRowsDeaf) {
    {
        ShopCouponPickList list(QStringLiteral("none"), QStringLiteral("p_"), QStringLiteral("No coupon"), {});
        EXPECT_EQ(list.objectName(), "p_list");
        ASSERT_NE(child(&list, QStringLiteral("p_auto")), nullptr);
        ASSERT_NE(child(&list, QStringLiteral("p_none")), nullptr);
        EXPECT_NE(child(&list, QStringLiteral("p_none_check")), nullptr) << "the current value carries the tick";
        EXPECT_EQ(child(&list, QStringLiteral("p_auto_check")), nullptr);
    }
    ShopCouponPickRow usable;
    usable.value = QStringLiteral("9001");
    usable.title = QStringLiteral("Five off");
    usable.subtitle = QStringLiteral("RM5 off");
    usable.expireMs = 1'700'000'000'000;
    usable.amount = myr("500");
    usable.usable = true;
    // A copy of the usable row, so the two differ only in value, usability, reason and amount.
    ShopCouponPickRow closed = usable;
    closed.value = QStringLiteral("9002");
    closed.usable = false;
    closed.reason = QStringLiteral("min_spend");
    closed.amount.reset();
    ShopCouponPickList list(QStringLiteral("9001"), QStringLiteral("p_"), QStringLiteral("No coupon"), {usable, closed});
    list.resize(360, 600);
    list.show();
    // The spy has to be attached before the first click, or the signals it should count are lost.
    QSignalSpy picked(&list, &ShopCouponPickList::picked);
    EXPECT_NE(child(&list, QStringLiteral("p_9001_check")), nullptr);
    EXPECT_EQ(child(&list, QStringLiteral("p_9001_reason")), nullptr);
    // The reason badge appears on the unusable row only, and its text comes from the same lookup
    // the other promotion pieces use.
    auto* reason = child<AppBadge>(&list, QStringLiteral("p_9002_reason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->text(), shopPromoWhyText(QStringLiteral("min_spend")));
    EXPECT_DOUBLE_EQ(child<ShopCouponPickTile>(&list, QStringLiteral("p_9002"))->opacity(), 0.5);
    // The badge carries an opacity effect of its own, so it is checked apart from the tile's
    // opacity. The cast gives null when no effect is set.
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(reason->graphicsEffect());
    ASSERT_NE(dim, nullptr) << "the reason dims with its tile";
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(child<ShopCouponPickTile>(&list, QStringLiteral("p_9001"))->opacity(), 1.0);
    QTest::mouseClick(child(&list, QStringLiteral("p_9002")), Qt::LeftButton);
    EXPECT_EQ(picked.count(), 0) << "an unusable row does not answer";
    QTest::mouseClick(child(&list, QStringLiteral("p_9001")), Qt::LeftButton);
    // A second tap after a pick is reported too: the list neither locks nor holds back later
    // signals.
    QTest::mouseClick(child(&list, QStringLiteral("p_none")), Qt::LeftButton);
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked[0][0].toString(), "9001");
    EXPECT_EQ(picked[1][0].toString(), "none");
}

// A tile's height must depend on the width asked and on nothing asked earlier. Heights from fresh
// tiles serve as the reference, then one tile is asked the same widths in three orders.
TEST(ShopCouponPickSheetTest, ATileIsAsTallAtAWidthWhateverWidthsWereAskedBefore) {
    // Every width from the narrowest to wide, up, down and jumping, against a tile asked that width alone.
    const QString texts[] = {QStringLiteral("RM12.50 off orders from RM30.00, up to RM20.00 off, this store only"),
                             QStringLiteral("RM5 off"), QStringLiteral("0x7f3a9c4be21d5f60a8b7c3d2e1f0a9b8c7d6e5f4"),
                             QStringLiteral("Two lines\nalways")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ShopCouponPickRow row;
        row.value = QStringLiteral("9001");
        row.title = QStringLiteral("Store coupon");
        row.subtitle = text;
        row.expireMs = 1'700'000'000'000;
        row.usable = true;
        std::vector<int> up;
        const int narrowest = ShopCouponPickTile(row, false, QStringLiteral("p_")).minimumSizeHint().width();
        for (int w = narrowest; w <= 520; ++w) up.push_back(w);
        std::map<int, int> alone;
        // A new tile for each width, so no earlier question can influence the reference height.
        for (int w : up) alone[w] = ShopCouponPickTile(row, false, QStringLiteral("p_")).heightForWidth(w);
        // Within the tile's margins the rule text takes one line or two, as its own layout breaks it there.
        const QFont small = KitTextScale::sized(QApplication::font(), 12);
        // Groups the reference heights by line count. Each group must hold a single height, so the
        // tile grows only when its rule text gains a line.
        std::map<int, std::set<int>> byLines;
        // The 32 is what the tile's left and right margins take together; at a width of 360 the
        // text gets 328.
        for (int w : up) byLines[linesAt(text, small, w - 32)].insert(alone[w]);
        for (const auto& [lines, heights] : byLines) EXPECT_EQ(heights.size(), 1U) << lines << " lines";
        // Only a text that reaches both line counts within the range has two groups to compare;
        // one that stays at the same count leaves a single group.
        if (byLines.size() == 2) EXPECT_LT(*byLines[1].begin(), *byLines[2].begin());
        std::vector<int> jumping;
        // Steps through the widths 97 places at a time and wraps round. With 400 widths the
        // indexes run 0, 97, 194, 291, 388, 85. As 97 is prime, every width comes up once unless
        // their number is a multiple of 97.
        for (int i = 0; i < int(up.size()); ++i) jumping.push_back(up[size_t(i * 97 % int(up.size()))]);
        const std::vector<std::vector<int>> orders{up, {up.rbegin(), up.rend()}, jumping};
        for (const auto& order : orders) {
            // One tile answers the whole order, so anything it remembers from one width is there
            // when the next is asked.
            ShopCouponPickTile tile(row, false, QStringLiteral("p_"));
            int wrong = 0;
            // Every mismatch is counted, but only the first three are printed, to keep a broken
            // layout from flooding the log.
            for (int w : order)
                if (tile.heightForWidth(w) != alone[w] && ++wrong < 4) ADD_FAILURE() << "at " << w << " asked after others";
            EXPECT_EQ(wrong, 0);
        }
    }
}

// A mark needs an amount above zero: zero, an unreadable number, a negative one and a missing one
// all give no widget.
TEST(ShopPromoMarksTest, LineMarksInOrderAndOnlyWhatIsThere) {
    QWidget host;
    EXPECT_TRUE(shopLinePromoBits(&host, myr("0"), std::nullopt, false, QStringLiteral("7"), QStringLiteral("x_")).isEmpty());
    EXPECT_TRUE(shopLinePromoBits(&host, myr("abc"), myr("-3"), false, QStringLiteral("7"), QStringLiteral("x_")).isEmpty());
    const QList<QWidget*> all = shopLinePromoBits(&host, myr("150"), myr("20"), true, QStringLiteral("7"), QStringLiteral("x_"));
    ASSERT_EQ(all.size(), 3);
    // The gift mark carries its key itself, while the two amounts carry theirs on a descendant,
    // hence findChild() for those.
    EXPECT_EQ(all[0]->objectName(), "x_gift_7");
    EXPECT_NE(all[1]->findChild<QWidget*>(QStringLiteral("x_alloc_disc_7")), nullptr);
    EXPECT_NE(all[2]->findChild<QWidget*>(QStringLiteral("x_alloc_sub_7")), nullptr);
    // With the first two marks absent the last one moves to the front, leaving no empty place in
    // the list.
    const QList<QWidget*> subOnly = shopLinePromoBits(&host, std::nullopt, myr("20"), false, QStringLiteral("8"), QStringLiteral("x_"));
    ASSERT_EQ(subOnly.size(), 1);
    EXPECT_NE(subOnly[0]->findChild<QWidget*>(QStringLiteral("x_alloc_sub_8")), nullptr);
    QWidget* minus = shopPromoMinusRow(&host, myr("500"), 13, QStringLiteral("k"));
    auto* amount = minus->findChild<QLabel*>(QStringLiteral("k"));
    ASSERT_NE(amount, nullptr) << "the key goes on the amount";
    // Compared with the formatter's own output, so the test doesn't fix the currency style; the
    // next check pins the leading minus.
    EXPECT_EQ(amount->text(), shopAmountString(shopTakenOff(myr("500")))) << "one signed amount, its minus its own";
    EXPECT_TRUE(amount->text().startsWith(QLatin1Char('-')));
}

// Holds the server, the API on top of it and the block under test. The callbacks point back into
// the fixture, so the block must be gone before these members are destroyed.
class ShopPromoStoreBlockTest : public ::testing::Test {
protected:
    ShopPromoStoreBlock* make(const QString& productid = {}, const Rx<int>* revision = nullptr) {
        ShopPromoStoreBlockDeps deps;
        deps.api = &api;
        // Reads the flag at each call, so a test can sign the buyer in after the block was made.
        deps.active = [this] { return signedIn; };
        deps.said = [this](QString text) { said << text; };
        block = new ShopPromoStoreBlock(deps, QStringLiteral("1024"), productid, revision);
        block->resize(400, 800);
        return block;
    }
    // Finishes the calls still held before the block goes, so none is left waiting on a gate. A
    // test that deleted the block itself leaves a null pointer here, and deleting null does
    // nothing.
    void TearDown() override {
        server.releaseAll();
        delete block.data();
    }

    PromoScript server;
    ShopPromoApi api{[this](QString path, Json body, bool) { return server.post(std::move(path), std::move(body)); }};
    bool signedIn = true;
    QStringList said;
    // Clears itself when the block is deleted, which lets a test delete it early without a second
    // delete in TearDown().
    QPointer<ShopPromoStoreBlock> block;
};

TEST_F(ShopPromoStoreBlockTest, AGuestAsksNothingUntilSignedInAndAnEmptyAnswerShowsNothing) {
    // Has to come before make(), because a signed-in block sends its first load while it is being
    // constructed.
    signedIn = false;
    server.replies[QStringLiteral("/shop/promo/store")] = ok(Json{{"promos", Json::array()}, {"coupons", Json::array()}});
    make();
    block->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.calls.isEmpty()) << "a guest sends nothing";
    EXPECT_EQ(block->height(), 0);
    signedIn = true;
    // show() on a visible widget does nothing, so it is hidden first to get a new show event.
    block->hide();
    block->show();  // the host draws again after the sign-in
    ASSERT_TRUE(spinUntil([&] { return server.count("/shop/promo/store") == 1; }));
    // Compares the whole body, so an extra key, such as an empty productid, would fail here.
    EXPECT_EQ(server.calls.first().second.dump(), R"({"merchantid":"1024"})") << "no product on the store page";
    // The call is counted when it arrives, before its answer is applied, so the block gets one
    // more turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(child(block, QStringLiteral("shop_promo_block")), nullptr) << "not even the title";
    // A maximum height of 0 keeps the empty block from taking room in its host's layout.
    EXPECT_EQ(block->maximumHeight(), 0);
}

TEST_F(ShopPromoStoreBlockTest, RowsWordTheirKindValidityAndWhyNot) {
    server.replies[QStringLiteral("/shop/promo/store")] = ok(storeView());
    make(QStringLiteral("77"));
    ASSERT_TRUE(spinUntil([&] { return child(block, QStringLiteral("shop_promo_block")) != nullptr; }));
    EXPECT_EQ(server.calls.first().second["productid"], "77");
    const auto badgeOf = [&](const char* id) {
        return child(block, QStringLiteral("shop_promo_") + QLatin1String(id))->findChild<AppBadge*>()->text();
    };
    EXPECT_EQ(badgeOf("31"), zk::tr(QStringLiteral("spromo_kind_unknown"))) << "kind 7 is no kind this app knows";
    EXPECT_EQ(badgeOf("32"), zk::tr(QStringLiteral("spromo_kind_unknown"))) << "nor is kind 0";
    // Gathers the texts from both label classes, so the checks don't depend on which one shows a
    // given line.
    const auto texts = [&](const char* name) {
        QStringList out;
        QWidget* row = child(block, QLatin1String(name));
        for (QLabel* l : row->findChildren<QLabel*>()) out << l->text();
        for (ClampedLabel* l : row->findChildren<ClampedLabel*>()) out << l->text();
        return out;
    };
    EXPECT_TRUE(texts("shop_coupon_offer_41").contains(zk::tr(QStringLiteral("spromo_valid_until"), {{QStringLiteral("time"), QString()}})))
        << "no end shows an empty time";
    EXPECT_TRUE(texts("shop_coupon_offer_42").contains(zk::tr(QStringLiteral("spromo_valid_days"), {{QStringLiteral("n"), QStringLiteral("7")}})));
    EXPECT_NE(child<QPushButton>(block, QStringLiteral("shop_coupon_claim_41")), nullptr);
    const auto state = [&](const char* id) { return child<QLabel>(block, QStringLiteral("shop_coupon_state_") + QLatin1String(id))->text(); };
    EXPECT_EQ(state("42"), zk::tr(QStringLiteral("spromo_claimed_n"), {{QStringLiteral("n"), QStringLiteral("2")}}));
    EXPECT_EQ(state("43"), shopPromoWhyText(QStringLiteral("self_store")));
    // A reason without wording of its own falls back to the general text, not to the raw key.
    EXPECT_EQ(state("44"), zk::tr(QStringLiteral("spromo_why_other")));
    EXPECT_EQ(child(block, QStringLiteral("shop_coupon_claim_42")), nullptr);
}

TEST_F(ShopPromoStoreBlockTest, TwoQuickTapsSendOneClaimAndTheBlockReloads) {
    server.replies[QStringLiteral("/shop/promo/store")] = ok(storeView());
    server.replies[QStringLiteral("/shop/coupon/claim")] = ok(Json{{"couponid", "9001"}, {"expire_ms", 0}});
    make();
    ASSERT_TRUE(spinUntil([&] { return child(block, QStringLiteral("shop_coupon_claim_41")) != nullptr; }));
    // Set only after the first load was answered, which makes the claim the first held call, index
    // 0.
    server.holding = true;
    child<QPushButton>(block, QStringLiteral("shop_coupon_claim_41"))->click();
    QCoreApplication::processEvents();
    // Looked up again, since the row may have been rebuilt when the block turned busy.
    auto* again = child<QPushButton>(block, QStringLiteral("shop_coupon_claim_41"));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isEnabled()) << "busy while the claim runs";
    // Goes straight to the model, past the disabled button, to show that the model itself refuses
    // a second claim while one runs.
    runDetached(block->model().claim(QStringLiteral("41")));  // a second tap that got through
    EXPECT_EQ(server.count("/shop/coupon/claim"), 1);
    EXPECT_EQ(server.calls.last().second.dump(), R"({"merchantid":"1024","promoid":"41"})");
    // Must be off before the release, or the reload that follows the claim would be held as well
    // and never finish.
    server.holding = false;
    server.release(0);
    ASSERT_TRUE(spinUntil([&] { return server.count("/shop/promo/store") == 2; })) << "reloads to show the new count";
    QCoreApplication::processEvents();
    EXPECT_EQ(said, QStringList{zk::tr(QStringLiteral("spromo_claimed"))});
    EXPECT_EQ(server.count("/shop/coupon/claim"), 1);
}

TEST_F(ShopPromoStoreBlockTest, ARefreshDropsTheAnswerItSupersededAndLeavingDuringAClaimSaysNothing) {
    Rx<int> revision{0};
    server.replies[QStringLiteral("/shop/promo/store")] = ok(Json{{"promos", Json::array()}, {"coupons", Json::array()}});
    server.holding = true;
    make({}, &revision);
    ASSERT_EQ(server.held.size(), 1);
    // The server picks a reply when the call arrives, so the first load keeps its empty view
    // although it is still held. Only later calls get this one.
    server.replies[QStringLiteral("/shop/promo/store")] = ok(storeView());
    revision.set(1);  // the host was pulled to refresh
    ASSERT_EQ(server.held.size(), 2);
    // The newer load is answered first and the older one afterwards, the order in which a late
    // answer could wipe the rows.
    server.release(1);
    ASSERT_TRUE(spinUntil([&] { return child(block, QStringLiteral("shop_promo_block")) != nullptr; }));
    server.release(0);  // the first load's answer, an empty view, comes last
    QCoreApplication::processEvents();
    EXPECT_NE(child(block, QStringLiteral("shop_promo_block")), nullptr) << "the superseded answer is dropped";

    server.replies[QStringLiteral("/shop/coupon/claim")] = ok(Json{{"couponid", "9001"}});
    // Holding is still on, so the claim waits as the third held call, index 2.
    child<QPushButton>(block, QStringLiteral("shop_coupon_claim_41"))->click();
    ASSERT_EQ(server.held.size(), 3);
    delete block.data();  // the buyer left the page
    server.release(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(said.isEmpty());
    // Two loads, the first and the refresh: the claim that finished after the block went started
    // no reload.
    EXPECT_EQ(server.count("/shop/promo/store"), 2);
}

}  // namespace zk::test
