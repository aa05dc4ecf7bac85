// What a product accepts of its store's pay methods: the kind bits, the value
// a set of ticks gives (whole kinds or an id list), the save check and its
// memory of the loaded methods, the lenient method rows, and the section's
// state through a load that fails, is retried or outlives its section.
#include "services/shop/price/shop_pay_narrow.h"

#include "models/shop/common/shop_product_edit.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zk::shop_pay_narrow_test {

// Tests the plain functions over a mask and an id list first, then the model that applies them to
// methods loaded asynchronously. The mask has one bit for each of the kinds 1 to 4, and an id list
// that is not empty decides alone. A tick gives a new pair, written as whole kinds where the
// ticked ids allow it and as a list of ids where they do not. The loader waits at a gate, so a
// test can look at the loading state, make the load fail, or destroy the model while it is still
// running.
ShopPayMethod method(const char* pmid, qint64 kind, const char* locationid = "0") {
    ShopPayMethod m;
    m.pmid = QString::fromLatin1(pmid);
    m.method = kind;
    m.locationid = QString::fromLatin1(locationid);
    return m;
}

QSet<QString> ids(std::initializer_list<const char*> list) {
    QSet<QString> out;
    for (const char* id : list) out.insert(QString::fromLatin1(id));
    return out;
}

// Ordered, unlike ids, because the id list of a narrowing is compared element by element.
QStringList idList(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* id : list) out << QString::fromLatin1(id);
    return out;
}

TEST(ShopPayNarrowTest, KindsOneToFourHaveABitAndNoOtherKindHasOne) {
    // The bit is 1 shifted by kind - 1, so kind 3 gives 4 and kind 4 gives 8. Without a range
    // check kind 5 would give 16 and a negative kind would be an invalid shift. Kind 16 must not
    // pass for a bit that is already made.
    const std::pair<qint64, qint64> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 0}, {6, 0}, {-1, 0}, {16, 0}};
    for (const auto& [kind, bit] : cases) EXPECT_EQ(shopPayKindBit(kind), bit) << kind;
}

TEST(ShopPayNarrowTest, CheckedFollowsTheMaskWithoutIdsAndOnlyTheIdsWithThem) {
    const QList<ShopPayMethod> store = {method("B", 1), method("P", 2), method("C", 3), method("O", 4), method("Q", 5)};
    struct Case {
        const char* name;
        qint64 mask;
        QStringList ids;
        QSet<QString> checked;
    };
    // Mask 9 is 1 + 8, which ticks kinds 1 and 4. When the only listed id is gone from the store,
    // the result is empty and does not fall back to mask 15. A QR code can be ticked, but only by
    // its id.
    const Case cases[] = {
        {"every kind", 15, {}, ids({"B", "P", "C", "O"})},  // a QR code is never ticked by the mask
        {"balance and offline", 9, {}, ids({"B", "O"})},
        {"no kind", 0, {}, {}},
        {"ids win over the mask", 15, idList({"Q", "P"}), ids({"P", "Q"})},
        {"ids with a mask of nothing", 0, idList({"C"}), ids({"C"})},
        {"ids the store no longer has", 15, idList({"gone"}), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shopPayNarrowChecked(store, c.mask, c.ids), c.checked) << c.name;
        // The emptiness test has to agree with the checked set in each case, since an empty set is
        // what the save error is about.
        EXPECT_EQ(shopPayNarrowIsEmpty(store, c.mask, c.ids), c.checked.isEmpty()) << c.name;
    }
}

TEST(ShopPayNarrowTest, TheValueTakesWholeKindsWhenItCanAndKeepsKindsTheStoreLacks) {
    const QList<ShopPayMethod> balancePoints = {method("B", 1), method("P", 2)};
    const QList<ShopPayMethod> twoBalances = {method("A", 1), method("B", 1)};
    const QList<ShopPayMethod> withQr = {method("B", 1), method("Q", 5)};
    struct Case {
        const char* name;
        const QList<ShopPayMethod>* methods;
        QSet<QString> checked;
        qint64 oldMask;
        ShopPayNarrowing value;
    };
    // Bits of kinds the store has are rebuilt from the ticks, and the rest come from oldMask: with
    // nothing ticked, 15 loses 1 and 2 and leaves 12. One bit cannot express a kind ticked in
    // part, so the ids are listed and the mask stays 15. In the last case 31 loses only the
    // balance bit, which leaves 16 + 14.
    const Case cases[] = {
        // Bit 1 for balance, 4 and 8 kept: the store has no crypto or offline method.
        {"points unticked", &balancePoints, ids({"B"}), 15, {13, {}}},
        {"both ticked", &balancePoints, ids({"B", "P"}), 13, {15, {}}},
        {"nothing ticked", &balancePoints, {}, 15, {12, {}}},
        {"one of two balances", &twoBalances, ids({"A"}), 15, {15, idList({"A"})}},
        {"both balances again", &twoBalances, ids({"A", "B"}), 15, {15, {}}},
        {"an unknown id is ignored", &twoBalances, ids({"B", "A", "x"}), 15, {15, {}}},
        // A ticked QR code survives only in an id list; with whole kinds it is dropped.
        {"QR beside a whole kind", &withQr, ids({"B", "Q"}), 15, {15, {}}},
        {"QR alone", &withQr, ids({"Q"}), 15, {14, {}}},
        {"a bit above the kinds kept", &balancePoints, ids({"P"}), 16 | 15, {16 | 14, {}}},
    };
    for (const Case& c : cases) {
        const ShopPayNarrowing v = shopPayNarrowValue(*c.methods, c.checked, c.oldMask);
        EXPECT_EQ(v.mask, c.value.mask) << c.name;
        EXPECT_EQ(v.ids, c.value.ids) << c.name;
    }
    // A without B splits kind 1, which forces the id list, and there the QR code has a place. A
    // set has no order, so A before Q comes from the function, not from the ticks.
    const QList<ShopPayMethod> partial = {method("A", 1), method("B", 1), method("P", 2), method("Q", 5)};
    EXPECT_EQ(shopPayNarrowValue(partial, ids({"Q", "A"}), 15).ids, idList({"A", "Q"})) << "the QR code kept in the list";
}

