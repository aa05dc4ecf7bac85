// The SKU list of a product's dimensions: counts, the order of the
// combinations, and rebuilds that must keep the very SKU objects the matrix
// and its sheets hold, drop only what an edit removed and add new ones at the
// given price.
#include "services/shop/editing/shop_spec_logic.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_spec_logic_test_detail {

// One counter serves the dimensions and the values of a test, so their local references do not
// collide.
struct Fixture {
    ShopLocalNumbers numbers;

    ShopSpecDim dim(const QString& name, const QStringList& values) {
        // The id "0" marks a dimension that is not saved, so its reference comes from the local
        // counter.
        ShopSpecDim d = ShopSpecDim::make(numbers, QStringLiteral("0"), ShopLabels({{QStringLiteral("en"), name}}));
        for (const QString& v : values) d.values.append(value(v));
        return d;
    }
    ShopSpecValue value(const QString& name) {
        ShopSpecValue v = ShopSpecValue::make(numbers);
        v.name = ShopLabels({{QStringLiteral("en"), name}});
        return v;
    }
};

// "Red S" style names of each SKU, through the label.
QStringList names(const QList<ShopSpecDim>& dims, const QList<ShopSkuRef>& skus) {
    QStringList out;
    for (const ShopSkuRef& s : skus) out.append(ShopSpecLogic::label(dims, *s, QStringLiteral("en")));
    return out;
}

// Builds a SKU as if it came from the server, with an id of its own. It is shared, so a test can
// compare the object itself after a rebuild.
ShopSkuRef saved(const QString& id, ShopSpecMap spec, const QString& price) {
    auto s = std::make_shared<ShopSku>();
    s->skuid = id;
    s->spec = std::move(spec);
    s->price = price;
    return s;
}

}  // namespace shop_spec_logic_test_detail

using shop_spec_logic_test_detail::Fixture;
using shop_spec_logic_test_detail::names;
using shop_spec_logic_test_detail::saved;

TEST(ShopSpecLogicTest, CountsAndOrdersOnlyTheDimensionsWithValues) {
    Fixture f;
    // Without dimensions there is still one combination, the empty one: a plain product has one
    // SKU, not none.
    EXPECT_EQ(ShopSpecLogic::count({}), 1);
    EXPECT_EQ(ShopSpecLogic::combos({}), QList<ShopSpecMap>{ShopSpecMap{}});
    // B has no values and is passed over; counting it as a factor would make 2 * 0 * 3 = 0 instead
    // of 6.
    const QList<ShopSpecDim> dims = {f.dim("A", {"a1", "a2"}), f.dim("B", {}), f.dim("C", {"c1", "c2", "c3"})};
    EXPECT_EQ(ShopSpecLogic::count(dims), 6);
    const QList<ShopSpecMap> all = ShopSpecLogic::combos(dims);
    ASSERT_EQ(all.size(), 6);
    for (const ShopSpecMap& m : all) EXPECT_EQ(m.keys(), (QStringList{dims[0].ref(), dims[2].ref()}));
    const QList<ShopSkuRef> skus = ShopSpecLogic::rebuild(dims, {}, QStringLiteral("990"));
    // The last dimension changes fastest, so the sizes of one colour stay together in the matrix.
    EXPECT_EQ(names(dims, skus), (QStringList{"a1 / c1", "a1 / c2", "a1 / c3", "a2 / c1", "a2 / c2", "a2 / c3"}));

    QList<ShopSpecDim> huge;
    for (int i = 0; i < 20; ++i) huge.append(f.dim("D", QStringList(50, QStringLiteral("v"))));
    // 50 to the 20th is about 9.5e33, far above the largest qint64 of about 9.2e18, so the count
    // stops at that maximum.
    EXPECT_EQ(ShopSpecLogic::count(huge), std::numeric_limits<qint64>::max());  // never wraps below the limit
}

TEST(ShopSpecLogicTest, ARebuildKeepsTheSameObjectsAndAddsNewOnesAtThePrice) {
    Fixture f;
    QList<ShopSpecDim> dims = {f.dim("Colour", {"Red", "Blue"}), f.dim("Size", {"S", "M"})};
    QList<ShopSkuRef> skus = ShopSpecLogic::rebuild(dims, {}, QStringLiteral("990"));
    // The ids 100 to 103 make these SKUs look saved, and the barcodes stand for data a user typed
    // that a rebuild must not lose.
    for (int i = 0; i < skus.size(); ++i) {
        skus[i]->skuid = QString::number(100 + i);
        skus[i]->barcode = QStringLiteral("955") + QString::number(i);
    }
    // Copies the pointers and not the SKUs, so the comparisons below ask whether the very same
    // objects came back.
    const QList<ShopSkuRef> before = skus;

    dims[1].values.append(f.value("L"));
    const QList<ShopSkuRef> grown = ShopSpecLogic::rebuild(dims, skus, QStringLiteral("1250"));
    EXPECT_EQ(names(dims, grown), (QStringList{"Red / S", "Red / M", "Red / L", "Blue / S", "Blue / M", "Blue / L"}));
    EXPECT_EQ(grown[0], before[0]);
    EXPECT_EQ(grown[1], before[1]);
    // Red / L now takes index 2, which pushes Blue / S from 2 to 3 and Blue / M from 3 to 4.
    EXPECT_EQ(grown[3], before[2]);
    EXPECT_EQ(grown[4], before[3]);
    // Just the two combinations with L are new: they get id "0", the price handed in and no
    // barcode.
    for (int i : {2, 5}) {
        EXPECT_EQ(grown[i]->skuid, "0");
        EXPECT_EQ(grown[i]->price, "1250");
        EXPECT_TRUE(grown[i]->barcode.isEmpty());
    }
    EXPECT_EQ(skus, before) << "the list handed in is left as it was";

    // Moving a value reorders; removing one drops exactly its SKUs.
    std::swap(dims[0].values[0], dims[0].values[1]);
    // After the swap the blue SKUs come first. No combination is new, so the price "1" is not
    // used.
    const QList<ShopSkuRef> moved = ShopSpecLogic::rebuild(dims, grown, QStringLiteral("1"));
    EXPECT_EQ(moved.mid(0, 3), grown.mid(3, 3));
    EXPECT_EQ(moved.mid(3, 3), grown.mid(0, 3));
    // A copy, because the value is removed from the dimension further down. The swap moved red to
    // index 1.
    const ShopSpecValue red = dims[0].values[1];
    EXPECT_EQ(ShopSpecLogic::lostSkus(dims[0], red, moved), (QList<ShopSkuRef>{moved[3], moved[4]}))
        << "the new Red / L has no id and is not reported";
    dims[0].values.removeAt(1);
    EXPECT_EQ(ShopSpecLogic::rebuild(dims, moved, QStringLiteral("1")), moved.mid(0, 3));
}

