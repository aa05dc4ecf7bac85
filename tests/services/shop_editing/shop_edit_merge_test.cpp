// Two staff members saving one product: a field only they changed takes their
// value, a field only this user changed keeps it, and a field both changed
// stays this user's and is listed with both values until the user picks.
#include "services/shop_editing/shop_edit_merge.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_merge_test_detail {

ShopLabels en(const QString& text) { return ShopLabels({{QStringLiteral("en"), text}}); }

// The common starting point of both sides. Calling skus.first() without adding a row relies on the
// constructor giving the product one SKU.
ShopProductEdit loaded() {
    ShopProductEdit p("7", {}, {});
    p.productid = "5";
    p.version = "3";
    p.title = en("Sarong");
    p.skus.first().skuid = "50";
    p.skus.first().price = "990";
    p.sale = Json{{"kyc", 0}};
    return p;
}

}  // namespace shop_edit_merge_test_detail

using shop_edit_merge_test_detail::en;
using shop_edit_merge_test_detail::loaded;

TEST(ShopEditMergeTest, EachSideKeepsWhatOnlyItChangedAndTheServerFieldsAreTheirs) {
    const ShopProductEdit base = loaded();
    // Both sides start as copies of base, so a field counts as changed exactly where a test
    // assigns it another value.
    ShopProductEdit theirs = base;
    theirs.version = "4";
    theirs.state = 2;
    theirs.title = en("Batik sarong");
    theirs.sale = Json{{"kyc", 1}};
    ShopProductEdit mine = base;
    mine.skus.first().price = "1250";
    mine.sale = Json{{"kyc", 1}};  // the same change on both sides is no clash

    const ShopEditMerged merged = shopEditMerge(base, theirs, mine);
    EXPECT_TRUE(merged.clashes.isEmpty());
    EXPECT_EQ(merged.product.title, en("Batik sarong"));
    EXPECT_EQ(merged.product.skus.value(0).price, "1250");
    // Mine still holds version "3", yet the result must carry "4" along with the new state. These
    // two follow the server copy and are no edits of the user.
    EXPECT_EQ(merged.product.version, "4");
    EXPECT_EQ(merged.product.state, 2);
    EXPECT_EQ(merged.product.sale, (Json{{"kyc", 1}}));
}

TEST(ShopEditMergeTest, AFieldBothChangedStaysMineAndAsksWithBothValues) {
    const ShopProductEdit base = loaded();
    ShopProductEdit theirs = base;
    theirs.title = en("Theirs");
    theirs.unit = "kg";
    ShopProductEdit mine = base;
    mine.title = en("Mine");

    ShopEditMerged merged = shopEditMerge(base, theirs, mine);
    ASSERT_EQ(merged.clashes.size(), 1);
    EXPECT_EQ(merged.clashes[0].field, "title");
    // Each side of a clash is a small object under the field's own key, not a bare value.
    EXPECT_EQ(merged.clashes[0].theirs, (Json{{"title", en("Theirs").toJson()}}));
    EXPECT_EQ(merged.clashes[0].mine, (Json{{"title", en("Mine").toJson()}}));
    EXPECT_EQ(merged.product.title, en("Mine")) << "nothing is overwritten before the user picks";
    // A clash in the title does not hold back the rest: the unit, which they alone changed, is
    // taken in the same merge.
    EXPECT_EQ(merged.product.unit, "kg");

    // This changes the merged product in place, one field at a time. The call with an unknown name
    // below has to return without harm.
    shopEditTakeTheirs(merged.product, theirs, "title");
    EXPECT_EQ(merged.product.title, en("Theirs"));
    shopEditTakeTheirs(merged.product, theirs, "no such field");
    // The count is fixed on purpose: whoever adds or removes a mergeable field has to change it
    // here too.
    EXPECT_EQ(shopEditMergeFields().size(), 21);
    EXPECT_TRUE(shopEditMergeFields().contains("skus"));
}

TEST(ShopEditMergeTest, DimensionsAndTheirSKUsMoveTogether) {
    ShopLocalNumbers numbers;
    const ShopProductEdit base = loaded();
    ShopProductEdit theirs = base;
    ShopSpecDim size = ShopSpecDim::make(numbers, "81");
    ShopSpecValue s = ShopSpecValue::make(numbers);
    s.valid = "91";
    size.values = {s};
    theirs.specs = {size};
    // The SKU points to value "91" of dimension "81", so the two belong together. If the merge
    // took specs without skus, the row would lack its choice; the other way round, it would name a
    // dimension the product does not have.
    theirs.skus.first().spec = {{"81", "91"}};
    ShopProductEdit mine = base;
    mine.attrs = Json{{"fit", "slim"}};

    const ShopEditMerged merged = shopEditMerge(base, theirs, mine);
    EXPECT_TRUE(merged.clashes.isEmpty());
    EXPECT_EQ(merged.product.specs.size(), 1);
    EXPECT_EQ(merged.product.skus.value(0).spec, (QMap<QString, QString>{{"81", "91"}}));
    // Attributes were changed on this side alone and must survive while the dimensions come from
    // the other.
    EXPECT_EQ(merged.product.attrs, (Json{{"fit", "slim"}}));
}

}  // namespace zk::test