TEST(ShopPayNarrowTest, TogglesWalkTheEdgeCasesAndTheLastUntickIsAnError) {
    const QList<ShopPayMethod> twoBalances = {method("A", 1), method("B", 1)};
    // The default is mask 15 without ids, so every kind is accepted.
    ShopPayNarrowing v;
    // Unticking one of two balances turns the value into a list of the one left. Ticking it again
    // completes the kind, and the list goes away instead of naming both.
    v = shopPayNarrowToggle(twoBalances, v, "B", false);
    EXPECT_EQ(v, (ShopPayNarrowing{15, idList({"A"})}));
    v = shopPayNarrowToggle(twoBalances, v, "B", true);
    EXPECT_EQ(v, (ShopPayNarrowing{15, {}}));
    const QList<ShopPayMethod> withQr = {method("B", 1), method("Q", 5)};
    v = shopPayNarrowToggle(withQr, ShopPayNarrowing{}, "Q", true);
    EXPECT_FALSE(shopPayNarrowChecked(withQr, v.mask, v.ids).contains("Q")) << "every other checked kind was complete";
    const QList<ShopPayMethod> one = {method("B", 1)};
    // This leaves mask 14, which is not zero. It is still an error, because the remaining bits
    // belong to kinds this store does not have.
    v = shopPayNarrowToggle(one, ShopPayNarrowing{}, "B", false);
    EXPECT_EQ(shopPayNarrowError(one, v.mask, v.ids), std::optional<QString>("shopr_pay_err_none"));
    EXPECT_EQ(shopPayNarrowError({}, 0, {}), std::nullopt) << "a store without methods never blocks";
    EXPECT_EQ(shopPayNarrowError(one, 15, idList({"gone"})), std::optional<QString>("shopr_pay_err_none"));
    EXPECT_EQ(shopPayNarrowError(one, 1, {}), std::nullopt);
}

TEST(ShopPayNarrowTest, TheSaveCheckReadsOnlyWhatASectionLoadedForTheStore) {
    ShopProductEdit p(QStringLiteral("1001"), ShopProductLimits{}, {});
    // Points only. Store 1001 is later given just a balance method, so nothing it offers is
    // accepted; mask 3 adds the balance bit and passes.
    p.payMask = 2;
    ShopPayNarrowMemo memo;
    EXPECT_EQ(shopPayNarrowCheck(memo, p), std::nullopt) << "nothing loaded: nothing to check";
    memo.put(QStringLiteral("2002"), {method("B", 1)});
    EXPECT_EQ(shopPayNarrowCheck(memo, p), std::nullopt) << "another store's methods";
    memo.put(QStringLiteral("1001"), {method("B", 1)});
    EXPECT_EQ(shopPayNarrowCheck(memo, p), std::optional<QString>("shopr_pay_err_none"));
    p.payMask = 3;
    EXPECT_EQ(shopPayNarrowCheck(memo, p), std::nullopt);
    p.payMask = 2;
    memo.clear();
    EXPECT_EQ(shopPayNarrowCheck(memo, p), std::nullopt) << "dropped with the session";
}

struct Loads {
    test::ReplyGate gate;
    int calls = 0;
    bool fail = false;
    QList<ShopPayMethod> methods;
};

// The pointer is taken by value, so the suspended coroutine keeps the struct alive by itself. The
// call is counted before the gate, while fail and methods are read after it, so a test can still
// change those two during a held load.
QCoro::Task<QList<ShopPayMethod>> loadFrom(std::shared_ptr<Loads> loads) {
    ++loads->calls;
    co_await loads->gate.pass();
    if (loads->fail) throw std::runtime_error("down");
    co_return QList<ShopPayMethod>(loads->methods);
}

