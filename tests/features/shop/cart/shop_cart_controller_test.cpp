// The cart page's logic over a scripted server cart: only the newest load
// lands, ticks across stores go out at once and a failed one reloads, a
// clamped quantity shows what the server kept, removal with undo and its
// toast, clearing invalid lines, checkout with the ticked ids, and a guest's
// device cart priced by the server.
#include "features/shop/cart/shop_cart_controller.h"
#include "features/shop/cart/shop_cart_rules.h"

#include "core/async_util.h"
#include "core/translator.h"
#include "services/shop/kit/shop_mem_store.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"
#include "services/shop/cart/shop_guest_cart.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zk {
namespace {

// The id also names the product, so "1" gives productid "p1", which the undo test looks for in the
// add request. Amounts are strings in the smallest unit with two decimals: "250" is 2.50. The
// quantity stays "1" whatever amounts are passed, so a test that gives unit "50" and line "150"
// shows which of the two a total is built from.
Json quoted(const char* id, const char* currency, const char* unit, const char* line, bool checked = true) {
    return Json{{"itemid", id},
                {"ref", Json{{"productid", std::string("p") + id}, {"skuid", "7"}, {"picks", Json{{"options", Json::array()}}},
                             {"delivery", "2"}}},
                {"card", Json{{"merchantid", "9"}, {"productid", std::string("p") + id}, {"locationid", "3"}, {"title", "Tea"}}},
                {"qty", "1"},
                {"checked", checked},
                {"quote", Json{{"unit", Json{{"fiat", currency}, {"amount", unit}, {"decimals", 2}}},
                               {"line", Json{{"fiat", currency}, {"amount", line}, {"decimals", 2}}}}}};
}

// Ticked on purpose although it is invalid, so a rule that looked at the tick alone would pick it
// up. It also has no ref, which is what an undo would need.
Json invalid(const char* id) {
    return Json{{"itemid", id}, {"qty", "1"}, {"checked", true}, {"invalid_reason", "gone"}};
}

class ShopCartControllerTest : public ::testing::Test {
protected:
    struct Call {
        QString path;
        Json body;
    };

