// The SKU matrix's edits of the dimensions and SKUs it is given: SKUs are
// rebuilt through ShopSpecLogic keeping the same objects, limits refuse with a
// notice, removals warn of saved SKUs lost, rows are paged, cells read as the
// table shows them, and a batch or a switch reaches the SKUs.
#include "page_parts/shop/editing/shop_spec_matrix_model.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_spec_matrix_model_test {

// Holds the dimensions and SKUs that the model edits in place through pointers, so tests can check
// the lists directly after each call. The model is the last member and is therefore destroyed
// first, before the lists it points to.
class ShopSpecMatrixModelTest : public ::testing::Test {
protected:
    // Each call replaces the model and ends the one before, so a reference from an earlier call
    // must not be used again. The lists are not reset; a test that wants a fresh start clears them
    // itself.
    ShopSpecMatrixModel& model(int maxValues = 50, int maxSkus = 500) {
        ShopSpecMatrixData d;
        d.specs = &specs;
        d.skus = &skus;
        d.numbers = &numbers;
        d.cur = "USD";
        d.lang = "en";
        d.maxValues = maxValues;
        d.maxSkus = maxSkus;
        // Copied at this point, so a test has to fill attrs before it asks for the model.
        d.attrs = attrs;
        d.onChanged = [this] { ++changes; };
        m_model = std::make_unique<ShopSpecMatrixModel>(std::move(d));
        return *m_model;
    }
    // A dimension named name with the given values, through the matrix.
    void dim(ShopSpecMatrixModel& m, const QString& name, const QStringList& values) {
        m.addDim();
        // addDim appends, so the new dimension is the last one.
        const int i = int(specs.size()) - 1;
        m.dimName(i).setText(name);
        // A failed ASSERT only leaves this helper, not the test. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE for that reason.
        for (const QString& v : values) ASSERT_TRUE(m.addValue(i, ShopLabels({{"en", v}})));
    }
    QStringList labels(const ShopSpecMatrixModel& m) const {
        QStringList out;
        for (const ShopSkuRef& s : skus) out << m.label(*s);
        return out;
    }

    ShopLocalNumbers numbers;
    QList<ShopSpecDim> specs;
    // Starts with a single SKU that belongs to no combination, which the first dimension's values
    // then build on.
    QList<ShopSkuRef> skus{std::make_shared<ShopSku>()};
    QList<ShopField> attrs;
    int changes = 0;
    std::unique_ptr<ShopSpecMatrixModel> m_model;
};

TEST_F(ShopSpecMatrixModelTest, ValuesMultiplyIntoSkusKeptAsTheSameObjectsAtTheFirstPrice) {
    auto& m = model();
    EXPECT_FALSE(m.skuSection()) << "no SKU section while no dimension has values";
    // Set before any value exists, so the first combinations are already built from an SKU with a
    // price.
    skus[0]->price = "990";
    ASSERT_NO_FATAL_FAILURE(dim(m, "Colour", {"a1", "a2"}));
    EXPECT_EQ(skus.size(), 2);
    // Two values times two give four SKUs.
    ASSERT_NO_FATAL_FAILURE(dim(m, "Size", {"b1", "b2"}));
    // Keeps the object alive across the rebuild, so the pointer comparison below cannot be fooled
    // by reused memory.
    const ShopSkuRef first = skus[0];
    first->price = "1250";
    first->barcode = "kept";
    ASSERT_TRUE(m.addValue(1, ShopLabels({{"en", "b3"}})));
    // The last dimension runs fastest. The new b3 therefore lands at index 2, between old SKUs,
    // and index 2 is where the copied price is checked.
    EXPECT_EQ(labels(m), (QStringList{"a1 / b1", "a1 / b2", "a1 / b3", "a2 / b1", "a2 / b2", "a2 / b3"}));
    EXPECT_EQ(skus[0].get(), first.get()) << "a surviving SKU is the same object";
    EXPECT_EQ(skus[0]->barcode, "kept");
    EXPECT_EQ(skus[2]->price, "1250") << "a new combination takes the first SKU's price";
    EXPECT_TRUE(m.skuSection());
    EXPECT_GT(changes, 0);

    // A typed name changes the labels, never the list.
    const QList<ShopSkuRef> before = skus;
    const int changed = changes;
    m.valueName(0, 0).setText("Red");
    EXPECT_EQ(m.label(*skus[0]), "Red / b1");
    // Compares the pointers, so both the order and the identity of the SKUs must be unchanged.
    EXPECT_EQ(skus, before);
    // One text change reports once, not once for each SKU whose label it alters.
    EXPECT_EQ(changes, changed + 1);
    // Compares addresses: a new controller on each call would lose the cursor and the typing of a
    // box bound to it.
    EXPECT_EQ(&m.valueName(0, 0), &m.valueName(0, 0)) << "one controller per value, kept";
}

