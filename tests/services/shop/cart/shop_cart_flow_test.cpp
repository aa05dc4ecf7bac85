// The cart's neighbours the storefront calls: the device guest cart (add,
// merge, full, set, restore), the server cart's bodies and toasts, the add
// flow's messages for both carts, and the debounced pick quote on manual time.
#include "services/shop/cart/shop_cart_add_flow.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"
#include "services/shop/kit/shop_idem_key.h"
#include "services/shop/cart/shop_checkout_keys.h"
#include "services/shop/cart/shop_guest_cart.h"

#include "core/async_util.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/kit/shop_mem_store.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QRegularExpression>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Drives the guest cart, the server cart API, the add flow, the count and the pick quoter with no
// network and no real clock. A cart request lands in serve(), which records it and answers from
// the script the running test has set, so a test sets the script, awaits the call, then reads the
// recorded body and the messages said. Guest lines live in an in-memory store, and their ids
// follow a clock the test moves by hand. The quoter tests extend the same fixture but answer
// through a second handler, which can hold a reply open while a newer pick overtakes it.
struct CartCall {
    QString path;
    Json body;
    bool silent = true;
};

// Sets the key as well as state 1, because the API looks at the key too: a reply with state 1 and
// the key feature.off still throws, as the preview test shows.
Result cartOk(const Json& value) {
    return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}});
}
// Carries no message and no value, so the key alone decides what the API throws: feature.off gives
// ShopFeatureOffError, shop.cart_full gives ShopCartFailure.
Result cartFail(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}}); }

class ShopCartFlowTest : public ::testing::Test {
protected:
    // Takes its arguments by value because a coroutine can outlive the caller's temporaries once
    // it suspends; references would dangle. With no script set, the answer is a success holding an
    // empty object.
    QCoro::Task<Result> serve(QString path, Json body, bool silent) {
        calls.append({path, body, silent});
        std::shared_ptr<FlightSignal> held = path == holdPath ? std::exchange(hold, nullptr) : nullptr;
        if (held) co_await qCoro(held.get(), &FlightSignal::done);
        co_return script ? script(path, body) : cartOk(Json::object());
    }
    // Each call builds a new cart object over the same device slot of the store. The digits are
    // read through the lambda when an id is made, so changing the member also affects carts built
    // earlier.
    ShopGuestCart guest() { return ShopGuestCart(store.device(ShopGuestCart::kKey), &clock, [this] { return digits; }); }
    // Reads through a fresh cart, so the order returned is the stored one and not something a cart
    // object kept in memory. A missing list counts as empty.
    QStringList ids() {
        QStringList out;
        for (const ShopGuestCartLine& l : guest().items().value_or(QList<ShopGuestCartLine>())) out << l.id;
        return out;
    }
    // Location, SKU and picks keep their defaults, so two requests for one product name the same
    // cart line whatever their quantities.
    static ShopCartAddReq req(const char* product, const char* qty = "1") {
        ShopCartAddReq r;
        r.merchantid = QStringLiteral("9");
        r.productid = QString::fromLatin1(product);
        r.qty = QString::fromLatin1(qty);
        return r;
    }
    // Sign-in is asked through a lambda, so a test turns from guest to signed in by filling one
    // string. The cart is borrowed and has to outlive the awaited add.
    ShopCartAddTo to(ShopGuestCart* cart) {
        ShopCartAddTo t;
        t.signedIn = [this] { return !signedIn.isEmpty(); };
        t.api = &api;
        t.guest = cart;
        t.count = &count;
        t.say = [this](const QString& text, MessageType type) { said.append({text, type}); };
        return t;
    }

    test::ShopMemStore store;
    test::ManualClock clock{1'700'000'000'000};
    int digits = 7;
    // Empty means a guest. The add flow tests it for emptiness, and the count gets the same
    // string.
    QString signedIn;
    QList<CartCall> calls;
    QList<QPair<QString, MessageType>> said;
    std::function<Result(const QString&, const Json&)> script;
    QString holdPath;
    std::shared_ptr<FlightSignal> hold;
    // The API and the count call back into this fixture, so they are declared after the members
    // their lambdas use: those are built first and destroyed last.
    ShopCartApi api{[this](QString p, Json b, bool silent) { return serve(std::move(p), std::move(b), silent); }};
    ShopCartCount count{[this] { return signedIn; }};
};

