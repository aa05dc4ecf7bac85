// The shop's device lists: owner keys and their removal, the browsing trail,
// the search history and the guest favourites, over a box in memory.
#include "services/shop/kit/shop_local.h"
#include "services/shop/fav/shop_local_fav.h"
#include "services/shop/media/shop_no_image_pref.h"

#include "core/kv_box.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "services/shop/kit/shop_mem_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

// The LL suffix makes the product 64-bit. It matters for the uses below: 91 days are 7,862,400,000
// ms, more than a 32-bit int can hold.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// GoogleTest builds a new fixture for each test, so every test starts with its own store and
// clock. Trails made here keep a pointer to the clock and must not outlive the fixture.
class ShopLocalTest : public ::testing::Test {
protected:
    // The owner is handed over as a function, the way the shop's lists take it, and captured by
    // value so the trail stays bound to the name given here.
    ShopTrail trail(const QString& owner) {
        return ShopTrail(store.storeOf(), [owner] { return owner; }, &clock);
    }
    // The time is Json rather than a number, so that tests can store zero, text or other unusable
    // values.
    static Json entry(const QString& m, const QString& p, const Json& at) {
        return Json{{"merchantid", toStd(m)}, {"productid", toStd(p)}, {"at_ms", at}};
    }
    // Reduces entries to "merchant:product" so one comparison checks both which entries are there
    // and their order.
    static QStringList pairs(const QList<ShopTrailItem>& items) {
        QStringList out;
        for (const ShopTrailItem& i : items) out << i.merchantid + QLatin1Char(':') + i.productid;
        return out;
    }

    test::ShopMemStore store;
    test::ManualClock clock;
};

TEST_F(ShopLocalTest, OwnerIsTheSignedInAccountAndClearingRemovesExactlyItsThreeKeys) {
    QString signedIn;
    // Captured by reference: the keys ask for the owner at each call, so signing in takes effect
    // without building them again. An empty account name stands for "guest".
    ShopLocalKeys keys([&] { return signedIn; });
    EXPECT_EQ(keys.owner(), "guest");
    signedIn = QStringLiteral("1001");
    EXPECT_EQ(keys.owner(), "1001");
    EXPECT_EQ(keys.ownerFn()(), "1001");

    const QStringList own = {"shop_search_hist:1001", "shop_place:1001", "shop_trail:1001"};
    const QStringList others = {"shop_guest_fav", "shop_trail:guest", "shop_trail:1002", "shop_view_mode"};
    // Filling through put isn't counted by writes(), so the zero expected below speaks for
    // clearAccount alone.
    for (const QString& k : own + others) store.put(k, Json::array({1}));
    // Neither an empty name nor "guest" is an account to clear; accepting one would wipe what the
    // guest has on the device.
    for (const QString& none : {QString(), QStringLiteral("guest")}) {
        ShopLocalKeys::clearAccount(none, store.storeOf());
        EXPECT_EQ(store.writes(), 0) << none.toStdString();
    }
    ShopLocalKeys::clearAccount(QStringLiteral("1001"), store.storeOf());
    for (const QString& k : own) EXPECT_FALSE(store.has(k)) << k.toStdString();
    // "shop_trail:1002" has the same prefix but another owner, and "shop_view_mode" has no owner
    // at all; both must stay.
    for (const QString& k : others) EXPECT_TRUE(store.has(k)) << k.toStdString();
}

TEST_F(ShopLocalTest, DeviceSlotsWriteTheDefaultBoxAndNullRemovesTheKey) {
    QTemporaryDir dir;
    // Boxes are closed before the directory changes, so none stays open on the former one, and
    // again at the end, before QTemporaryDir deletes its files.
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    ShopLocalStore a = ShopLocalStore::device(QStringLiteral("shop_trail:guest"));
    ShopLocalStore b = ShopLocalStore::device(QStringLiteral("shop_trail:guest"));
    // A missing key reads as null, the counterpart of writing null, which removes the key.
    EXPECT_TRUE(a.read().is_null());
    a.write(Json::array({"x"}));
    EXPECT_EQ(b.read(), Json::array({"x"})) << "a second slot sees the write at once";
    b.write(nullptr);
    // Asks the box itself, since read() gives null for a missing key and couldn't tell it from a
    // stored null.
    EXPECT_FALSE(KvBox::defaultBox().contains(QStringLiteral("shop_trail:guest")));
    KvBox::closeAll();
}