    // The path and body are taken by value because this coroutine can suspend, and references to
    // the caller's arguments could be gone when it resumes. The request is logged before it is
    // held or failed, so sent() also counts those still waiting or refused. Without holdList
    // nothing here suspends.
    QCoro::Task<Result> serve(QString path, Json body, bool) {
        calls.append({path, body});
        if (holdList && path == QLatin1String("/shop/cart/list")) {
            // Shared by this coroutine and the holds list, so the signal object stays alive until
            // both the waiting side and the releasing side have let it go.
            auto gate = std::make_shared<FlightSignal>();
            holds.append(gate);
            // Must be a copy: in the newest-load test the first request keeps count 4 while the
            // cart moves on to 9. Reading the member after the wait would give both replies the
            // same count and hide a stale answer.
            const Json snapshot = cart;  // what the server had when asked
            co_await qCoro(gate.get(), &FlightSignal::done);
            ++answered;
            co_return ok(snapshot);
        }
        // Fails before any write below touches the cart. A refused removal therefore leaves the
        // line in place, and the next list reply still contains it.
        if (fail.contains(path)) co_return Result::fromMap(Json{{"state", -1}, {"key", "shop.busy"}});
        if (path == QLatin1String("/shop/cart/list")) {
            // Only a guest's request carries its own lines; a signed-in one is answered from the
            // stored cart.
            if (body.contains("items")) co_return ok(guestPriced(body["items"]));
            co_return ok(cart);
        }
        if (path == QLatin1String("/shop/cart/set")) {
            for (Json& g : cart["groups"])
                for (Json& i : g["items"])
                    if (i["itemid"] == body["itemid"]) {
                        // The cap of 5 is applied to the text, which suits the one-digit
                        // quantities used here: "9" is stored as "5" and "1" stays. The reply does
                        // not mention the stored value, so the page has to load the list to learn
                        // it.
                        if (body.contains("qty")) i["qty"] = std::min(body["qty"].get<std::string>(), std::string("5"));
                        if (body.contains("checked")) i["checked"] = body["checked"];
                    }
        }
        // Rebuilds each group's lines without the removed ids. The cart's own count is left at its
        // old number and an emptied group stays, so a lower count seen straight after a removal
        // was worked out by the page.
        if (path == QLatin1String("/shop/cart/remove")) {
            for (Json& g : cart["groups"]) {
                Json kept = Json::array();
                for (const Json& i : g["items"])
                    if (std::find(body["itemids"].begin(), body["itemids"].end(), i["itemid"]) == body["itemids"].end())
                        kept.push_back(i);
                g["items"] = kept;
            }
        }
        // The common answer for set, remove and add. An add does not change the scripted cart; the
        // tests judge it by the request body.
        co_return ok(Json{{"count", 1}, {"itemid", "77"}});
    }
    static Result ok(const Json& value) {
        return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}});
    }
    // A guest's lines priced one to a group, each at 1.00 MYR.
    static Json guestPriced(const Json& items) {
        // All the guest's lines go into this one group, whose key is 9:0.
        Json group{{"merchantid", "9"}, {"locationid", "0"}, {"items", Json::array()}};
        for (const Json& e : items) {
            // Priced under the placeholder id "0", then given the id the device sent. The page
            // needs that id to find the device line again when it is ticked or removed. A line
            // without a tick flag counts as ticked.
            Json line = quoted("0", "MYR", "100", "100", e.value("checked", true));
            line["itemid"] = e["itemid"];
            group["items"].push_back(line);
        }
        return Json{{"groups", Json::array({group})}, {"count", items.size()}};
    }
    // Lets a held list reply go and waits until it has been taken in.
    void release(std::shared_ptr<FlightSignal> gate) {
        // Read before the signal goes out, because emitting it may resume the waiting reply at
        // once. Read afterwards, the number could already include that reply and the wait would
        // never end. The assertion leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        const int before = answered;
        Q_EMIT gate->done();
        ASSERT_TRUE(test::spinUntil([&] { return answered > before; }));
    }
    void releaseOldest() { release(holds.takeFirst()); }
    QList<Call> sent(const char* path) const {
        QList<Call> out;
        for (const Call& c : calls)
            if (c.path == QLatin1String(path)) out << c;
        return out;
    }
    // Builds and starts a page wired to this fixture. Unless holdList is set, the first load has
    // been answered by the time it returns, so tests read the state straight away. Anything that
    // shapes that load, such as sn, skipped or holdList, must be set before the call. The page
    // keeps pointers into the fixture and to the reload counter, so both have to outlive it.
    std::unique_ptr<ShopCartController> make(const Rx<int>* reload = nullptr) {
        ShopCartDeps d;
        d.reload = reload;
        d.api = &api;
        d.count = &count;
        d.signedIn = [this] { return !sn.isEmpty(); };
        // Each call makes a new cart object over the same device store. The lines live in the
        // store and not in the object, which lets a test look through a cart of its own and see
        // what the page changed.
        d.guest = [this] { return ShopGuestCart(store.device(ShopGuestCart::kKey), &time.clock, [] { return 1; }); };
        d.takeSkipped = [this]() -> QCoro::Task<std::optional<qint64>> { co_return skipped; };
        d.toast = [this](const QString& t) { toasts << t; };
        // Records how many lines the question was about, then answers with whatever confirm holds
        // at that moment, so a test can decline first and accept later on the same page.
        d.confirmClear = [this](qint64 n) -> QCoro::Task<bool> {
            asked << n;
            co_return confirm;
        };
        d.checkout = [this](Json a) -> QCoro::Task<> {
            checkouts << a;
            co_return;
        };
        d.time = time.source();
        auto c = std::make_unique<ShopCartController>(std::move(d));
        c->start();
        return c;
    }
    QStringList shownIds(const ShopCartController& c) const {
        QStringList out;
        for (const ShopCartItem& i : c.all()) out << i.itemid;
        return out;
    }

    Json cart = Json{{"groups", Json::array({Json{{"merchantid", "9"}, {"locationid", "3"},
                                                  {"items", Json::array({quoted("1", "MYR", "250", "250"),
                                                                         quoted("2", "MYR", "100", "200", false)})}},
                                             Json{{"merchantid", "8"}, {"locationid", "0"},
                                                  {"items", Json::array({quoted("3", "SGD", "300", "300"), invalid("4")})}}})},
                     {"count", 4}};
    test::ShopMemStore store;
    test::ManualTime time{1'700'000'000'000};
    // Not empty means signed in. Clearing it before make() turns the page into a guest's.
    QString sn = QStringLiteral("1001");
    std::optional<qint64> skipped;
    bool holdList = false;
    int answered = 0;
    QList<std::shared_ptr<FlightSignal>> holds;
    QSet<QString> fail;
    QList<Call> calls;
    QStringList toasts;
    QList<qint64> asked;
    bool confirm = true;
    QList<Json> checkouts;
    ShopCartApi api{[this](QString p, Json b, bool s) { return serve(std::move(p), std::move(b), s); }};
    ShopCartCount count{[this] { return sn; }};
};