TEST_F(ShopCartFlowTest, GuestCartAddsNewestFirstMergesTheSameKeyAndStopsAt200) {
    ShopGuestCart cart = guest();
    const ShopGuestCartAdd first = cart.add("9", "", "1", "", Json::object(), "1.5");
    EXPECT_EQ(first.state, ShopGuestCartAdd::State::added);
    // The id is g, the clock in milliseconds, then the digits padded to three: 1700000000000 and 7
    // give the tail 007. Five milliseconds later, with 42, the id ends in 5042.
    EXPECT_EQ(first.id, "g1700000000000007");
    clock.advance(5);
    digits = 42;
    const ShopGuestCartAdd second = cart.add("9", "0", "2", "0", Json{{"b", 1}, {"a", 2}}, "1");
    EXPECT_EQ(second.id, "g1700000000005042");
    EXPECT_EQ(ids(), (QStringList{second.id, first.id}));

    // Unticks the line and leaves its quantity alone, so the merge below has a tick to bring back.
    cart.set(first.id, std::nullopt, false);
    // Same merchant, location ("" is "0"), product, SKU and picks: one line, summed, ticked, to the front.
    const ShopGuestCartAdd again = cart.add("9", "0", "1", "0", Json::object(), "2.25");
    EXPECT_EQ(again.state, ShopGuestCartAdd::State::merged);
    EXPECT_EQ(again.id, first.id);
    const QList<ShopGuestCartLine> lines = *cart.items();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].id, first.id);
    // Quantities are decimal strings and are added as such: 1.5 + 2.25 = 3.75.
    EXPECT_EQ(lines[0].qty, "3.75");
    EXPECT_TRUE(lines[0].checked);
    // Picks are compared in canonical form, whatever order their keys came in.
    EXPECT_EQ(cart.add("9", "0", "2", "0", Json{{"a", 2}, {"b", 1}}, "1").state, ShopGuestCartAdd::State::merged);
    // The merged line has moved to the front again, which is why first() finds it, with 1 + 1 = 2.
    EXPECT_EQ(cart.items()->first().qty, "2");
    EXPECT_EQ(cart.add("9", "0", "2", "5", Json{{"a", 2}, {"b", 1}}, "1").state, ShopGuestCartAdd::State::added)
        << "another SKU is another line";

    // Three lines are there already, so products 3 to 199 bring the cart to 200. Each product has
    // to be new: an add that merged would not grow the cart, and the loop ends on its size. Moving
    // the clock keeps the ids apart.
    for (int i = 3; cart.items()->size() < ShopGuestCart::kMax; ++i) {
        digits = i % 1000;
        clock.advance(1);
        cart.add("8", "0", QString::number(i), "0", Json::object(), "1");
    }
    // Counting writes catches a refused add that stores the same lines again, which comparing the
    // lines would miss.
    const int writes = store.writes();
    const ShopGuestCartAdd full = cart.add("8", "0", "99999", "0", Json::object(), "1");
    EXPECT_EQ(full.state, ShopGuestCartAdd::State::full);
    EXPECT_EQ(store.writes(), writes) << "a full cart is left as it was";
    EXPECT_EQ(cart.add("9", "0", "1", "0", Json::object(), "1").state, ShopGuestCartAdd::State::merged)
        << "a line already there still takes more";
}

TEST_F(ShopCartFlowTest, GuestCartRestoresRemovedLinesAtTheirPlacesUnlessTheirKeyCameBack) {
    ShopGuestCart cart = guest();
    for (const char* p : {"1", "2", "3", "4"}) {
        // The digits stay at 7 in this test, so the clock step is what gives each line its own id.
        clock.advance(1);
        cart.add("9", "0", p, "0", Json::object(), "1");
    }
    const QList<ShopGuestCartLine> before = *cart.items();  // products 4, 3, 2, 1
    // Leaves products 3 and 1. The add below puts a new line for product 2 in front, giving 2, 3,
    // 1 before the restore.
    cart.remove({before[0].id, before[2].id});
    cart.add("9", "0", "2", "0", Json::object(), "5");  // product 2 is back with its own line
    // Each pair is the old index and the line, given here out of order. Product 4 goes back to
    // index 0, while the old line of 2 is dropped because its key is taken; quantity 5 below, not
    // 1, proves which of the two stayed.
    cart.restore({{2, before[2]}, {0, before[0]}});
    QStringList products;
    const QList<ShopGuestCartLine> after = *cart.items();
    for (const ShopGuestCartLine& l : after) products << l.productid;
    EXPECT_EQ(products, (QStringList{"4", "2", "3", "1"})) << "4 back in front, the new line of 2 kept";
    EXPECT_EQ(cart.items()->at(1).qty, "5");

    cart.restore({{99, before[0]}});
    EXPECT_EQ(cart.items()->size(), 4) << "a key already there is not put twice";
    // An unknown id changes nothing and raises no error.
    cart.set("nobody", QStringLiteral("3"));
    EXPECT_EQ(cart.items()->at(0).qty, "1");
}

