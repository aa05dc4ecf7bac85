// The product client against the test peer's merchant side, in process, as the
// store's owner: the owner's store data the editor reads, a publish refused for
// missing attributes and a closed category, the review switch, a published
// product on the storefront, a conflict merged field by field, and the list's
// stale cursor, delete, sort and full quota.
#include "core/text/shop_money.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/editing/shop_edit_merge.h"
#include "services/shop/editing/shop_edit_rules.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_product_peer_test_detail {

const QString kStore = QStringLiteral("1001");
// These paths go to the merchant peer, but just when none of the peers asked earlier in post
// claims them.
const QStringList kMerchantPaths = {"/shop/product/list", "/shop/product/get", "/shop/product/meta",
                                    "/shop/product/check", "/shop/product/save"};

ShopLabels en(const QString& text) { return ShopLabels({{QStringLiteral("en"), text}}); }

class ShopProductPeerTest : public ::testing::Test {
protected:
    // Answers in process, without a network. The sender is read from the sn member at the time of
    // the call, so a test can change who is asking between two calls.
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        Json map;
        // The first peer that claims the path answers, so the order decides where two lists
        // overlap. Whatever nobody claims, such as the product detail page, goes to the shop
        // itself.
        if (peer::ShopManagePeer::paths().contains(path)) map = shop.manage.answer(path, call).map;
        else if (peer::ShopProductPeer::paths().contains(path)) map = shop.productEdit.answer(path, call).map;
        else if (peer::ShopLibraryPeer::paths().contains(path)) map = shop.libraries.answer(path, call).map;
        else if (kMerchantPaths.contains(path)) map = shop.merchant.answer(path, call).map;
        else map = shop.answer(path, call).map;
        co_return Result::fromMap(map);
    }

    // A new coffee product with sizes S and M at 9.90 and 12.50.
    ShopProductEdit sizedCoffee() {
        // The roast attribute is left out of the finished product, so a publish is refused until
        // the caller fills attrs; a draft goes through without it.
        const ShopProductMeta meta = await(api.meta(kStore, QString()));
        ShopProductEdit p(kStore, meta.limits, meta.caps);
        p.title = en("House blend");
        p.category = QStringLiteral("111");
        p.media = {ShopMedia::fromJson(Json{{"k", "shop_priv/1001/a.jpg"}, {"t", 1}, {"w", 800}, {"h", 800}})};
        ShopSpecDim size = ShopSpecDim::make(numbers, QStringLiteral("0"), en("Size"));
        for (const char* name : {"S", "M"}) {
            size.values.append(ShopSpecValue::make(numbers));
            size.values.last().name = en(name);
        }
        p.specs = {size};
        // Removes whatever SKU the new product started with, so that the list holds just the two
        // matching the sizes.
        p.skus.clear();
        for (int i = 0; i < 2; ++i) {
            ShopSku sku;
            // A SKU is tied to its size by the local references of the dimension and the value, as
            // neither has a server id yet.
            sku.spec = {{size.ref(), size.values[i].ref()}};
            // Prices are stored in minor units: 9.90 gives 990 and 12.50 gives 1250, the numbers
            // the storefront test reads back.
            sku.price = *ShopMoney::parse(i == 0 ? "9.90" : "12.50", "MYR");
            p.skus.append(sku);
        }
        return p;
    }

    // Saves and then writes the server's answer into the same product, so that p can be read back
    // or saved again by its id. After a refusal p is left as it was.
    Result saveAndApply(ShopProductEdit& p, const QString& intent) {
        const Result r = await(api.save(p, intent));
        if (!r.isSuccess()) return r;
        const ShopSaveResult saved = ShopSaveResult::fromJson(r.value().value_or(Json()));
        // An answer without an id must not wipe the one the product already has.
        if (!saved.productid.isEmpty()) p.productid = saved.productid;
        p.applySaved(saved);
        return r;
    }

    Json storefront(const QString& path, const QString& productid) {
        // A refusal collapses into an empty Json here, so tests that need the error key call post
        // themselves.
        return await(post(path, Json{{"merchantid", toStd(kStore)}, {"productid", toStd(productid)}})).value().value_or(Json());
    }

    peer::ShopPeer shop;
    // Starts as the owner and is read from the shop, so it has to be declared after it.
    QString sn = shop.merchant.ownerSn;
    ShopLocalNumbers numbers;
    // Collects the failures the client reports for display. A test can so tell those from the ones
    // left to the caller.
    QList<Result> shown;
    ShopProductApi api{[this](QString path, Json body) { return post(std::move(path), std::move(body)); }, &numbers,
                       [this](const Result& r) { shown.append(r); }};
};

}  // namespace shop_product_peer_test_detail