TEST(ShopSpecLogicTest, SKUsThatMatchNoCombinationOrShareAKeyAreDropped) {
    Fixture f;
    const QList<ShopSpecDim> dims = {f.dim("Colour", {"Red"}), f.dim("Size", {}), f.dim("Fit", {"Slim"})};
    const QString c = dims[0].ref(), s = dims[1].ref(), fit = dims[2].ref();
    const QString red = dims[0].values[0].ref(), slim = dims[2].values[0].ref();
    const ShopSkuRef early = saved("1", {{c, red}, {fit, slim}}, "100");
    // The same pairs as in early, written in another order, make the same key. Of two SKUs with
    // one key the later in the list is kept.
    const ShopSkuRef late = saved("2", {{fit, slim}, {c, red}}, "200");
    const ShopSkuRef lacking = saved("3", {{c, red}}, "300");
    // Size has no values, so no combination contains it, and a SKU that still names it matches
    // none.
    const ShopSkuRef extra = saved("4", {{c, red}, {fit, slim}, {s, "n999"}}, "400");
    EXPECT_EQ(ShopSpecLogic::rebuild(dims, {early, lacking, late, extra}, "9"), QList<ShopSkuRef>{late});
}

TEST(ShopSpecLogicTest, WithoutValuesOneSKUStays) {
    Fixture f;
    const QList<ShopSpecDim> none = {f.dim("Size", {})};
    const ShopSkuRef a = saved("1", {{"d1", "n1"}}, "100");
    const ShopSkuRef plain = saved("2", {}, "200");
    const ShopSkuRef b = saved("3", {{"d1", "n2"}}, "300");

    // A SKU without a spec is preferred even when others stand before it.
    EXPECT_EQ(ShopSpecLogic::rebuild(none, {a, plain, b}, "9"), QList<ShopSkuRef>{plain});
    // With no plain SKU in the list the first one is kept. Its spec is emptied in the object
    // itself, which a sheet may still hold, and its price stays.
    const QList<ShopSkuRef> first = ShopSpecLogic::rebuild(none, {a, b}, "9");
    ASSERT_EQ(first, QList<ShopSkuRef>{a});
    EXPECT_TRUE(a->spec.isEmpty()) << "the one kept loses the value that is gone";
    EXPECT_EQ(a->price, "100");
    // An empty list still yields one SKU, new and at the price given.
    const QList<ShopSkuRef> fresh = ShopSpecLogic::rebuild(none, {}, "9");
    ASSERT_EQ(fresh.size(), 1);
    EXPECT_EQ(fresh[0]->price, "9");
    EXPECT_EQ(fresh[0]->skuid, "0");
}

TEST(ShopSpecLogicTest, AFirstValueJoinsEveryExistingSKU) {
    Fixture f;
    QList<ShopSpecDim> dims = {f.dim("Colour", {"Red", "Blue"})};
    QList<ShopSkuRef> skus = ShopSpecLogic::rebuild(dims, {}, "1");
    const QList<ShopSkuRef> before = skus;
    dims.append(f.dim("Size", {}));
    // There is no value to hand out yet, so the SKUs keep just their colour entry.
    ShopSpecLogic::attachNewDim(dims[1], skus);
    EXPECT_EQ(skus[0]->spec.size(), 1) << "a dimension without values changes nothing";

    dims[1].values.append(f.value("S"));
    skus[1]->spec.insert(dims[1].ref(), QStringLiteral("n777"));
    // SKUs without an entry for the dimension get its first value, here S. Without that they would
    // match no combination, and the next rebuild would replace them with new ones.
    ShopSpecLogic::attachNewDim(dims[1], skus);
    EXPECT_EQ(skus[0]->spec.value(dims[1].ref()), dims[1].values[0].ref());
    EXPECT_EQ(skus[1]->spec.value(dims[1].ref()), "n777") << "an entry it had stays";
    // n777 is no value of the dimension, so the entry is set to S before the rebuild. The 2 * 1
    // combinations then match both SKUs, and the same objects come back in the same order.
    skus[1]->spec.insert(dims[1].ref(), dims[1].values[0].ref());
    EXPECT_EQ(ShopSpecLogic::rebuild(dims, skus, "2"), before);
}

}  // namespace zk::test