TEST_F(ShopLocalTest, TrailKeepsOneEntryPerProductNewestFirstCappedAt200) {
    ShopTrail t = trail(QStringLiteral("guest"));
    t.add(QStringLiteral("m1"), QStringLiteral("p1"));
    clock.advance(1000);
    t.add(QStringLiteral("m1"), QStringLiteral("p2"));
    clock.advance(1000);
    // Adding p1 again moves it to the front with the new time instead of making a second entry.
    t.add(QStringLiteral("m1"), QStringLiteral("p1"));
    ASSERT_EQ(pairs(t.read()), QStringList({"m1:p1", "m1:p2"}));
    EXPECT_EQ(t.read().front().atMs, clock.nowMs());
    EXPECT_EQ(store.value("shop_trail:guest")[0], entry("m1", "p1", clock.nowMs())) << "stored in its map form";

    // With p1 and p2 this makes 203 distinct products, of which the last 200 added stay: "200"
    // down to "1". The clock stands still in the loop, so equal times must still leave the latest
    // addition in front.
    for (int i = 0; i < 201; ++i) t.add(QStringLiteral("m"), QString::number(i));
    const QList<ShopTrailItem> all = t.read();
    ASSERT_EQ(all.size(), 200);
    EXPECT_EQ(all.front().productid, "200");
    EXPECT_EQ(all.back().productid, "1");

    // Without an owner segment there is no slot.
    ShopTrail none = trail(QString());
    none.add(QStringLiteral("m"), QStringLiteral("p"));
    EXPECT_TRUE(none.read().isEmpty());
    EXPECT_FALSE(store.has("shop_trail:"));
}

TEST_F(ShopLocalTest, TrailReadsTimesLenientlyAndDropsExpiredEntriesOnTheNextWrite) {
    const qint64 now = clock.nowMs();
    // Nine entries of which two can be read. The others have a time that isn't positive or isn't a
    // number, lack the time or an id, are too old, or aren't a map. Of the two ages, 91 days is
    // dropped and 89 days is kept.
    const Json stored = Json::array({
        entry("m", "text", std::to_string(now - 5)),  // a number as text is read
        entry("m", "zero", 0),
        entry("m", "negative", -5),
        Json{{"merchantid", "m"}, {"productid", "missing"}},
        entry("m", "word", "soon"),
        entry("m", "old", now - 91 * kDayMs),
        entry("", "noid", now),
        "not a map",
        entry("m", "kept", now - 89 * kDayMs),
    });
    const QStringList readable = {"m:text", "m:kept"};
    struct Step {
        const char* name;
        std::function<void(ShopTrail&)> run;
        QStringList left;
    };
    // Each step works on the same nine entries, stored afresh. Removing an absent product and
    // merging an entry already held change nothing readable, yet both must rewrite the list
    // without the bad entries.
    const Step steps[] = {
        {"read", [](ShopTrail&) {}, readable},
        {"add", [](ShopTrail& t) { t.add("m", "new"); }, QStringList{"m:new"} + readable},
        {"remove", [](ShopTrail& t) { t.remove("m", "absent"); }, readable},
        {"mergeAll", [&](ShopTrail& t) { t.mergeAll({{"m", "kept", now - 89 * kDayMs}}); }, readable},
    };
    for (const Step& s : steps) {
        store.put("shop_trail:guest", stored);
        ShopTrail t = trail(QStringLiteral("guest"));
        s.run(t);
        EXPECT_EQ(pairs(t.read()), s.left) << s.name;
        // A plain read is only asked to skip bad entries, so its stored size isn't checked. After
        // the writing steps the stored list must have shrunk from nine to three for add and to two
        // for the others.
        if (std::string(s.name) != "read")
            EXPECT_EQ(int(store.value("shop_trail:guest").size()), s.left.size()) << s.name << ": rewritten without them";
    }
}