using shop_product_peer_test_detail::en;
using shop_product_peer_test_detail::kStore;
using shop_product_peer_test_detail::ShopProductPeerTest;

TEST_F(ShopProductPeerTest, TheOwnersStoreHasWhatTheEditorReads) {
    const ShopProductMeta meta = await(api.meta(kStore, QString()));
    ShopProductEdit blank(kStore, meta.limits, meta.caps);
    // The bits add up to 39; dining in, bit 8, is the one left out.
    EXPECT_EQ(shopDeliveryVisible(blank), 1 | 2 | 4 | 32) << "the store's capabilities decide, dining in is off";
    EXPECT_EQ(meta.limits.buyCodesMax, 5);

    // A set, so neither the order of the locations nor two of them in one time zone matters.
    QSet<QString> zones;
    for (const ShopLocation& l : await(api.locations(kStore))) zones.insert(l.tz);
    EXPECT_EQ(zones, (QSet<QString>{"Asia/Kuala_Lumpur", "Asia/Singapore", "Europe/London"}));
    EXPECT_EQ(await(api.sections(kStore)).size(), 3);
    EXPECT_EQ(await(api.cfields(kStore)).size(), 2);
    const QList<ShopOptGroup> groups = await(api.optGroups(kStore));
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].options.size(), 2);
    EXPECT_FALSE(await(api.hours(kStore, "1")).week.isEmpty());

    const Json tpl = await(post("/shop/category/template", Json{{"dictitem", "111"}})).value().value_or(Json());
    QStringList types;
    // Reading the type as a string throws if a field has none, which fails the test rather than
    // skipping the field.
    for (const Json& f : tpl["fields"]) types << QString::fromStdString(f["type"].get<std::string>());
    EXPECT_TRUE(types.contains("multi") && types.contains("image") && types.contains("single")) << types.join(',').toStdString();

    // From this line on the calls come from someone who is not the owner.
    sn = QStringLiteral("61009999");
    // Reading calls such as sections throw on a refusal, while save hands the refusal back as a
    // Result.
    EXPECT_THROW(await(api.sections(kStore)), ShopManageError) << "only the owner reads the store";
}

TEST_F(ShopProductPeerTest, APublishNamesTheMissingAttributesAndAClosedCategoryRefusesQuietly) {
    ShopProductEdit p = sizedCoffee();
    const ShopProductCheck checked = await(api.check(p));
    ASSERT_EQ(checked.violations.size(), 1);
    // The missing attributes are reported together under "attrs"; the names, here Roast, travel in
    // the violation's arguments.
    EXPECT_EQ(checked.violations[0].path, "attrs");
    EXPECT_EQ(shopViolationText(checked.violations[0]), "shopp_v_required (Roast)");
    // The save comes to the same verdict as the check before it, so skipping the check would not
    // get the product published.
    EXPECT_EQ(await(api.save(p, "publish")).key(), "shop.bad_product");

    ShopProductEdit closed = p;
    closed.category = QStringLiteral("331");
    const QList<ShopViolation> marks = await(api.check(closed)).violations;
    // The roast is still unset in this copy, yet it is not reported: category 331 has no template,
    // which leaves the closed category as the single mark.
    ASSERT_EQ(marks.size(), 1) << "a category without a template asks for no attribute";
    EXPECT_EQ(marks[0].path, "category");
    EXPECT_EQ(marks[0].key, "shop.cat_closed");
    // A closed category stops even a draft, whereas a missing attribute stops the publish.
    EXPECT_EQ(await(api.save(closed, "draft")).key(), "shop.cat_closed");
    EXPECT_TRUE(shown.isEmpty()) << "the editor marks these itself";
    EXPECT_EQ(shop.merchant.saveBodies.size(), 0) << "nothing was stored";
}

