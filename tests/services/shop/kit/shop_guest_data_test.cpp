// The merge of a guest's device data into the account that signs in, against
// a scripted server: batching, failures mid-way, account switches, joined and
// queued requests, and the one-time notes it leaves.
#include "services/shop/kit/shop_guest_data.h"

#include "services/shop/fav/shop_fav_api.h"
#include "services/shop/kit/shop_local.h"
#include "services/shop/fav/shop_local_fav.h"
#include "services/shop/kit/shop_mem_store.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"
#include "services/shop/cart/shop_guest_cart.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// result type, outside the unnamed one below. It makes a failed comparison print the owner and
// count.
void PrintTo(const ShopGuestMergeResult& r, std::ostream* os) {
    *os << "{owner \"" << r.owner.toStdString() << "\", skipped " << r.skipped << "}";
}

namespace {

// Joins the favourites, cart and count services to one scripted server, so calls holds the
// requests of both services in the order they were sent. The device is a memory store and the time
// a manual clock, which lets a test seed, merge and then inspect what is left.
class ShopGuestDataTest : public ::testing::Test {
protected:
    struct Call {
        QString path;
        Json body;
        int size() const { return int(body["items"].size()); }
    };

    static Result success(const Json& value) {
        return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}});
    }
    static Result failure(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}}); }

    // Every favourite added; every cart line becomes item 900 + its position.
    static Result accept(const QString& path, const Json& body) {
        const Json& items = body["items"];
        if (path == "/shop/fav/merge") return success(Json{{"added", std::to_string(items.size())}, {"skipped", Json::array()}});
        Json mapped = Json::array();
        // idx is the position inside this batch and ties the reply back to the line sent: the line
        // at position 3 becomes item 903.
        for (size_t i = 0; i < items.size(); ++i) mapped.push_back(Json{{"idx", i}, {"itemid", std::to_string(900 + i)}});
        return success(Json{{"items", mapped}, {"merged", items.size()}, {"skipped", Json::array()}});
    }

    // The call is recorded first, so the number handed to the script counts from 1 over both
    // services. The reply is worked out before any wait, so what a test changes while the call is
    // held does not alter it.
    QCoro::Task<Result> serve(QString path, Json body) {
        calls.append({path, body});
        const Result reply = script ? script(path, body, calls.size()) : accept(path, body);
        // Taking hold out of the member means one call is held per holdNext(); a later call to the
        // same path passes straight through. The local pointer keeps the signal alive during the
        // wait.
        std::shared_ptr<FlightSignal> held = path == holdPath ? std::exchange(hold, nullptr) : nullptr;
        if (held) co_await qCoro(held.get(), &FlightSignal::done);
        co_return reply;
    }
    // The next call to path waits until release().
    void holdNext(const QString& path) {
        holdPath = path;
        hold = std::make_shared<FlightSignal>();
        // serve() empties hold when it takes the signal, so a second pointer is needed for
        // release() to reach the same object.
        released = hold;
    }
    // Call it after the held request has arrived: a signal emitted before anyone waits is lost,
    // and the request would then wait on.
    void release() { Q_EMIT released->done(); }

    QList<Call> callsTo(const QString& path) const {
        QList<Call> out;
        for (const Call& c : calls)
            if (c.path == path) out.append(c);
        return out;
    }

    // Products are timed from 5000 and stores from 7000, so an entry can be recognised in a
    // request: store 0 carries 7000.
    void seedFavs(int products, int stores) {
        Json p = Json::array(), s = Json::array();
        for (int i = 0; i < products; ++i) p.push_back(Json{{"m", "m"}, {"p", std::to_string(i)}, {"at", 5000 + i}});
        for (int i = 0; i < stores; ++i) s.push_back(Json{{"m", "s" + std::to_string(i)}, {"at", 7000 + i}});
        store.put("shop_guest_fav", Json{{"p", p}, {"s", s}});
    }
    int favsLeft() const {
        const Json raw = store.value("shop_guest_fav");
        // Once the merge has removed the key, the value is no longer an object and counts as 0.
        return raw.is_object() ? int(raw["p"].size() + raw["s"].size()) : 0;
    }
    // Lines "g0".. "g<n-1>"; every third one not ticked.
    void seedCart(int n) {
        Json lines = Json::array();
        for (int i = 0; i < n; ++i) {
            ShopGuestCartLine line;
            line.id = QStringLiteral("g%1").arg(i);
            line.merchantid = QStringLiteral("m");
            line.productid = QString::number(i);
            line.qty = QStringLiteral("1");
            line.checked = i % 3 != 2;
            // Going through the line's own toJson() keeps the seed in the form the guest cart
            // itself stores.
            lines.push_back(line.toJson());
        }
        store.put(ShopGuestCart::kKey, lines);
    }
    // An absent key reads as null, whose size is 0, so a removed cart and an empty one count
    // alike.
    int cartLeft() const { return int(store.value(ShopGuestCart::kKey).size()); }

    ShopGuestMergeResult mergeNow(const QString& sn) { return test::await(guest->mergeAfterLogin(sn)); }

    test::ShopMemStore store;
    test::ManualClock clock;
    // Read through lambdas by both the guest data and the badge count, so assigning it switches
    // the account for both at once, even in the middle of a merge.
    QString signedIn = QStringLiteral("1001");
    QList<Call> calls;
    // While this is empty, serve() answers with accept().
    std::function<Result(const QString&, const Json&, int n)> script;
    QString holdPath;
    std::shared_ptr<FlightSignal> hold, released;
    ResidentCache resident{&clock};
    ShopFavApi fav{[this](QString p, Json b) { return serve(std::move(p), std::move(b)); }};
    ShopCartApi cart{[this](QString p, Json b, bool) { return serve(std::move(p), std::move(b)); }};
    ShopCartCount count{[this] { return signedIn; }};
    // Declared last and so destroyed first: it holds raw pointers to the members above, which must
    // outlive it.
    std::unique_ptr<ShopGuestData> guest = std::make_unique<ShopGuestData>(ShopGuestDataDeps{
        [this] { return signedIn; }, &clock, &fav, &cart, &count, &resident, store.storeOf()});
};