TEST(ShopCartRulesTest, SelectionTotalsTicksAndDeliveryModes) {
    const ShopCartList cart = ShopCartList::fromJson(Json{
        {"groups", Json::array({Json{{"merchantid", "9"},
                                     {"delivery_opts", Json::array({4, 1})},
                                     {"items", Json::array({quoted("1", "MYR", "250", "250"), quoted("2", "MYR", "100", "200", false)})}},
                                Json{{"merchantid", "8"},
                                     {"delivery_opts", Json::array({3})},
                                     {"items", Json::array({quoted("3", "SGD", "300", "300"), quoted("5", "MYR", "50", "150"),
                                                            invalid("4"), Json{{"itemid", "6"}, {"checked", true}}})}}})},
        {"count", 6}});
    QStringList selected;
    for (const ShopCartItem& i : shopCartSelection(cart)) selected << i.itemid;
    EXPECT_EQ(selected, (QStringList{"1", "3", "5", "6"})) << "valid and ticked, across stores, in order";

    const QList<ShopAmount> totals = shopCartTotals(cart);
    ASSERT_EQ(totals.size(), 2) << "one amount per unit; a line without a quote adds nothing";
    EXPECT_EQ(totals[0].fiat, "MYR");
    EXPECT_EQ(totals[0].amount, "400");
    EXPECT_EQ(totals[1].fiat, "SGD");
    EXPECT_EQ(totals[1].amount, "300");

    // The modes come out in ascending order and without duplicates; 3 and 8 are not shown. A store
    // offering nothing but 3 therefore shows an empty list, the same as one with no options.
    const struct {
        QList<qint64> opts;
        QList<qint64> shown;
    } modes[] = {
        {{4, 1}, {1, 4}},
        {{3}, {}},
        {{2, 2, 8}, {2}},
        {{4, 2, 1}, {1, 2, 4}},
        {{}, {}},
    };
    for (const auto& m : modes) EXPECT_EQ(shopCartDeliveryModes(m.opts), m.shown) << m.opts.size();

    const QList<ShopCartItem> second = cart.groups[1].items;
    EXPECT_FALSE(shopCartAllTicked(cart.groups[0].items)) << "one valid line unticked";
    EXPECT_TRUE(shopCartAllTicked(second)) << "the invalid line does not count";
    EXPECT_FALSE(shopCartAllTicked({second[2]})) << "no valid line: unticked";
    EXPECT_FALSE(shopCartAnyValid({second[2]}));

    // Taking 1 and 2 empties the first store, and taking 4 leaves 3, 5 and 6 in the second. The
    // count drops from 6 to 3 with them.
    const ShopCartList fewer = shopCartWithout(cart, {"1", "2", "4"});
    ASSERT_EQ(fewer.groups.size(), 1) << "a group left without lines goes";
    EXPECT_EQ(fewer.groups[0].items.size(), 3);
    EXPECT_EQ(fewer.count, 3);

    // From 300 down to 250 the move is "50", without a sign; the direction is not part of the
    // amount.
    ShopCartItem up = cart.groups[0].items[0];
    up.priceFrom = ShopAmount::ofFiat(QStringLiteral("300"), QStringLiteral("MYR"));
    up.priceTo = ShopAmount::ofFiat(QStringLiteral("250"), QStringLiteral("MYR"));
    ASSERT_TRUE(shopCartMoveBy(up));
    EXPECT_EQ(shopCartMoveBy(up)->amount, "50") << "the size of the move, in the current unit";
    up.priceTo = ShopAmount::ofFiat(QStringLiteral("250"), QStringLiteral("SGD"));
    EXPECT_FALSE(shopCartMoveBy(up)) << "across units the move is unknown";
}