// The silent flag tells whether the transport should keep quiet about a failure. List calls are
// silent; add, set and remove are not, and the add flow relies on that by saying nothing itself
// when a call fails.
TEST_F(ShopCartFlowTest, ServerCartSendsItsBodiesAndLetsTheTransportToastOnlyEdits) {
    script = [](const QString& path, const Json&) {
        if (path == "/shop/cart/add") return cartOk(Json{{"adjusted", "2"}, {"count", 4}, {"itemid", "77"}});
        return cartOk(Json{{"groups", Json::array()}, {"count", 0}});
    };
    ShopGuestCartLine line;
    line.id = QStringLiteral("g1");
    line.merchantid = QStringLiteral("9");
    line.productid = QStringLiteral("1");
    line.qty = QStringLiteral("1");
    test::await(api.list(QList<ShopGuestCartLine>{line}, QStringLiteral("9"), QStringLiteral("3")));
    // No guest lines and an empty merchant: both fields are left out, and the location goes with
    // them, so the body is an empty object.
    test::await(api.list(std::nullopt, QString(), QStringLiteral("3")));
    ShopCartAddCall add;
    add.merchantid = QStringLiteral("9");
    // An empty location or SKU goes out as "0", the same normal form the guest cart uses when it
    // compares lines.
    add.locationid = QString();
    add.productid = QStringLiteral("1");
    add.skuid = QString();
    add.qty = QStringLiteral("3");
    const ShopCartAddReply reply = test::await(api.add(add));
    EXPECT_EQ(reply.adjusted, "2");
    EXPECT_EQ(reply.itemid, "77");
    test::await(api.set(QStringLiteral("77"), QStringLiteral("2")));
    test::await(api.remove({QStringLiteral("77"), QStringLiteral("78")}));

    // Has to stop the test on a mismatch, since the lines below index into the list.
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(calls[0].body, (Json{{"items", Json::array({line.toRequest()})}, {"merchantid", "9"}, {"locationid", "3"}}));
    EXPECT_EQ(calls[1].body, Json::object()) << "a location alone is not sent";
    EXPECT_EQ(calls[2].body, (Json{{"merchantid", "9"}, {"locationid", "0"}, {"productid", "1"}, {"skuid", "0"},
                                   {"picks", Json::object()}, {"qty", "3"}}));
    EXPECT_EQ(calls[3].body, (Json{{"itemid", "77"}, {"qty", "2"}}));
    EXPECT_EQ(calls[4].body, (Json{{"itemids", Json::array({"77", "78"})}}));
    EXPECT_TRUE(calls[0].silent && calls[1].silent);
    EXPECT_FALSE(calls[2].silent || calls[3].silent || calls[4].silent);

    script = [](const QString&, const Json&) { return cartFail("feature.off"); };
    EXPECT_THROW(test::await(api.remove({QStringLiteral("1")})), ShopFeatureOffError);
    script = [](const QString&, const Json&) { return cartFail("shop.cart_full"); };
    try {
        // With no quantity given, qty is left out of the body, so ticking a line cannot change its
        // amount.
        test::await(api.set(QStringLiteral("1"), std::nullopt, true));
        ADD_FAILURE() << "no failure";
    } catch (const ShopCartFailure& e) {
        EXPECT_EQ(e.key(), "shop.cart_full");
    }
    EXPECT_EQ(calls.last().body, (Json{{"itemid", "1"}, {"checked", true}}));
}