TEST_F(ShopSpecMatrixModelTest, LimitsRefuseWithANoticeAndChangeNothingElse) {
    {
        // At most two values for a dimension, so the third is refused.
        auto& m = model(2);
        ASSERT_NO_FATAL_FAILURE(dim(m, "A", {"x", "y"}));
        EXPECT_FALSE(m.addValue(0));
        ASSERT_TRUE(m.notice());
        // A notice holds a text key, the name of its parameter and the parameter's value.
        EXPECT_EQ(*m.notice(), (ShopMatrixNotice{"shopp_spec_values_max", "n", "2"}));
        EXPECT_EQ(specs[0].values.size(), 2);
    }
    // The lists still hold the first part's data, and the next model would build on it.
    specs.clear();
    skus = {std::make_shared<ShopSku>()};
    auto& m = model(50, 500);
    QStringList twenty, twentyFive;
    for (int i = 0; i < 20; ++i) twenty << QString::number(i);
    for (int i = 0; i < 25; ++i) twentyFive << QString::number(i);
    ASSERT_NO_FATAL_FAILURE(dim(m, "A", twenty));
    // 20 × 25 = 500, exactly the limit.
    ASSERT_NO_FATAL_FAILURE(dim(m, "B", twentyFive));
    EXPECT_EQ(skus.size(), 500) << "a count equal to the limit is allowed";
    EXPECT_TRUE(m.full());
    // One more value in the first dimension would make 21 × 25 = 525. The count is worked out
    // before anything is built, so a refusal leaves the list at 500.
    EXPECT_FALSE(m.addValue(0)) << "projected 525";
    EXPECT_EQ(*m.notice(), (ShopMatrixNotice{"shopp_spec_skus_max", "n", "500"}));
    EXPECT_EQ(skus.size(), 500);
    EXPECT_EQ(m.pageCount(), 50) << "only the first 50 rows are laid out";
}

TEST_F(ShopSpecMatrixModelTest, AFirstValueOfANewDimensionKeepsSavedSkusAndWarns) {
    auto& m = model();
    ASSERT_NO_FATAL_FAILURE(dim(m, "A", {"a1", "a2"}));
    // A non-empty skuid marks an SKU as saved, and the warnings depend on it.
    skus[0]->skuid = "101";
    skus[1]->skuid = "102";
    const QList<ShopSkuRef> saved = skus;
    m.addDim();
    // Added without a name, which is why the notice shows a dash for the value.
    ASSERT_TRUE(m.addValue(1));
    EXPECT_EQ(skus, saved) << "every SKU is kept and takes the new value";
    // Each SKU now names one value for each of the two dimensions. Had they been rebuilt instead,
    // the saved ids would be gone.
    for (const ShopSkuRef& s : skus) EXPECT_EQ(s->spec.size(), 2);
    EXPECT_EQ(*m.notice(), (ShopMatrixNotice{"shopp_spec_attach", "v", "\u2014"})) << "the new value has no name yet";

    // Only unsaved SKUs: no warning.
    specs.clear();
    skus = {std::make_shared<ShopSku>()};
    auto& fresh = model();
    ASSERT_NO_FATAL_FAILURE(dim(fresh, "A", {"a1"}));
    fresh.addDim();
    ASSERT_TRUE(fresh.addValue(1, ShopLabels({{"en", "x"}})));
    EXPECT_FALSE(fresh.notice());
}

TEST_F(ShopSpecMatrixModelTest, RemovingAValueCountsTheSavedSkusItDrops) {
    auto& m = model();
    ASSERT_NO_FATAL_FAILURE(dim(m, "A", {"a1", "a2"}));
    ASSERT_NO_FATAL_FAILURE(dim(m, "B", {"b1", "b2", "b3", "b4", "b5"}));
    // Ten SKUs in all, and indexes 0 to 4 belong to a1. Saving the first three lets the notice
    // tell saved SKUs from dropped ones.
    for (int i = 0; i < 3; ++i) skus[i]->skuid = QString::number(100 + i);  // three saved SKUs of a1, two new
    EXPECT_TRUE(m.canRemoveValue(0));
    EXPECT_FALSE(m.canRemoveDim(0)) << "a dimension of two values cannot go";
    // Five SKUs go, but the notice counts 3, because the two unsaved ones are no loss.
    m.removeValue(0, 0);
    EXPECT_EQ(skus.size(), 5);
    EXPECT_EQ(*m.notice(), (ShopMatrixNotice{"shopp_spec_lost", "n", "3"}));
    EXPECT_FALSE(m.canRemoveValue(0)) << "the last value stays";
    EXPECT_TRUE(m.canRemoveDim(0));
    const qsizetype before = specs[0].values.size();
    // The model itself refuses to remove the last value, even when called without asking
    // canRemoveValue first.
    m.removeValue(0, 0);
    EXPECT_EQ(specs[0].values.size(), before);

    m.removeDim(0);
    EXPECT_EQ(specs.size(), 1);
    EXPECT_FALSE(m.notice()) << "removing a dimension clears the notice";
    // With one value left, removing the dimension merges no SKUs: five stay, each with one value
    // fewer.
    EXPECT_EQ(skus.size(), 5);
    for (const ShopSkuRef& s : skus) EXPECT_EQ(s->spec.size(), 1);
}