TEST_F(ShopLocalTest, TrailMergeKeepsTheNewerTimePerProductSortedAndCapped) {
    const qint64 now = clock.nowMs();
    store.put("shop_trail:1001", Json::array({entry("m", "a", now - 100), entry("m", "b", now - 300)}));
    ShopTrail t = trail(QStringLiteral("1001"));
    // The newer time wins for each product: "a" keeps now-100 over now-200, "b" moves from now-300
    // to now-50, "c" is new at now-150, and the entry without a product id is dropped. Sorted by
    // time that gives b, a, c.
    t.mergeAll({{"m", "a", now - 200}, {"m", "b", now - 50}, {"m", "c", now - 150}, {"m", "", now}});
    const QList<ShopTrailItem> merged = t.read();
    EXPECT_EQ(pairs(merged), QStringList({"m:b", "m:a", "m:c"}));
    EXPECT_EQ(merged[0].atMs, now - 50) << "the guest's newer time replaces the held one";
    EXPECT_EQ(merged[1].atMs, now - 100) << "an older guest time does not";

    // An equal time keeps the owner's entry; 250 distinct entries keep the newest 200.
    QList<ShopTrailItem> many;
    // These are all older than the three held entries, each a millisecond older than the one
    // before. Of the 200 places three are taken, so "0" to "196" fill the other 197.
    for (int i = 0; i < 250; ++i) many.append({"g", QString::number(i), now - 1000 - i});
    many.append({"m", "a", now - 100});
    t.mergeAll(many);
    const QList<ShopTrailItem> capped = t.read();
    ASSERT_EQ(capped.size(), 200);
    EXPECT_EQ(pairs(capped.mid(0, 3)), QStringList({"m:b", "m:a", "m:c"}));
    EXPECT_EQ(capped.back().productid, "196");

    // Removing the last entry removes the key.
    ShopTrail one = trail(QStringLiteral("1002"));
    one.add("m", "x");
    one.remove("m", "x");
    EXPECT_FALSE(store.has("shop_trail:1002"));
}

TEST_F(ShopLocalTest, SearchHistoryMovesRepeatsToTheFrontAndKeepsTwenty) {
    QString owner = QStringLiteral("guest");
    // The owner is looked up at each call, so changing the variable below switches the same object
    // to another history.
    ShopSearchHistory h([&] { return owner; }, store.storeOf());
    h.add("tea");
    h.add("rice");
    EXPECT_EQ(h.add("tea"), QStringList({"tea", "rice"}));
    const int writes = store.writes();
    EXPECT_EQ(h.add(QString()), QStringList({"tea", "rice"}));
    EXPECT_EQ(store.writes(), writes) << "the empty text writes nothing";
    // These 19 with "tea" and "rice" make 21 distinct texts, one over the limit. "rice" goes
    // because repeating "tea" had moved it ahead.
    for (int i = 0; i < 19; ++i) h.add(QString::number(i));
    const QStringList twenty = h.read();
    ASSERT_EQ(twenty.size(), 20);
    EXPECT_EQ(twenty.front(), "18");
    EXPECT_FALSE(twenty.contains("rice")) << "the 21st distinct text pushes the oldest out";
    EXPECT_TRUE(twenty.contains("tea"));

    // The number is read as the text "42", so removing "42" matches it; the empty text and the
    // null are skipped.
    store.put("shop_search_hist:1001", Json::array({42, "", "noodle", nullptr}));
    owner = QStringLiteral("1001");
    EXPECT_EQ(h.read(), QStringList({"42", "noodle"}));
    EXPECT_EQ(h.remove("42"), QStringList({"noodle"}));
    EXPECT_TRUE(h.remove("noodle").isEmpty());
    EXPECT_FALSE(store.has("shop_search_hist:1001")) << "removing the only entry removes the key";

    h.add("x");
    h.clear();
    EXPECT_FALSE(store.has("shop_search_hist:1001"));
    EXPECT_TRUE(store.has("shop_search_hist:guest")) << "another owner's history stays";

    // An empty owner means there is no slot: reads come back empty and neither add nor remove
    // writes.
    owner.clear();
    const int before = store.writes();
    EXPECT_TRUE(h.remove("tea").isEmpty());
    EXPECT_TRUE(h.add("tea").isEmpty());
    EXPECT_EQ(store.writes(), before) << "without an owner nothing is written";
}