TEST_F(ShopGuestDataTest, MovesTheTrailTheFirst200CartLinesAndFavouritesIn200s) {
    const qint64 now = clock.nowMs();
    // Product a is in both trails, so the merge must give two entries, not three. The account saw
    // it 5 ms later than the guest did, and that time has to win.
    store.put("shop_trail:guest", Json::array({Json{{"merchantid", "m"}, {"productid", "a"}, {"at_ms", now - 10}},
                                               Json{{"merchantid", "m"}, {"productid", "b"}, {"at_ms", now - 10}}}));
    store.put("shop_trail:1001", Json::array({Json{{"merchantid", "m"}, {"productid", "a"}, {"at_ms", now - 5}}}));
    seedCart(250);
    seedFavs(300, 150);
    // Puts a fresh entry in the favourites zone, so that the check at the end can see the merge
    // make it stale.
    resident.put(ShopGuestData::kFavZone, QStringLiteral("1"), 1);
    const int badges = count.changes().get();

    EXPECT_EQ(mergeNow("1001"), (ShopGuestMergeResult{"1001", 0}));

    const QList<ShopTrailItem> trail = ShopTrail(store.storeOf(), [] { return QStringLiteral("1001"); }, &clock).read();
    ASSERT_EQ(trail.size(), 2);
    EXPECT_EQ(trail[0].atMs, now - 5) << "the account's newer time stays";
    EXPECT_FALSE(store.has("shop_trail:guest"));

    const QList<Call> carts = callsTo("/shop/cart/merge");
    ASSERT_EQ(carts.size(), 1);
    EXPECT_EQ(carts[0].size(), 200);
    // Position 2 is the first line that is not ticked; it is sent all the same, with checked
    // false. The fields the seed left unset go out as "0" or as an empty object.
    EXPECT_EQ(carts[0].body["items"][2], (Json{{"itemid", "g2"}, {"merchantid", "m"}, {"locationid", "0"}, {"productid", "2"},
                                               {"skuid", "0"}, {"picks", Json::object()}, {"qty", "1"}, {"checked", false}}));
    EXPECT_EQ(cartLeft(), 50) << "lines past the 200th stay";
    EXPECT_EQ(store.value(ShopGuestCart::kKey)[0]["id"], "g200");
    EXPECT_GT(count.changes().get(), badges) << "cart badges reload";
    EXPECT_EQ(count.count(), std::nullopt);

    const QList<Call> favs = callsTo("/shop/fav/merge");
    ASSERT_EQ(favs.size(), 3);
    // 300 products and 150 stores make 450 entries, so 200, 200 and a rest of 50.
    EXPECT_EQ(QList<int>({favs[0].size(), favs[1].size(), favs[2].size()}), QList<int>({200, 200, 50}));
    EXPECT_EQ(favs[0].body["items"][0], (Json{{"kind", 1}, {"merchantid", "m"}, {"productid", "0"}, {"at_ms", 5000}}));
    // The first batch takes 200 of the 300 products, so the second starts with the other 100 and
    // its position 100 is the first store. Stores go out as kind 2 with an empty productid.
    EXPECT_EQ(favs[1].body["items"][100], (Json{{"kind", 2}, {"merchantid", "s0"}, {"productid", ""}, {"at_ms", 7000}}))
        << "products first, then stores";
    EXPECT_EQ(favsLeft(), 0);
    EXPECT_FALSE(store.has("shop_guest_fav"));
    EXPECT_FALSE(resident.isFresh(ShopGuestData::kFavZone, QStringLiteral("1"))) << "the favourites page reloads";
}