TEST_F(ShopSpecMatrixModelTest, LinkingADimensionEmptiesItAndOffersOnlyFreeActiveOptions) {
    ShopField colour;
    colour.key = "colour";
    colour.label = "Colour";
    // The second number is 1 for an active option. "Old" has 0 and must not be offered.
    colour.options = {ShopOption{1, 1, "Red"}, ShopOption{2, 0, "Old"}, ShopOption{3, 1, "Blue"}};
    attrs = {colour};
    auto& m = model();
    ASSERT_NO_FATAL_FAILURE(dim(m, "A", {"a1", "a2"}));
    skus[0]->skuid = "9";
    // Values typed by hand do not fit a linked attribute, so they are dropped and the SKUs made
    // from them go too. One of the two was saved, hence a count of 1.
    m.setAttr(0, "colour");
    EXPECT_TRUE(specs[0].values.isEmpty());
    EXPECT_EQ(*m.notice(), (ShopMatrixNotice{"shopp_spec_lost", "n", "1"}));
    EXPECT_TRUE(m.linked(0));
    EXPECT_EQ(m.attrLabel(0), "Colour");
    ASSERT_EQ(m.freeOptions(0).size(), 2) << "the inactive option is not offered";
    // The free options are worked out anew on each call, so taking Red leaves only Blue.
    m.addLinkedValue(0, m.freeOptions(0)[0]);
    // The value keeps the option's id as well as its name, the name under the model's language.
    EXPECT_EQ(specs[0].values[0].opt, 1);
    EXPECT_EQ(specs[0].values[0].name.of("en"), "Red");
    ASSERT_EQ(m.freeOptions(0).size(), 1);
    m.addLinkedValue(0, m.freeOptions(0)[0]);
    EXPECT_TRUE(m.freeOptions(0).isEmpty()) << "with all options used the add row does nothing";
    m.setAttr(0, "");
    EXPECT_TRUE(specs[0].values.isEmpty()) << "choosing none empties it too";
}

TEST_F(ShopSpecMatrixModelTest, RowsArePagedByFifty) {
    auto& m = model();
    QStringList ten, twelve;
    for (int i = 0; i < 10; ++i) ten << QString::number(i);
    for (int i = 0; i < 12; ++i) twelve << QString::number(i);
    ASSERT_NO_FATAL_FAILURE(dim(m, "A", ten));
    ASSERT_NO_FATAL_FAILURE(dim(m, "B", twelve));
    // 10 × 12 = 120 rows, which is two full pages and a rest of 20.
    ASSERT_EQ(skus.size(), 120);
    EXPECT_EQ(m.pageCount(), 50);
    m.showMore();
    EXPECT_EQ(m.pageCount(), 100);
    EXPECT_TRUE(m.hasMore());
    m.showMore();
    // The last step stops at the number of SKUs and not at 150.
    EXPECT_EQ(m.pageCount(), 120);
    EXPECT_FALSE(m.hasMore());
}