TEST_F(ShopCartFlowTest, CheckoutPreviewAndSubmitSendTheRequestSilentlyWithTheKeyAndSignLast) {
    script = [](const QString& path, const Json&) {
        if (path == "/shop/checkout/submit") return cartOk(Json{{"checkoutid", "900"}});
        return cartOk(Json{{"sign", "s1"}, {"stores", Json::array({Json{{"merchantid", "9"}}})}});
    };
    ShopCheckoutRequest req;
    req.items = {QStringLiteral("5")};
    // Hides the fixture's store member for the rest of this test.
    ShopStoreChoice store;
    store.merchantid = QStringLiteral("9");
    store.delivery = 4;
    req.perStore = {store};
    const ShopCheckoutPreview preview = test::await(api.preview(req));
    EXPECT_EQ(preview.sign, "s1");
    ASSERT_EQ(preview.stores.size(), 1);
    const ShopCheckoutResult result = test::await(api.submit(req, QStringLiteral("k"), QStringLiteral("s1")));
    EXPECT_EQ(result.checkoutid, "900");

    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].path, "/shop/checkout/preview");
    EXPECT_EQ(calls[0].body, req.toJson());
    EXPECT_EQ(calls[1].path, "/shop/checkout/submit");
    // Comparing the dumped text pins the key order as well as the values: idem and sign follow the
    // request's own fields. The location that was never set is sent as "0".
    EXPECT_EQ(calls[1].body.dump(),
              R"({"items":["5"],"per_store":[{"merchantid":"9","locationid":"0","delivery":4}],"idem":"k","sign":"s1"})");
    EXPECT_TRUE(calls[0].silent && calls[1].silent) << "the checkout page shows its own failures";

    script = [](const QString&, const Json&) {
        // A failure can carry a value. Here it is a whole new preview with sign s2, which the
        // caller can read from the exception without asking again.
        return Result::fromMap(Json{{"state", -1}, {"key", "shop.price_changed"}, {"message", "moved"},
                                    {"value", Json{{"sign", "s2"}, {"stores", Json::array()}}}});
    };
    try {
        test::await(api.submit(req, QStringLiteral("k"), QStringLiteral("s1")));
        ADD_FAILURE() << "no failure";
    } catch (const ShopCartFailure& e) {
        EXPECT_EQ(e.key(), "shop.price_changed");
        EXPECT_EQ(e.message(), "moved");
        EXPECT_TRUE(ShopCheckoutPreview::looksLike(e.value())) << "the fresh preview rides on the failure";
    }
    script = [](const QString&, const Json&) {
        // State 1 would pass for success if the state were tested first; the key has to win.
        return Result::fromMap(Json{{"state", 1}, {"key", "feature.off"}});
    };
    EXPECT_THROW(test::await(api.preview(req)), ShopFeatureOffError) << "looked at before success";
}