TEST_F(ShopLocalTest, GuestFavouritesCapEachKindAndRepairStoredEntries) {
    ShopGuestFav fav(store.device("shop_guest_fav"), &clock);
    // Fills kind 1 to its limit of 200. In these calls kind 1 is a product, named by both ids, and
    // kind 2 a store, named by the first id alone.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(fav.set(1, "m", QString::number(i), true));
    const Json full = store.value("shop_guest_fav");
    EXPECT_FALSE(fav.set(1, "m", "200", true)) << "a 201st product is refused";
    EXPECT_EQ(store.value("shop_guest_fav"), full) << "and nothing changes";
    // Moves the clock so that the replaced entry can be told from the old one by its time as well
    // as by its place at the front.
    clock.advance(5);
    EXPECT_TRUE(fav.set(1, "m", "0", true)) << "an existing product at the cap is replaced";
    EXPECT_EQ(fav.items(1).front(), (ShopGuestFavItem{1, "m", "0", clock.nowMs()}));
    EXPECT_TRUE(fav.set(2, "s1", QString(), true)) << "stores are counted apart";

    EXPECT_TRUE(fav.isOn(2, "s1", "anything")) << "a store ignores the product id";
    EXPECT_FALSE(fav.isOn(1, "s1"));
    // The result says whether the wanted state holds, not whether something changed; here it was
    // already off.
    EXPECT_TRUE(fav.set(1, "m", "404", false)) << "turning off what is not there still succeeds";

    QList<ShopGuestFavItem> all = fav.items(1);
    fav.removeAll(all);
    EXPECT_TRUE(store.has("shop_guest_fav")) << "the store is still kept";
    fav.set(2, "s1", QString(), false);
    EXPECT_FALSE(store.has("shop_guest_fav")) << "both lists empty: the key goes";

    // The first product lacks its store id and "junk" isn't a map, so both are skipped. The third
    // is repaired: its numeric ids become text, its text time a number, and its extra field is
    // lost. A store list that isn't a list counts as empty.
    store.put("shop_guest_fav", Json{{"p", Json::array({Json{{"p", "x"}, {"at", 1}}, "junk",
                                                          Json{{"m", 7}, {"p", 8}, {"at", "9"}, {"extra", 1}}})},
                                     {"s", "not a list"}});
    EXPECT_EQ(fav.items(1), QList<ShopGuestFavItem>({{1, "7", "8", 9}}));
    // Adding a store writes both lists back, so the product list is stored in its repaired form
    // too.
    fav.set(2, "s2", QString(), true);
    EXPECT_EQ(store.value("shop_guest_fav")["p"], Json::array({Json{{"m", "7"}, {"p", "8"}, {"at", 9}}}))
        << "entries without a store are dropped on the next write";
    EXPECT_EQ(store.value("shop_guest_fav")["s"], Json::array({Json{{"m", "s2"}, {"at", clock.nowMs()}}}));
}

TEST_F(ShopLocalTest, NoImagePrefIsOnOnlyForTrueAndAsksThePlatformOnlyWhenOn) {
    const QString key = QString::fromLatin1(ShopNoImagePref::kKey);
    // Only the JSON value true turns the preference on; the text "true" and the number 1 don't
    // count.
    const std::pair<Json, bool> stored[] = {{true, true}, {false, false}, {"true", false}, {1, false}, {nullptr, false}};
    for (const auto& [value, on] : stored) {
        store.put(key, value);
        EXPECT_EQ(ShopNoImagePref(store.device(key)).read(), on) << value.dump();
        EXPECT_EQ(shopNoImageInitial(ShopNoImagePref(store.device(key))), on) << value.dump();
    }
    ShopNoImagePref pref(store.device(key));
    pref.write(true);
    EXPECT_EQ(store.value(key), Json(true));

    int asked = 0;
    auto metered = [&](bool answer, bool fails) {
        // answer and fails are captured by value because metered has returned by the time this
        // runs; asked is shared by reference to count the calls.
        return [&asked, answer, fails]() -> QCoro::Task<bool> {
            ++asked;
            if (fails) throw std::runtime_error("no network manager");
            co_return answer;
        };
    };
    EXPECT_TRUE(test::await(shopAutoNoImage(pref, metered(true, false))));
    EXPECT_FALSE(test::await(shopAutoNoImage(pref, metered(true, true)))) << "a failed check counts as not metered";
    EXPECT_FALSE(test::await(shopAutoNoImage(pref))) << "this host is never metered";
    pref.write(false);
    // Off is stored by removing the key, which reads the same as never having been set.
    EXPECT_FALSE(store.has(key));
    // Reset after the calls above, so the zero expected below covers just the call made while the
    // preference is off.
    asked = 0;
    EXPECT_FALSE(test::await(shopAutoNoImage(pref, metered(true, false))));
    EXPECT_EQ(asked, 0) << "off: the platform is not asked";
}

}  // namespace
}  // namespace zk