TEST_F(ShopSpecMatrixModelTest, CellsReadAsTheTableShowsThem) {
    auto& m = model();
    EXPECT_EQ(m.columns(), (QStringList{"combo", "price", "list_price", "barcode", "code", "weight", "enabled"}))
        << "points and stock need their switches, the picture a pick";
    // Belongs to no list: the cell texts are read from the SKU that is passed in.
    ShopSku sku;
    sku.price = "5";
    EXPECT_EQ(m.cellText(sku, "weight"), "\u2014");
    EXPECT_EQ(m.cellText(sku, "barcode"), "\u2014");
    EXPECT_EQ(m.cellText(sku, "list_price"), "\u2014");
    // "5" is five of the smallest unit, so USD with two decimals shows 0.05, and KWD with three
    // shows 0.005 further down.
    EXPECT_EQ(m.cellText(sku, "price"), "USD 0.05");
    sku.weightG = 250;
    // No translator is bound here, so the text reads as its key.
    EXPECT_EQ(m.cellText(sku, "weight"), "shopp_weight_g");
    QStringList lines;
    for (const auto& [col, text] : m.cardLines(sku)) lines << col;
    // The list price stays on the card although it is not set.
    EXPECT_EQ(lines, (QStringList{"price", "list_price", "weight"})) << "cards leave out an empty barcode and code";

    // Built by hand because the fixture leaves the points, stock and image switches off.
    ShopSpecMatrixData d;
    d.specs = &specs;
    d.skus = &skus;
    d.cur = "KWD";
    d.points = true;
    d.stock = true;
    d.images = true;
    // The stock text comes from the caller; the model only passes it on to the cell.
    d.stockText = [](const ShopSku&) { return std::optional<QString>("12 left"); };
    ShopSpecMatrixModel kwd(d);
    EXPECT_EQ(kwd.cellText(sku, "price"), "KWD 0.005");
    EXPECT_EQ(kwd.cellText(sku, "stock"), "12 left");
    EXPECT_EQ(kwd.columns(), (QStringList{"combo", "price", "points", "list_price", "stock", "barcode", "code", "weight",
                                          "image", "enabled"}));
}

TEST_F(ShopSpecMatrixModelTest, SwitchesPicturesAndBatchesReachTheSkus) {
    auto& m = model();
    ASSERT_NO_FATAL_FAILURE(dim(m, "A", {"a1", "a2"}));
    ASSERT_NO_FATAL_FAILURE(dim(m, "B", {"b1", "b2"}));
    // The SKUs run a1/b1, a1/b2, a2/b1, a2/b2, so index 3 is a2/b2. It stays off for the batch
    // below.
    m.setEnabled(3, false);
    EXPECT_EQ(skus[3]->state, 2);
    ShopMedia pic;
    pic.k = "k1";
    m.setSkuImage(1, pic);
    EXPECT_EQ(skus[1]->image, pic);
    m.setSkuImage(1, std::nullopt);
    EXPECT_FALSE(skus[1]->image);

    const auto scopes = m.batchScopes();
    // One scope for all SKUs and one for each value: 1 + 2 + 2 = 5. The last is b2.
    ASSERT_EQ(scopes.size(), 5);
    EXPECT_EQ(scopes[0].value, "");
    EXPECT_EQ(scopes[0].label, "shopp_spec_batch_all");
    EXPECT_EQ(scopes[4].label, QString("B: b2"));
    // One value's scope reaches the SKUs holding it, off ones too.
    m.applyBatch(ShopBatchFill{scopes[4].value, "990", std::nullopt, 0});
    QStringList prices;
    for (const ShopSkuRef& s : skus) prices << s->price;
    // b2 sits at indexes 1 and 3. Index 3 was switched off above and still gets the price.
    EXPECT_EQ(prices, (QStringList{"", "990", "", "990"}));
    // Covers all SKUs, but fills only the list price and the weight.
    m.applyBatch(ShopBatchFill{"", "", QString("1500"), 300});
    for (const ShopSkuRef& s : skus) {
        EXPECT_EQ(s->listPrice, QString("1500"));
        EXPECT_EQ(s->weightG, 300);
    }
    EXPECT_EQ(skus[1]->price, "990") << "an empty batch price leaves the prices";

    // Gives true only to the call that sets the mark. Whoever got true has to unmark it
    // afterwards, or later picks for this key stay refused.
    EXPECT_TRUE(m.markBusy("shop_spec_sku_img_0"));
    EXPECT_FALSE(m.markBusy("shop_spec_sku_img_0")) << "a second tap starts no second pick";
    m.unmarkBusy("shop_spec_sku_img_0");
    EXPECT_FALSE(m.busy("shop_spec_sku_img_0"));
}

TEST_F(ShopSpecMatrixModelTest, AnotherDimensionListDropsTheNamesAndTheNotice) {
    // A limit of one value makes the next add fail, which leaves a notice to be dropped.
    auto& m = model(1);
    ASSERT_NO_FATAL_FAILURE(dim(m, "A", {"a1"}));
    EXPECT_FALSE(m.addValue(0));
    ASSERT_TRUE(m.notice());
    // Creates the name controller while the old list is in use. If it were kept after the switch,
    // the typing below would reach the wrong list.
    m.dimName(0);
    // A copy with the same contents, so only the change of list can cause the reset, not a
    // difference in the data.
    QList<ShopSpecDim> loaded = specs;
    m.setLists(&loaded, &skus);
    EXPECT_FALSE(m.notice());
    m.dimName(0).setText("Again");
    EXPECT_EQ(loaded[0].name.of("en"), "Again");
    EXPECT_EQ(specs[0].name.of("en"), "A") << "the old list is no longer edited";
}

}  // namespace shop_spec_matrix_model_test
}  // namespace zk