TEST_F(ShopProductPeerTest, APublishedProductShowsOnTheStorefrontUnlessItWaitsForReview) {
    ShopProductEdit p = sizedCoffee();
    p.attrs = Json{{"roast", 2}};
    ASSERT_TRUE(saveAndApply(p, "publish").isSuccess());
    // The id is known because saveAndApply wrote it into the product.
    const Json detail = storefront("/shop/product/detail", p.productid);
    ASSERT_EQ(detail["skus"].size(), 2);
    QStringList prices;
    for (const Json& sku : detail["skus"]) prices << QString::fromStdString(sku["price"]["unit_price"].get<std::string>());
    EXPECT_EQ(prices, (QStringList{"990", "1250"}));
    EXPECT_EQ(detail["specs"][0]["values"][1]["name"], "M");

    // The switch acts on saves from here on; the product published above is already on the
    // storefront.
    shop.productEdit.review = true;
    ShopProductEdit held = sizedCoffee();
    held.attrs = Json{{"roast", 1}};
    const Result r = saveAndApply(held, "publish");
    ASSERT_TRUE(r.isSuccess());
    // An audit value of 1 means the product waits for review. The save itself counts as a success.
    EXPECT_EQ(ShopSaveResult::fromJson(*r.value()).audit, 1);
    // Posted directly because the error key matters here, and the storefront helper would drop it.
    EXPECT_EQ(await(post("/shop/product/detail", Json{{"merchantid", "1001"}, {"productid", toStd(held.productid)}})).key(),
              "shop.not_found");
    ShopProductListArgs args;
    QStringList inReview;
    // The returned page lives until the loop ends, because the range refers to a member of that
    // temporary.
    for (const ShopProductBrief& b : await(api.list(kStore, "review", args)).items) inReview << b.productid;
    EXPECT_TRUE(inReview.contains(held.productid));
    EXPECT_EQ(await(api.preview(kStore, held.productid)).skus.size(), 2) << "the owner still previews it";
}

TEST_F(ShopProductPeerTest, AnotherStaffMembersSaveMergesWithThisUsersEdits) {
    ShopProductEdit p = sizedCoffee();
    p.attrs = Json{{"roast", 2}};
    ASSERT_TRUE(saveAndApply(p, "draft").isSuccess());
    // The base is read back rather than taken from p, so it holds the version and ids as the
    // server has them. It is the common starting point for both edits.
    const ShopProductEdit base = await(api.get(kStore, p.productid));
    ShopProductEdit mine = base;
    // This user changes the price and the sale, while the colleague below changes the title and
    // the sale, so the sale is the one field both touched.
    mine.skus[0].price = QStringLiteral("1090");
    mine.sale = Json{{"kyc", 1}};
    ASSERT_TRUE(shop.productEdit.otherStaffSaves(kStore, p.productid, [](Json& r) {
        r["title"]["en"] = "House blend, new crop";
        r["sale"] = Json{{"kyc", 2}};
    }));

    // mine still carries the version of the base, which the colleague's save has outdated.
    EXPECT_EQ(await(api.save(mine, "draft")).key(), "shop.conflict");
    const ShopProductEdit theirs = await(api.get(kStore, p.productid));
    // A three-way merge: the title changed just on their side and the price just on this one, so
    // both are taken without asking. The sale differs from the base on both sides, 1 here and 2
    // there, and is reported as a clash.
    ShopEditMerged merged = shopEditMerge(base, theirs, mine);
    ASSERT_EQ(merged.clashes.size(), 1);
    EXPECT_EQ(merged.clashes[0].field, "sale");
    shopEditTakeTheirs(merged.product, theirs, "sale");
    // This save succeeds where the one above was refused, so the merged product must carry the
    // version read with theirs, not the one from the base.
    ASSERT_TRUE(saveAndApply(merged.product, "draft").isSuccess());

    const ShopProductEdit back = await(api.get(kStore, p.productid));
    EXPECT_EQ(back.title.of("en"), "House blend, new crop");
    EXPECT_EQ(back.skus[0].price, "1090");
    EXPECT_EQ(back.sale, (Json{{"kyc", 2}}));
}