TEST_F(ShopGuestDataTest, AFailureMidWayKeepsTheRestOnTheDevice) {
    // 450 favourites make batches of 200, 200 and 50. If the second fails, the third is not sent
    // and 450 - 200 = 250 stay; if the first fails, all 450 stay. A failed cart keeps its 200
    // lines but does not stop the favourites, which still go out in three calls.
    struct Case {
        const char* name;
        QString failPath;
        int failCall;  // 1-based among all calls
        const char* key;
        int favCalls, favsLeft, cartLeft;
    };
    // Calls: 1 the cart, then favourites 2, 3, 4.
    const Case cases[] = {
        {"second favourites batch", "/shop/fav/merge", 3, "shop.busy", 2, 250, 0},
        {"feature off at the second batch", "/shop/fav/merge", 3, "feature.off", 2, 250, 0},
        {"first favourites batch", "/shop/fav/merge", 2, "shop.busy", 1, 450, 0},
        {"the cart", "/shop/cart/merge", 1, "feature.off", 3, 0, 200},
    };
    for (const Case& c : cases) {
        // The script compares failCall with the number of recorded calls, so the list has to start
        // empty in each round. Seeding then overwrites what the previous case left behind.
        calls.clear();
        seedCart(200);
        seedFavs(450, 0);
        // Captures the loop's case by reference, which holds because the script is replaced at the
        // start of each round, before the next merge.
        script = [&](const QString& path, const Json& body, int n) {
            return path == c.failPath && n == c.failCall ? failure(c.key) : accept(path, body);
        };
        // A failure is not counted as skipped: the entries are still on the device and can go with
        // a later merge.
        EXPECT_EQ(mergeNow("1001"), (ShopGuestMergeResult{"1001", 0})) << c.name;
        EXPECT_EQ(callsTo("/shop/fav/merge").size(), c.favCalls) << c.name;
        EXPECT_EQ(favsLeft(), c.favsLeft) << c.name;
        EXPECT_EQ(cartLeft(), c.cartLeft) << c.name;
        if (c.favsLeft == 250)
            EXPECT_EQ(store.value("shop_guest_fav")["p"][0]["p"], "200") << c.name << ": the failed batch stays whole";
        EXPECT_EQ(guest->takeCartSkipped("1001"), std::nullopt) << c.name;
    }
}