TEST_F(ShopCartControllerTest, OnlyTheNewestLoadLandsAndTheCountFollowsIt) {
    // Set before make() so that the very first load is held as well.
    holdList = true;
    auto c = make();
    // The load is still held, so moving the manual clock is enough to bring up the indicator
    // without real waiting.
    time.advance(ShopCartController::kSpinnerMs);
    EXPECT_TRUE(c->state().get().spinner) << "the busy indicator after 200 ms";
    cart["count"] = 9;
    c->reload();
    ASSERT_EQ(holds.size(), 2);
    // Affects later requests only; the two already waiting keep their gates and are released by
    // hand, in reverse order.
    holdList = false;
    // The newer load answers first, the older one last: the older is dropped.
    ASSERT_NO_FATAL_FAILURE(release(holds.takeLast()));
    ASSERT_TRUE(c->state().get().cart);
    EXPECT_EQ(c->state().get().cart->count, 9);
    ASSERT_NO_FATAL_FAILURE(releaseOldest());
    EXPECT_EQ(c->state().get().cart->count, 9) << "an older load's late answer changes nothing";
    EXPECT_FALSE(c->state().get().spinner);
    EXPECT_EQ(count.count(), 9);

    holdList = true;
    cart["count"] = 1;
    c->reload();
    // Closed while the request is in flight. The controller object itself stays alive, so its
    // state can still be read after the answer with count 1 arrives.
    c->onClose();
    holdList = false;
    ASSERT_NO_FATAL_FAILURE(releaseOldest());
    EXPECT_EQ(c->state().get().cart->count, 9) << "a page that has gone takes no answer";
}

TEST_F(ShopCartControllerTest, TicksAcrossStoresGoOutAtOnceAndAFailedOneReloads) {
    auto c = make();
    ASSERT_EQ(c->selected().size(), 2);
    c->checkAll(true);
    ASSERT_EQ(sent("/shop/cart/set").size(), 1) << "only the valid line whose tick differs";
    EXPECT_EQ(sent("/shop/cart/set")[0].body, (Json{{"itemid", "2"}, {"checked", true}}));
    EXPECT_EQ(c->selected().size(), 3);

    const int lists = int(sent("/shop/cart/list").size());
    c->checkAll(false);
    EXPECT_EQ(sent("/shop/cart/set").size(), 4) << "all three valid lines, in one go";
    EXPECT_TRUE(c->selected().isEmpty());
    EXPECT_EQ(sent("/shop/cart/list").size(), lists) << "a tick that worked loads nothing";

    // Only the tick request fails; the list still answers, so the reload that follows can
    // complete.
    fail.insert(QStringLiteral("/shop/cart/set"));
    c->checkGroup(QStringLiteral("8:0"), true);
    EXPECT_EQ(sent("/shop/cart/set").size(), 5) << "the group's one valid line";
    EXPECT_EQ(sent("/shop/cart/list").size(), lists + 1) << "a failed tick reloads";
}

