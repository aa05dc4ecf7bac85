// Two staff members saving one product: a field only they changed takes their
// value, a field only this user changed keeps it, and a field both changed
// stays this user's and is listed with both values until the user picks.
#include "services/shop/editing/shop_edit_merge.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_merge_test_detail {

ShopLabels en(const QString& text) { return ShopLabels({{QStringLiteral("en"), text}}); }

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
    EXPECT_EQ(merged.clashes[0].theirs, (Json{{"title", en("Theirs").toJson()}}));
    EXPECT_EQ(merged.clashes[0].mine, (Json{{"title", en("Mine").toJson()}}));
    EXPECT_EQ(merged.product.title, en("Mine")) << "nothing is overwritten before the user picks";
    EXPECT_EQ(merged.product.unit, "kg");

    shopEditTakeTheirs(merged.product, theirs, "title");
    EXPECT_EQ(merged.product.title, en("Theirs"));
    shopEditTakeTheirs(merged.product, theirs, "no such field");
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
    theirs.skus.first().spec = {{"81", "91"}};
    ShopProductEdit mine = base;
    mine.attrs = Json{{"fit", "slim"}};

    const ShopEditMerged merged = shopEditMerge(base, theirs, mine);
    EXPECT_TRUE(merged.clashes.isEmpty());
    EXPECT_EQ(merged.product.specs.size(), 1);
    EXPECT_EQ(merged.product.skus.value(0).spec, (QMap<QString, QString>{{"81", "91"}}));
    EXPECT_EQ(merged.product.attrs, (Json{{"fit", "slim"}}));
}

// A stock change sent again after its first save went through (the answer lost) would
// reset the pool that save made, and undo what was sold from it since.
TEST(ShopEditMergeTest, ASkuWhoseServerStockChangedUnderAPendingStockChangeIsAClash) {
    ShopSkuStockEdit fresh;
    fresh.op = "new";
    fresh.fresh.qty = "10";
    ShopSkuStockItem pool;
    pool.stockid = "700";
    pool.qty = "8";
    ShopSkuStock made;
    made.op = "dedicated";
    made.items = {pool};
    struct Case {
        const char* name;
        bool pending;  // this user gave the SKU a stock change
        std::optional<ShopSkuStock> theirStock;
        bool clash;
    };
    ShopSkuStock sold = made;
    sold.items.first().qty = "7";
    for (const Case& k : {Case{"a pool made meanwhile", true, made, true},
                          Case{"sold from since it was loaded", true, sold, true},
                          Case{"no stock change here", false, made, false},
                          Case{"their stock as loaded", true, std::nullopt, false}}) {
        SCOPED_TRACE(k.name);
        ShopProductEdit base = loaded();
        if (QLatin1String(k.name) == QLatin1String("sold from since it was loaded")) base.skus.first().stock = made;
        ShopProductEdit theirs = base;
        theirs.version = "4";
        if (k.theirStock) theirs.skus.first().stock = k.theirStock;
        ShopProductEdit mine = base;
        if (k.pending) {
            ShopSkuStock withChange = mine.skus.first().stock.value_or(ShopSkuStock{});
            withChange.pending = fresh;
            mine.skus.first().stock = withChange;
        }
        const ShopEditMerged merged = shopEditMerge(base, theirs, mine);
        QStringList fields;
        for (const ShopEditClash& c : merged.clashes) fields << c.field;
        EXPECT_EQ(fields, k.clash ? QStringList{"skus"} : QStringList{});
        if (k.clash) {
            // Taking theirs drops the change: nothing would reset the pool.
            ShopProductEdit picked = merged.product;
            shopEditTakeTheirs(picked, theirs, "skus");
            EXPECT_FALSE(picked.toWrite("draft")["skus"][0].contains("stock"));
        }
    }
}

}  // namespace zk::test