TEST_F(ShopGuestDataTest, ASwitchStopsTheMergeAndTheNextAccountWaitsForIt) {
    seedCart(10);
    seedFavs(5, 0);
    store.put("shop_trail:guest", Json::array({Json{{"merchantid", "m"}, {"productid", "a"}, {"at_ms", clock.nowMs()}}}));
    // Freezes the merge with its cart request under way, so that a repeated request, a waiting
    // page and a second account can all arrive in the middle.
    holdNext("/shop/cart/merge");
    auto first = guest->mergeAfterLogin("1001");
    auto again = guest->mergeAfterLogin("1001");
    auto pending = guest->pendingFor("1001");
    ASSERT_TRUE(pending.has_value());
    // A merge is pending for its own account alone; another id, or an empty one, finds none.
    EXPECT_FALSE(guest->pendingFor("1002").has_value());
    EXPECT_FALSE(guest->pendingFor(QString()).has_value());
    auto next = guest->mergeAfterLogin("1002");
    ASSERT_EQ(calls.size(), 1) << "the second account's merge waits";
    // The trail needs no request and moves before the cart is sent, so it already belongs to the
    // first account while the cart is held.
    EXPECT_TRUE(store.has("shop_trail:1001"));

    // The switch has to come before release(): the merge looks at the account again once the cart
    // reply is in, and there it stops short of the favourites.
    signedIn = QStringLiteral("1002");
    release();
    const ShopGuestMergeResult a = test::await(std::move(first));
    EXPECT_EQ(a, (ShopGuestMergeResult{"1001", 0})) << "the cart went, the favourites did not";
    EXPECT_EQ(test::await(std::move(again)), a) << "a repeated request shares the merge";
    EXPECT_EQ(test::await(std::move(*pending)), a);
    EXPECT_EQ(callsTo("/shop/cart/merge").size(), 1) << "each line sent once";
    // The server had accepted the lines for the first account, so they leave the device despite
    // the switch; left there, the next merge would send them again.
    EXPECT_EQ(cartLeft(), 0);

    // Then the merge of the account now signed in runs: the favourites go to it.
    EXPECT_EQ(test::await(std::move(next)), (ShopGuestMergeResult{"1002", 0}));
    ASSERT_EQ(callsTo("/shop/fav/merge").size(), 1);
    EXPECT_EQ(calls.last().path, "/shop/fav/merge");
    EXPECT_FALSE(guest->pendingFor("1002").has_value());

    // Nobody signed in: nothing moves.
    seedFavs(3, 0);
    signedIn.clear();
    const int before = int(calls.size());
    // The result is the default one, not one owned by "1002", so a caller can see that no merge
    // ran.
    EXPECT_EQ(mergeNow("1002"), ShopGuestMergeResult{});
    EXPECT_EQ(int(calls.size()), before);
    EXPECT_EQ(favsLeft(), 3);
}