TEST_F(ShopCartControllerTest, AClampedQuantityShowsAtOnceThenWhatTheServerKept) {
    auto c = make();
    // The set request is answered at once, but the reload after it is held. That opens a gap in
    // which the entered "9" can be seen before the server's "5" replaces it.
    holdList = true;
    c->setQty(QStringLiteral("1"), QStringLiteral("9"));
    EXPECT_EQ(c->all()[0].qty, "9") << "the entered quantity at once";
    ASSERT_EQ(sent("/shop/cart/set").size(), 1);
    holdList = false;
    ASSERT_NO_FATAL_FAILURE(releaseOldest());
    EXPECT_EQ(c->all()[0].qty, "5") << "after the reload, the server's quantity";
    c->setQty(QStringLiteral("1"), QStringLiteral("5"));
    EXPECT_EQ(sent("/shop/cart/set").size(), 1) << "the shown quantity is not sent again";
}

TEST_F(ShopCartControllerTest, RemovalOffersAnUndoOnlyForLinesItCanAddBack) {
    auto c = make();
    // The same id twice must end up as one id in the request.
    c->removeLines({QStringLiteral("3"), QStringLiteral("3")});
    ASSERT_TRUE(c->state().get().removed);
    EXPECT_TRUE(toasts.isEmpty()) << "the undo notice stands in for the toast";
    EXPECT_EQ(c->state().get().cart->count, 3);
    ASSERT_EQ(sent("/shop/cart/remove").size(), 1);
    EXPECT_EQ(sent("/shop/cart/remove")[0].body["itemids"], Json::array({"3"}));

    c->removeLines({QStringLiteral("1")});
    EXPECT_EQ(c->state().get().removed->items.size(), 1);
    EXPECT_EQ(c->state().get().removed->items[0].itemid, "1") << "a new removal replaces the older undo";
    c->undo();
    ASSERT_EQ(sent("/shop/cart/add").size(), 1) << "only the second removal comes back";
    // The add request is put together again from the removed line. The delivery goes out as the
    // number 2, although the line's ref carried it as the text "2".
    const Json add = sent("/shop/cart/add")[0].body;
    EXPECT_EQ(add["merchantid"], "9");
    EXPECT_EQ(add["locationid"], "3");
    EXPECT_EQ(add["productid"], "p1");
    EXPECT_EQ(add["skuid"], "7");
    EXPECT_EQ(add["picks"], (Json{{"options", Json::array()}}));
    EXPECT_EQ(add["delivery"], 2);
    EXPECT_FALSE(c->state().get().removed);
    EXPECT_FALSE(c->state().get().busy);

    // A line without a ref cannot be added back: the toast, no undo.
    c->removeLines({QStringLiteral("4")});
    EXPECT_FALSE(c->state().get().removed);
    EXPECT_EQ(toasts, QStringList{tr(QStringLiteral("shopc_removed_n"), {{QStringLiteral("n"), QStringLiteral("1")}})});

    fail.insert(QStringLiteral("/shop/cart/remove"));
    const int lists = int(sent("/shop/cart/list").size());
    c->removeLines({QStringLiteral("2")});
    EXPECT_FALSE(c->state().get().removed) << "a failed removal clears the undo";
    EXPECT_EQ(sent("/shop/cart/list").size(), lists + 1);
    EXPECT_TRUE(shownIds(*c).contains(QStringLiteral("2"))) << "and the reload brings the line back";
}