TEST_F(ShopProductPeerTest, TheListDeletesSortsRefusesAStaleCursorAndKeepsItsQuota) {
    ShopProductListArgs args;
    const ShopProductPage first = await(api.list(kStore, "all", args));
    // The moves below use items[2], so a shorter list has to end the test here.
    ASSERT_GE(first.items.size(), 3);
    // The peer refuses one cursor and then clears the flag, so the same arguments work on the
    // second try below.
    shop.productEdit.cursorStaleOnce = true;
    args.after = QStringLiteral("o10");  // 37 products fit one page: a cursor of the peer's own form
    try {
        await(api.list(kStore, "all", args));
        // Reached just when the call above did not throw, which would mean that the old cursor was
        // accepted.
        ADD_FAILURE() << "a stale cursor was read";
    } catch (const ShopManageError& e) {
        EXPECT_EQ(e.key(), "shop.cursor_stale");
    }
    EXPECT_FALSE(await(api.list(kStore, "all", args)).items.isEmpty()) << "only once";

    const ShopProductBrief third = first.items[2];
    // The last argument names the product to go behind, and "0" means the front. The third product
    // so becomes the first, and the next move, behind the former first one, puts it at index 1.
    EXPECT_TRUE(await(api.move(kStore, "0", third.productid, "0")).isSuccess());
    EXPECT_EQ(await(api.list(kStore, "all", {})).items.value(0).productid, third.productid);
    EXPECT_TRUE(await(api.move(kStore, "0", third.productid, first.items[0].productid)).isSuccess());
    EXPECT_EQ(await(api.list(kStore, "all", {})).items.value(1).productid, third.productid);

    const ShopProductBrief gone = first.items[0];
    EXPECT_EQ(await(api.deleteProduct(kStore, gone.productid, "stale")).key(), "shop.conflict");
    // The version comes from the page read before the moves and is still accepted, so moving
    // another product does not change it. The refused delete left the product in place.
    EXPECT_TRUE(await(api.deleteProduct(kStore, gone.productid, gone.version)).isSuccess());
    EXPECT_EQ(await(api.list(kStore, "all", {})).quotaUsed, first.quotaUsed - 1);
    EXPECT_EQ(await(post("/shop/product/detail", Json{{"merchantid", "1001"}, {"productid", toStd(gone.productid)}})).key(),
              "shop.not_found");

    // One product was deleted, so this sets the quota to exactly the number in use and leaves no
    // room for another.
    shop.productEdit.quotaProducts = first.quotaUsed - 1;
    const ShopProductPage full = await(api.list(kStore, "all", {}));
    EXPECT_GE(full.quotaUsed, full.quotaProducts);
    // A new draft counts against the quota too, so it is refused before any publish.
    EXPECT_EQ(await(api.save(sizedCoffee(), "draft")).key(), "shop.quota_full");
    // The refused delete and the stale cursor came earlier but are not in the list; of the
    // failures here, just the full quota was reported for display.
    ASSERT_EQ(shown.size(), 1) << "a conflict is the caller's to show";
    EXPECT_EQ(shown[0].key(), "shop.quota_full");
}

}  // namespace zk::test