TEST_F(ShopGuestDataTest, NotesAreTakenOnceAndOnlyByTheirAccount) {
    seedCart(6);
    seedFavs(10, 0);
    script = [](const QString& path, const Json& body, int) {
        if (path == "/shop/fav/merge")
            return success(Json{{"added", "7"}, {"skipped", Json::array({Json{{"i", 1}, {"key", "gone"}}, Json{{"i", "x"}}, 5})}});
        Result r = accept(path, body);
        Json v = *r.value();
        // Keeps the accepted mapping and replaces just the skipped list, so the cart merge
        // succeeds with two lines refused.
        v["skipped"] = Json::array({Json{{"idx", 4}, {"reason", "gone"}}, Json{{"idx", 5}, {"reason", "gone"}}});
        return success(v);
    };
    EXPECT_EQ(mergeNow("1001"), (ShopGuestMergeResult{"1001", 2})) << "the plain number names no entry";
    EXPECT_EQ(favsLeft(), 0) << "skipped favourites leave the device too";

    // The order of these calls matters: asking for the wrong account returns nothing and also
    // discards the cart note, so the right account finds none afterwards. The favourites note is
    // kept apart and still gives its 2, once.
    EXPECT_EQ(guest->takeCartSkipped("1002"), std::nullopt);
    EXPECT_EQ(guest->takeCartSkipped("1001"), std::nullopt) << "asking for another account drops the note";
    EXPECT_EQ(guest->takeSkipped("1001"), 2);
    EXPECT_EQ(guest->takeSkipped("1001"), std::nullopt);
    EXPECT_EQ(guest->takeCartBrought("1001"), std::nullopt) << "no checkout was waiting";

    // Notes go when the cache is cleared for an account change.
    seedCart(6);
    seedFavs(10, 0);
    // The script still refuses entries, so this merge leaves new notes; their absence below is
    // then due to sessionChanged().
    mergeNow("1001");
    resident.sessionChanged();
    EXPECT_EQ(guest->takeSkipped("1001"), std::nullopt);
    EXPECT_EQ(guest->takeCartSkipped("1001"), std::nullopt);
}