TEST(ShopPayNarrowModelTest, LoadsStoreWideMethodsRetriesAfterAFailureAndHandsTicksOn) {
    auto loads = std::make_shared<Loads>();
    // L belongs to location 4, while the others have the default "0" of a store-wide method. L
    // also shares kind 2 with P: if it were kept, unticking P below would split that kind and give
    // an id list instead of mask 13.
    loads->methods = {method("B", 1), method("L", 2, "4"), method("P", 2)};
    loads->fail = true;
    loads->gate.held = true;
    QList<ShopPayNarrowing> changes;
    QList<QList<ShopPayMethod>> loaded;
    ShopPayNarrowModel m(QStringLiteral("1001"), ShopPayNarrowing{}, [loads](QString) { return loadFrom(loads); },
                         [&](const ShopPayNarrowing& v) { changes << v; },
                         [&](const QList<ShopPayMethod>& methods) { loaded << methods; });
    m.start();
    EXPECT_FALSE(m.state().get().methods) << "still loading";
    EXPECT_FALSE(m.state().get().failed);
    // Without the methods a tick cannot be turned into a value, so the toggle is dropped and not
    // saved up for later.
    m.toggle(QStringLiteral("B"), false);
    EXPECT_TRUE(changes.isEmpty()) << "no ticks before the methods are there";
    loads->gate.release();
    ASSERT_TRUE(test::spinUntil([&] { return m.state().get().failed; }));
    // The loaded callback is for a successful load only; a failure shows in the state alone.
    EXPECT_TRUE(loaded.isEmpty());

    loads->fail = false;
    // The gate stays open after the release above, so the second load needs no further release.
    m.retry();
    EXPECT_FALSE(m.state().get().failed) << "a retry clears the failure while it loads";
    ASSERT_TRUE(test::spinUntil([&] { return m.state().get().methods.has_value(); }));
    const QList<ShopPayMethod> storeWide = {method("B", 1), method("P", 2)};
    EXPECT_EQ(*m.state().get().methods, storeWide) << "the location's row is not listed";
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0], storeWide);

    m.toggle(QStringLiteral("P"), false);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0], (ShopPayNarrowing{13, {}}));
    // The callback and the state must carry the same value: 15 without the points bit is 13.
    EXPECT_EQ(m.state().get().value, changes[0]);
    EXPECT_EQ(m.state().get().checked(), ids({"B"}));
    EXPECT_FALSE(m.state().get().pointsOnly());
    // From 13 this leaves 12, only the bits of kinds the store lacks, hence the error. Ticking
    // points afterwards adds 2 and gives 14.
    m.toggle(QStringLiteral("B"), false);
    EXPECT_EQ(m.state().get().error(), std::optional<QString>("shopr_pay_err_none"));
    m.toggle(QStringLiteral("P"), true);
    EXPECT_EQ(m.state().get().value, (ShopPayNarrowing{14, {}}));
    EXPECT_FALSE(m.state().get().pointsOnly()) << "the kept bits of crypto and offline are in the mask";
}

// The answer depends on the mask and not on what the store offers. With points as the sole method,
// mask 15 is not points only, while mask 2 is, even beside a balance method. It also needs loaded
// methods.
TEST(ShopPayNarrowModelTest, PointsOnlyIsAMaskOfExactlyPoints) {
    ShopPayNarrowState s;
    s.methods = QList<ShopPayMethod>{method("P", 2)};
    s.value = {2, {}};
    EXPECT_TRUE(s.pointsOnly());
    s.value = {15, {}};
    EXPECT_FALSE(s.pointsOnly());
    s.methods = QList<ShopPayMethod>{method("P", 2), method("B", 1)};
    s.value = {2, {}};
    EXPECT_TRUE(s.pointsOnly());
    s.methods.reset();
    EXPECT_FALSE(s.pointsOnly()) << "nothing loaded";
}

TEST(ShopPayNarrowModelTest, ALoadEndingAfterItsSectionWentTouchesNothing) {
    auto loads = std::make_shared<Loads>();
    loads->methods = {method("B", 1)};
    loads->gate.held = true;
    int loaded = 0;
    auto m = std::make_unique<ShopPayNarrowModel>(QStringLiteral("1001"), ShopPayNarrowing{},
                                                  [loads](QString) { return loadFrom(loads); }, nullptr,
                                                  [&](const QList<ShopPayMethod>&) { ++loaded; });
    m->start();
    // The model goes while its loader is suspended at the gate. The coroutine is still alive
    // through the shared pointer and will finish later, when there is no model left to report to.
    m.reset();
    loads->gate.release();
    // Lets the released load run to its end, so that a late callback would be counted. The single
    // call below confirms that a load had really started.
    QCoreApplication::processEvents();
    EXPECT_EQ(loads->calls, 1);
    EXPECT_EQ(loaded, 0) << "the memory keeps nothing from a closed section";
}

}  // namespace zk::shop_pay_narrow_test