TEST_F(ShopCartControllerTest, ClearInvalidAsksThenRemovesWithoutUndoAndCheckoutTakesTheTickedIds) {
    auto c = make();
    // The first round declines: the question names one line, the invalid 4, and no request may
    // follow.
    confirm = false;
    c->clearInvalid();
    EXPECT_EQ(asked, QList<qint64>{1});
    EXPECT_TRUE(sent("/shop/cart/remove").isEmpty()) << "declined";
    confirm = true;
    c->clearInvalid();
    ASSERT_EQ(sent("/shop/cart/remove").size(), 1);
    EXPECT_EQ(sent("/shop/cart/remove")[0].body["itemids"], Json::array({"4"}));
    EXPECT_FALSE(c->state().get().removed);
    EXPECT_EQ(toasts.size(), 1);

    c->checkout();
    ASSERT_EQ(checkouts.size(), 1);
    EXPECT_EQ(checkouts[0], (Json{{"items", Json::array({"1", "3"})}})) << "the ticked lines across stores, in order";
}

TEST_F(ShopCartControllerTest, AGuestsDeviceCartIsPricedTickedRemovedAndRestored) {
    sn.clear();
    // Set although a guest must not see it; left empty, the check on the merge note below would
    // prove nothing.
    skipped = 3;
    ShopGuestCart device(store.device(ShopGuestCart::kKey), &time.clock, [] { return 1; });
    device.add("9", "0", "1", "0", Json::object(), "1");
    // Moves the clock between the two adds, so they do not happen at the same instant.
    time.clock.advance(1);
    device.add("9", "0", "2", "0", Json::object(), "2");
    // Copied before the page changes anything, because the removed line's id is needed after the
    // line has left the device.
    const QList<ShopGuestCartLine> lines = *device.items();
    auto c = make();
    EXPECT_FALSE(c->state().get().skipped) << "a guest has no merge note";
    ASSERT_EQ(sent("/shop/cart/list").size(), 1);
    EXPECT_EQ(sent("/shop/cart/list")[0].body["items"].size(), 2) << "the device lines, priced by the server";
    EXPECT_EQ(shownIds(*c), (QStringList{lines[0].id, lines[1].id}));

    c->checkLine(lines[1].id, false);
    EXPECT_FALSE(device.items()->at(1).checked) << "a guest's tick stays on the device";
    EXPECT_TRUE(sent("/shop/cart/set").isEmpty());

    c->removeLines({lines[0].id});
    EXPECT_EQ(device.count(), 1);
    ASSERT_TRUE(c->state().get().removed);
    // The undo writes to the device: the line returns with its old id and in front of the other
    // one, not as a new line at the end.
    c->undo();
    ASSERT_EQ(device.count(), 2);
    EXPECT_EQ(device.items()->at(0).id, lines[0].id) << "back at its place";
    EXPECT_TRUE(sent("/shop/cart/remove").isEmpty());

    c->checkout();
    ASSERT_EQ(checkouts.size(), 1);
    EXPECT_EQ(checkouts[0], (Json{{"guest", true}, {"guest_ids", Json::array({toStd(lines[0].id)})}}));
}

TEST_F(ShopCartControllerTest, AsATabEachBumpOfTheReloadCounterLoadsUntilThePageGoes) {
    // Declared before the page so that it is destroyed after it; the page holds a pointer to this
    // counter.
    Rx<int> bumps{0};
    auto c = make(&bumps);
    ASSERT_EQ(sent("/shop/cart/list").size(), 1);
    cart["count"] = 7;
    bumps.set(1);
    EXPECT_EQ(sent("/shop/cart/list").size(), 2);
    EXPECT_EQ(c->state().get().cart->count, 7);
    c->onClose();
    // Both the counter and the page still exist here, so what keeps the list from loading is
    // onClose() and not the destruction of the page.
    bumps.set(2);
    EXPECT_EQ(sent("/shop/cart/list").size(), 2) << "a page that has gone does not load";
}

TEST_F(ShopCartControllerTest, TheMergeNoteIsTakenOnceAtTheStart) {
    skipped = 2;
    auto c = make();
    EXPECT_EQ(c->state().get().skipped, 2);
    c->reload();
    EXPECT_EQ(c->state().get().skipped, 2) << "it stays for the life of the page";
}

}  // namespace
}  // namespace zk