TEST_F(ShopCartFlowTest, IdemKeysAreFreshHexAndTheBuyNowSlotKeepsOneFor600Seconds) {
    const QString a = shopIdemKey();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, shopIdemKey());

    ShopBuyNow now;
    now.merchantid = QStringLiteral("9");
    now.productid = QStringLiteral("1");
    now.qty = QStringLiteral("1");
    ShopBuyNowSlot slot(&clock);
    // Nothing is parked yet, and an empty token must not match that. It must not match a filled
    // slot either, as the same call after put() checks.
    EXPECT_FALSE(slot.take(QString(), QStringLiteral("5")));
    const QString token = slot.put(now);
    EXPECT_FALSE(slot.take(QString(), QStringLiteral("5")));
    EXPECT_FALSE(slot.take(QStringLiteral("wrong"), QStringLiteral("5"))) << "a wrong token leaves it parked";
    clock.advance(600'000);
    EXPECT_EQ(slot.take(token, QStringLiteral("5")), now) << "exactly 600 s still counts";
    EXPECT_FALSE(slot.take(token, QStringLiteral("5"))) << "taken once";

    const QString late = slot.put(now);
    // One millisecond past the limit. Together with the take at 600,000 ms above, this fixes the
    // bound as inclusive.
    clock.advance(600'001);
    EXPECT_FALSE(slot.take(late, QStringLiteral("5")));
    // The older token is tried first; failing with it must leave the newer entry in place for the
    // take that follows.
    const QString replaced = slot.put(now);
    const QString newest = slot.put(now);
    EXPECT_FALSE(slot.take(replaced, QString())) << "putting replaces";
    EXPECT_TRUE(slot.take(newest, QString()));
}

TEST_F(ShopCartFlowTest, AddFlowSaysWhatHappenedInEitherCart) {
    ShopGuestCart cart = guest();
    // Guest: the device cart, the badge reloads.
    int badges = count.changes().get();
    const ShopCartAddResult local = test::await(shopCartAdd(req("1"), to(&cart)));
    EXPECT_EQ(local.state, ShopCartAddState::local);
    EXPECT_EQ(local.count, std::nullopt);
    EXPECT_EQ(cart.items()->size(), 1);
    EXPECT_GT(count.changes().get(), badges);
    EXPECT_EQ(said.last(), qMakePair(tr("shopc_added_local"), MessageType::success));
    EXPECT_TRUE(calls.isEmpty());

    // Merchant 8 keeps these lines apart from the one of merchant 9 added above, which the merge
    // at 200 needs to find again.
    for (int i = 2; cart.items()->size() < ShopGuestCart::kMax; ++i)
        cart.add("8", "0", QString::number(i), "0", Json::object(), "1");
    badges = count.changes().get();
    const ShopCartAddResult full = test::await(shopCartAdd(req("5000"), to(&cart)));
    EXPECT_EQ(full.state, ShopCartAddState::full);
    EXPECT_EQ(said.last(), qMakePair(tr("shopc_local_full", {{"n", "200"}}), MessageType::warn));
    EXPECT_GT(count.changes().get(), badges) << "guest badges reload whatever the answer";
    EXPECT_EQ(test::await(shopCartAdd(req("1", "3"), to(&cart))).state, ShopCartAddState::local)
        << "a line equal to one there merges even at 200";

    // Signed in: the server cart and its count; a taken quantity other than asked is named.
    signedIn = QStringLiteral("1001");
    QString adjusted;
    // Captures adjusted by reference, so assigning the string changes the next reply without a new
    // script. While it is empty, the flow treats the quantity as taken in full.
    script = [&](const QString&, const Json&) {
        return cartOk(Json{{"adjusted", toStd(adjusted)}, {"count", 3}, {"itemid", "55"}});
    };
    const ShopCartAddResult added = test::await(shopCartAdd(req("1", "2"), to(&cart)));
    EXPECT_EQ(added.state, ShopCartAddState::added);
    EXPECT_EQ(added.count, 3);
    EXPECT_EQ(added.itemid, "55");
    EXPECT_EQ(count.count(), 3);
    EXPECT_EQ(said.last().first, tr("shopc_added"));
    adjusted = QStringLiteral("2");
    test::await(shopCartAdd(req("1", "2"), to(&cart)));
    EXPECT_EQ(said.last().first, tr("shopc_added")) << "the quantity asked";
    // Asked for 2 and given 1, so the message names 1. The adjusted value alone is not enough to
    // trigger it: the 2 above equals the quantity asked and gets the plain message.
    adjusted = QStringLiteral("1");
    test::await(shopCartAdd(req("1", "2"), to(&cart)));
    EXPECT_EQ(said.last().first, tr("shopc_added_adjusted", {{"n", "1"}}));
    EXPECT_EQ(cart.items()->size(), ShopGuestCart::kMax) << "signed in, the device cart is not touched";

    // A reply without a count leaves the kept count and the badges alone.
    script = [](const QString&, const Json&) { return cartOk(Json{{"itemid", "56"}}); };
    badges = count.changes().get();
    const ShopCartAddResult uncounted = test::await(shopCartAdd(req("2"), to(&cart)));
    EXPECT_EQ(uncounted.state, ShopCartAddState::added);
    // Has to be nullopt and not 0, because a 0 made from the missing field would replace the kept
    // count of 3.
    EXPECT_EQ(uncounted.count, std::nullopt);
    EXPECT_EQ(count.count(), 3);
    EXPECT_EQ(count.changes().get(), badges);

    const int messages = int(said.size());
    // The two keys reach the flow as two different exception types, and both must end as a failed
    // result instead of leaving the coroutine.
    for (const char* key : {"shop.out_of_stock", "feature.off"}) {
        script = [key](const QString&, const Json&) { return cartFail(key); };
        const ShopCartAddResult failed = test::await(shopCartAdd(req("1"), to(&cart)));
        EXPECT_EQ(failed.state, ShopCartAddState::failed) << key;
        EXPECT_EQ(failed.count, std::nullopt) << key;
    }
    EXPECT_EQ(said.size(), messages) << "the transport has toasted the failure";
    EXPECT_EQ(count.count(), 3);
}

// Adds a quoter on manual time to the cart fixture. The quotes list grows when a request arrives
// and answered when its reply is released, so a difference between them means an answer is still
// on its way.
class ShopPickQuoterTest : public ShopCartFlowTest {
protected:
    QCoro::Task<Result> quote(QString path, Json body) {
        quotes.append(body);
        // Taking the signal out of the member makes it delay one request; later ones run straight
        // through. The local pointer keeps it alive during the wait.
        std::shared_ptr<FlightSignal> held = std::exchange(hold, nullptr);
        if (held) co_await qCoro(held.get(), &FlightSignal::done);
        // Counts failures too, and runs before the result reaches the quoter. A test that waits on
        // this number still has to let events run before it checks what was delivered.
        ++answered;
        if (failQuote) co_return cartFail("shop.quote_failed");
        // Echoes the quantity as the price line, so a delivered price tells which request it
        // answers.
        co_return cartOk(Json{{"price", Json{{"line", body.value("qty", "")}, {"currency", "MYR"}}}});
    }

    test::ManualTime time;
    QList<Json> quotes;
    int answered = 0;
    bool failQuote = false;
    QList<QPair<QString, std::optional<ShopPriceBreakdown>>> delivered;
    ShopBrowseApi browse{[this](QString p, Json b) { return quote(std::move(p), std::move(b)); }};
    // Holds a pointer to browse and appends to delivered, so it is declared after both and
    // destroyed before them.
    ShopPickQuoter quoter{&browse, time.source(), [this](const QString& key, const std::optional<ShopPriceBreakdown>& price) {
                              delivered.append({key, price});
                          }};
};

TEST_F(ShopPickQuoterTest, QuotesOnce300MsAfterTheLastChangeAndOnlyPicksThatCanDiffer) {
    quoter.request(req("1", "1"));
    time.advance(1000);
    EXPECT_TRUE(quotes.isEmpty()) << "a plain pick of one is priced by its SKU";

    quoter.request(req("1", "2"));
    // The change at 200 ms restarts the wait. 299 ms later, at 499, nothing has been sent; at 500
    // the quote goes out once, with quantity 3. A timer that kept running from the first change
    // would have fired at 300.
    time.advance(200);
    quoter.request(req("1", "3"));
    time.advance(299);
    EXPECT_TRUE(quotes.isEmpty());
    time.advance(1);
    // Manual time fires the timer, but the answer comes back through coroutines, so the event loop
    // may still have to run.
    ASSERT_TRUE(test::spinUntil([&] { return !delivered.isEmpty(); }));
    ASSERT_EQ(quotes.size(), 1);
    EXPECT_EQ(quotes[0]["qty"], "3");
    EXPECT_EQ(delivered[0].first, req("1", "3").key());
    ASSERT_TRUE(delivered[0].second);
    EXPECT_EQ(delivered[0].second->line, "3");
    EXPECT_EQ(delivered[0].second->currency, "MYR");

    failQuote = true;
    quoter.request(req("1", "4"));
    time.advance(300);
    ASSERT_TRUE(test::spinUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered[1].second, std::nullopt) << "a failed quote delivers none";
}

TEST_F(ShopPickQuoterTest, AnAnswerOverTakenByANewerPickOrDisposalIsDropped) {
    auto first = std::make_shared<FlightSignal>();
    hold = first;
    quoter.request(req("1", "2"));
    time.advance(300);
    // The request must be in the handler before it is overtaken. It also has to be waiting on the
    // signal by then, since an emission nobody awaits is lost and the reply would never come.
    ASSERT_TRUE(test::spinUntil([&] { return quotes.size() == 1; }));
    quoter.request(req("1", "1"));  // back to a plain pick: the answer on its way is stale
    Q_EMIT first->done();
    ASSERT_TRUE(test::spinUntil([&] { return answered == 1; }));
    QCoreApplication::processEvents();
    // Runs well past the 300 ms wait, to show that the plain pick has not scheduled a quote of its
    // own.
    time.advance(1000);
    EXPECT_TRUE(delivered.isEmpty());

    auto second = std::make_shared<FlightSignal>();
    hold = second;
    quoter.request(req("1", "5"));
    time.advance(300);
    ASSERT_TRUE(test::spinUntil([&] { return quotes.size() == 2; }));
    // Disposed while the answer is still held, so its late arrival must not call back.
    quoter.dispose();
    Q_EMIT second->done();
    ASSERT_TRUE(test::spinUntil([&] { return answered == 2; }));
    QCoreApplication::processEvents();
    quoter.request(req("1", "6"));
    time.advance(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(quotes.size(), 2) << "nothing is asked after dispose";
    EXPECT_TRUE(delivered.isEmpty());
}

}  // namespace
}  // namespace zk