TEST_F(ShopGuestDataTest, ACheckoutIntentBringsItsTickedLinesWithin10Minutes) {
    struct Case {
        const char* name;
        qint64 agoMs;
        std::optional<QSet<QString>> ids;
        std::optional<QStringList> brought;
    };
    // Lines g0..g5; g2 and g5 are not ticked; line i becomes item 900 + i.
    const Case cases[] = {
        {"11 minutes", 11 * 60'000, QSet<QString>{"g0", "g1"}, std::nullopt},
        {"5 minutes", 5 * 60'000, QSet<QString>{"g1", "g2", "g4"}, QStringList{"901", "904"}},
        {"exactly 600 s", 600'000, QSet<QString>{"g0"}, QStringList{"900"}},
        {"600.001 s", 600'001, QSet<QString>{"g0"}, std::nullopt},
        {"no lines named", 60'000, std::nullopt, QStringList{"900", "901", "903", "904"}},
    };
    for (const Case& c : cases) {
        seedCart(6);
        // The intent is timed when it is announced, so the clock may move on only after this call.
        guest->expectCartCheckout(c.ids);
        clock.advance(c.agoMs);
        mergeNow("1001");
        // Taking the note also clears it, so the next case starts without one.
        EXPECT_EQ(guest->takeCartBrought("1001"), c.brought) << c.name;
    }
    // The intent is taken by the next cart merge even with nothing to send.
    guest->expectCartCheckout(QSet<QString>{"g0"});
    // The loop's last merge emptied the cart, so there is no line to send here, yet the intent is
    // used up.
    mergeNow("1001");
    // This seeds g0, the very line the intent named, and the clock has not moved, so only a spent
    // intent explains why nothing is brought.
    seedCart(1);
    mergeNow("1001");
    EXPECT_EQ(guest->takeCartBrought("1001"), std::nullopt);
}

TEST(ShopMergeRepliesTest, RepliesAreReadLenientlyAndMappedIdsChecked) {
    // With a batch of 3, positions 0 to 2 are valid, which rules out 9 and -1. Item "0" is no id,
    // and 9223372036854775808 is one more than a signed 64-bit number holds. Numbers and strings
    // are both read, even " 0" with its space, so the last entry lands on position 0 and replaces
    // 880001 with 880005.
    const ShopCartMergeResult cart = ShopCartMergeResult::fromJson(
        Json{{"items", Json::array({Json{{"idx", 0}, {"itemid", "880001"}}, Json{{"idx", "1"}, {"itemid", "0"}},
                                    Json{{"idx", 9}, {"itemid", "880003"}}, Json{{"idx", -1}, {"itemid", "880004"}},
                                    Json{{"idx", 2}, {"itemid", "9223372036854775808"}}, "junk",
                                    Json{{"idx", " 0"}, {"itemid", 880005}}})},
             {"merged", "2"},
             {"skipped", Json::array({Json{{"idx", 2}, {"reason", "shop.product_gone"}}, Json{{"idx", "x"}}, 3})}},
        3);
    EXPECT_EQ(cart.mapped, (QMap<int, QString>{{0, "880005"}})) << "in the batch, valid ids, the later entry winning";
    EXPECT_EQ(cart.merged, 2);
    ASSERT_EQ(cart.skipped.size(), 2);
    EXPECT_EQ(cart.skipped[1].idx, -1);
    // Values of the wrong type give an empty result and a count of 0 instead of an exception, so
    // an odd reply cannot break off the merge.
    EXPECT_EQ(ShopCartMergeResult::fromJson(Json{{"items", "x"}, {"merged", "many"}}, 3).merged, 0);

    const ShopFavMergeResult fav = ShopFavMergeResult::fromJson(
        Json{{"skipped", Json::array({Json{{"i", 4}, {"key", "gone"}}, 7, Json{{"i", "x"}}, Json{{"i", "2"}},
                                      Json{{"i", 5.7}}, Json{{"i", 1e300}}, Json{{"i", -1e19}}})}});
    EXPECT_EQ(fav.added, "0");
    ASSERT_EQ(fav.skipped.size(), 6) << "a plain number names no entry";
    EXPECT_EQ(fav.skipped[0].i, 4);
    EXPECT_EQ(fav.skipped[0].key, "gone");
    EXPECT_EQ(fav.skipped[1].i, -1) << "an unreadable position still counts as skipped";
    EXPECT_EQ(fav.skipped[2].i, 2);
    EXPECT_EQ(fav.skipped[3].i, 5);
    // Converting a double outside the target's range to an integer is undefined in C++, so the
    // range has to be checked before the cast; 5.7 above is in range and is cut to 5.
    EXPECT_EQ(fav.skipped[4].i, -1) << "a number outside 64 bits is no position";
    EXPECT_EQ(fav.skipped[5].i, -1);
}

TEST(ShopCartCountTest, KeepsTheCountOfTheSignedInAccountOnly) {
    QString signedIn = QStringLiteral("1001");
    ShopCartCount count([&] { return signedIn; });
    // Without an account named, the number is taken for whoever is signed in.
    count.set(5);
    EXPECT_EQ(count.count(), 5);
    EXPECT_EQ(count.changes().get(), 1);
    count.set(7, QStringLiteral("1002"));
    EXPECT_EQ(count.count(), 5) << "another account's count is not taken";
    EXPECT_EQ(count.changes().get(), 1);
    // Clearing the count of the account's own cart is a change as well: the number becomes
    // unknown, not 0, and the tick rises to 2.
    count.set(std::nullopt, QStringLiteral("1001"));
    EXPECT_EQ(count.count(), std::nullopt);
    signedIn = QStringLiteral("1002");
    // Stands for a reply that arrives after the switch: it belongs to the old account, so neither
    // the number nor the tick moves.
    count.set(3, QStringLiteral("1001"));
    EXPECT_EQ(count.changes().get(), 2) << "dropped for a switched account";
    signedIn.clear();
    // With nobody signed in the number itself is not kept, but the tick still rises.
    count.set(4, QStringLiteral("1001"));
    EXPECT_EQ(count.changes().get(), 3) << "a guest's badges reload too";
    EXPECT_EQ(count.count(), std::nullopt);
}

}  // namespace
}  // namespace zk
